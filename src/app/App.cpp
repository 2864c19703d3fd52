#include "app/App.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "backends/sdl/SdlBackend.h"
#include "driver/Driver.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "saves/SavesCommand.h"
#include "scenes/SceneCatalog.h"
#include "session/PlayClock.h"
#include "session/ReopenableAdService.h"
#include "session/SnapshotScheduler.h"
#include "session/StoreLock.h"
#include "simulate/SimulateCommand.h"

namespace {

// A restore or import holds the store for milliseconds; a game starting meanwhile waits this long.
constexpr double kLockWaitSeconds = 5;

int Fail(const std::string& message) {
    std::fprintf(stderr, "pizza-tower: %s\n", message.c_str());
    return 2;
}

// The store opens a missing directory itself, but a path that is a file is the player's
// (or the script's) mistake, better said once here than as a store error at every save.
bool PrepareDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = "--data-dir " + dir + " is not a directory";
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = "cannot create the data directory " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// The player's game: a real clock (so time away is paid), the window and its input and sound.
int RunWindow(const CommandLine::Options& options) {
    // SDL would fall back to an invisible offscreen window and run forever; say so instead.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver))
        return Fail("no display to open the window on; run with --headless");
    std::string error;
    const std::string dataDir = options.dataDir.empty() ? pt::SqliteStoreBackend::DefaultDataDir() : options.dataDir;
    if (!PrepareDataDir(dataDir, error)) return Fail(error);
    StoreLock lock(dataDir);
    if (!lock.HoldForGame(kLockWaitSeconds, error)) return Fail(error);
    pt::SystemClock systemClock;
    pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dataDir));
    SnapshotScheduler snapshots(store, dataDir);
    PlayClock clock(systemClock, [&snapshots](double seconds) { snapshots.OnFrame(seconds); });
    ReopenableAdService ads(options.ads);
    const uint64_t seed = options.seed ? *options.seed : static_cast<uint64_t>(clock.NowUtcMicros());
    pt::Engine engine(store, clock, ads, seed);
    engine.SetDevKeys(options.devKeys);
    SceneCatalog::RegisterAll(engine);
    pt::WindowOptions window;
    window.simulateNotch = options.safeArea.has_value();
    window.adStandIn = [&ads] { return &ads.Current(); };
    // The window loads scene 0 itself once it knows its size.
    const int exitCode = pt::SdlBackend::Run(engine, window);
    snapshots.Finish();
    return exitCode;
}

}  // namespace

int App::Main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "simulate") return SimulateCommand::Main(std::span(args).subspan(1));
    if (!args.empty() && args[0] == "saves") return SavesCommand::Main(std::span(args).subspan(1));
    CommandLine::Options options;
    std::string error;
    if (!CommandLine::Parse(args, options, error)) return Fail(error);
    if (options.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.headless) return RunWindow(options);

    std::ifstream scriptFile;
    if (!options.script.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec))
            return Fail("the script " + options.script + " is a directory");
        scriptFile.open(options.script);
        if (!scriptFile) return Fail("cannot read the script " + options.script + ": " + std::strerror(errno));
    }
    std::istream& script = options.script.empty() ? std::cin : scriptFile;

    const std::string dataDir = options.dataDir.empty() ? pt::SqliteStoreBackend::DefaultDataDir() : options.dataDir;
    if (!PrepareDataDir(dataDir, error)) return Fail(error);

    const int64_t startMicros =
        options.clockUtcSeconds ? *options.clockUtcSeconds * 1'000'000 : pt::SystemClock().NowUtcMicros();
    StoreLock lock(dataDir);
    if (!lock.HoldForGame(kLockWaitSeconds, error)) return Fail(error);
    pt::SimulatedClock simulatedClock(startMicros);
    pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dataDir));
    SnapshotScheduler snapshots(store, dataDir);
    PlayClock clock(simulatedClock, [&snapshots](double seconds) { snapshots.OnFrame(seconds); });
    ReopenableAdService ads(options.ads);
    pt::Engine engine(store, clock, ads, options.seed ? *options.seed : static_cast<uint64_t>(startMicros));
    engine.SetFrameTime(static_cast<float>(options.frameSeconds));
    engine.SetScreen(options.screen,
                     options.safeArea ? *options.safeArea : pt::SafeArea{0, 0, options.screen.x, options.screen.y});
    engine.SetDevKeys(options.devKeys);
    SceneCatalog::RegisterAll(engine);
    engine.LoadSceneNow(0);

    Driver driver(engine, ads, options.frameSeconds, stdout);
    std::string line;
    for (size_t number = 1; !driver.QuitRequested() && std::getline(script, line); ++number) {
        if (!driver.Run(line, error)) {
            std::fprintf(stderr, "error: line %zu: %s\n", number, error.c_str());
            engine.Shutdown();
            snapshots.Finish();
            return 2;
        }
    }
    engine.Shutdown();
    snapshots.Finish();
    return 0;
}
