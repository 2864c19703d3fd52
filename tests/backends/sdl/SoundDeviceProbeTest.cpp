/*
 * Checks the sound probe against a table of pretend machines. A map stands in for the environment
 * and a fresh scratch directory for the root of the file system; each row adds at most one file,
 * and SoundDeviceProbe::Found has to give the row's answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "backends/sdl/SoundDeviceProbe.h"
#include "common/ProcessRunner.h"

namespace pt {
namespace {

struct ProbeCase {
    const char* what;
    std::map<std::string, std::string> env;
    const char* file;  // made under the scratch root, or nullptr
    bool found;
};

TEST(SoundDeviceProbe, LooksForASoundServerOrAPlaybackDevice) {
    const ProbeCase cases[] = {
        {"nothing at all", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, nullptr, false},
        {"a capture device only", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/dev/snd/pcmC0D0c", false},
        {"the mixer only", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/dev/snd/controlC0", false},
        {"a playback device", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/dev/snd/pcmC0D0p", true},
        {"PulseAudio's socket", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/run/user/7/pulse/native", true},
        {"PipeWire's socket", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/run/user/7/pipewire-0", true},
        {"a socket of another user's runtime", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, "/run/user/8/pulse/native", false},
        {"a remote sound server", {{"PULSE_SERVER", "tcp:speaker:4713"}}, nullptr, true},
        {"SDL's driver chosen by hand", {{"SDL_AUDIODRIVER", "dummy"}}, nullptr, true},
        {"an empty choice of driver", {{"SDL_AUDIODRIVER", ""}, {"XDG_RUNTIME_DIR", "/r"}}, nullptr, false},
    };
    for (const ProbeCase& c : cases) {
        // Made anew for each row, so a file from one row cannot satisfy the next.
        ScratchDir root;
        if (c.file) {
            // Joined as strings because the row's path is absolute: the path operator / would drop
            // the scratch root and leave the real /dev/snd or /run/user.
            const std::filesystem::path path = root.Path() + c.file;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "";
        }
        // Like the C function, gives null for an unset name but "" for one set to nothing; the
        // last row depends on that difference.
        const auto getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SoundDeviceProbe::Found(getenv, root.Path()), c.found) << c.what;
    }
}

}  // namespace
}  // namespace pt
