// The headless modes run on machines with no display or sound: they must not map the window's libraries.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"

namespace {

// The window's libraries and what they bring: display servers and sound systems.
const char* const kWindowLibraries[] = {"libSDL2",   "libX11",   "libxcb", "libwayland", "libdecor",
                                        "libasound", "libpulse", "libGL",  "libEGL",     "libdrm"};

std::vector<std::string> WindowLibrariesIn(const std::string& text) {
    std::vector<std::string> found;
    for (const char* name : kWindowLibraries)
        if (text.find(name) != std::string::npos) found.emplace_back(name);
    return found;
}

// A headless game started with standard input on a pipe: it answers, and then its mappings
// are read while it still runs.
std::string MapsOfRunningHeadlessGame(const std::string& dataDir, const std::string& shot, std::string& answer) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(PT_BINARY, PT_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--seed", "1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // A frame drawn too: a screenshot is part of the headless path.
    const std::string script = "frames 2\nscreenshot " + shot + "\nscene\n";
    if (write(in[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) return "";
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') answer += c;
    std::ifstream file("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream maps;
    maps << file.rdbuf();
    const std::string quit = "quit\n";
    if (write(in[1], quit.data(), quit.size()) < 0) kill(pid, SIGKILL);
    close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return maps.str();
}

TEST(HeadlessLibraries, RunningDriverMapsNoWindowLibrary) {
    ScratchDir home;
    std::string answer;
    const std::string maps = MapsOfRunningHeadlessGame(home.Path() + "/data", home.Path() + "/shot.png", answer);
    EXPECT_EQ(answer, "0");
    // libc is shared in every build (the player's build links the rest in).
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the mappings were not read:\n" << maps;
    EXPECT_EQ(WindowLibrariesIn(maps), std::vector<std::string>{}) << maps;
}

// ld.so names every library it loads, at start and later by dlopen, so a run that ends by
// itself is checked as well as a running one.
TEST(HeadlessLibraries, SimulateAndSavesLoadNoWindowLibrary) {
    const std::vector<std::vector<std::string>> runs = {
        {"simulate", "--hours", "0.05", "--strategy", "none"},
        {"saves", "--data-dir", "DATA", "list"},
    };
    for (std::vector<std::string> args : runs) {
        ScratchDir home;
        for (std::string& a : args)
            if (a == "DATA") a = home.Path() + "/data";
        setenv("LD_DEBUG", "files", 1);
        const ProcessResult r = ProcessRunner::Run(args, "", home.Path());
        unsetenv("LD_DEBUG");
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        ASSERT_NE(r.err.find("libc.so"), std::string::npos) << args[0] << ": ld.so said nothing:\n" << r.err;
        EXPECT_EQ(WindowLibrariesIn(r.err), std::vector<std::string>{}) << args[0];
    }
}

}  // namespace
