/*
 * Looks for signs of sound in order of cost: two environment variables, then a sound server's
 * socket in the user's runtime directory, then a playback device under /dev/snd, stopping at the
 * first hit.
 */
#include "backends/sdl/SoundDeviceProbe.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace pt {
namespace {

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool HasPlaybackDevice(const std::string& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return false;
    for (const auto& entry : it) {
        // ALSA's playback devices are pcmC<card>D<device>p.
        const std::string name = entry.path().filename().string();
        // pcmC0D0p passes; the capture device pcmC0D0c fails on its last letter.
        if (name.starts_with("pcm") && name.ends_with("p")) return true;
    }
    return false;
}

}  // namespace

bool SoundDeviceProbe::Found(const Environment& getenv, const std::string& root) {
    // A variable set to an empty string counts as unset.
    auto set = [&](const char* name) {
        const char* value = getenv(name);
        return value && *value ? std::string(value) : std::string();
    };
    if (!set("SDL_AUDIODRIVER").empty() || !set("PULSE_SERVER").empty()) return true;
    std::string runtime = set("XDG_RUNTIME_DIR");
    // User id 1000 gives /run/user/1000, so the first socket tried is /run/user/1000/pulse/native
    // under `root`.
    if (runtime.empty()) runtime = "/run/user/" + std::to_string(getuid());
    for (std::string_view socket : {"/pulse/native", "/pipewire-0"})
        if (Exists(root + runtime + std::string(socket))) return true;
    return HasPlaybackDevice(root + "/dev/snd");
}

bool SoundDeviceProbe::Found() {
    return Found([](const char* name) { return std::getenv(name); });
}

}  // namespace pt
