#include "app/App.h"

#include <cerrno>
#include <chrono>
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
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommitLedger.h"
#include "app/DesktopSaveTransfer.h"
#include "backends/sdl/SdlBackend.h"
#include "backends/sdl/ThreadedAdService.h"
#include "driver/Driver.h"
#include "platform/Clock.h"
#include "platform/ShownText.h"
#include "platform/SqliteStoreBackend.h"
#include "saves/SavesCommand.h"
#include "session/DataDirStore.h"
#include "session/GameSession.h"
#include "simulate/SimulateCommand.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "pizza-tower: %s\n", message.c_str());
    return 2;
}

std::string DataDir(const CommandLine::Options& options) {
    return options.dataDir.empty() ? pt::SqliteStoreBackend::DefaultDataDir() : options.dataDir;
}

// The close's save failed (or the saved game could not be read, so nothing was saved): the
// store's own line has said why; this one says it for the program, and the status tells a script.
int Closed(GameSession& session, int status) {
    if (!session.Store().Unsaved()) return status;
    std::fprintf(stderr, "pizza-tower: progress since the last save that worked was not saved: %s\n",
                 ShownText::Of(session.Store().Notice(), 4 * ShownText::kLimit).c_str());
    return 2;
}

// About how long an ad network takes to answer a request.
constexpr int kAdAnswerMilliseconds = 300;

// The player's game: a real clock (so time away is paid), the window and its input and sound.
int RunWindow(const CommandLine::Options& options) {
    // SDL would fall back to an invisible offscreen window and run forever; say so instead.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver))
        return Fail("no display to open the window on; run with --headless");
    GameSession::Options o;
    std::string error;
    o.storage = DataDirStore::Open(DataDir(options), true, error);
    if (!o.storage) {
        pt::SdlBackend::ShowRefusal(error);
        return 2;
    }
    o.seed = options.seed;
    o.ads = options.ads;
    // The window's ads answer from a thread of their own some time after each call, as a real ad
    // SDK's do, so the hand-over to the game thread is what a player's build runs.
    o.makeAds = [](pt::AdFill fill) {
        return std::make_unique<pt::ThreadedAdService>(fill, std::chrono::milliseconds(kAdAnswerMilliseconds));
    };
    o.devKeys = options.devKeys;
    const std::unique_ptr<GameSession> session = GameSession::Open(std::move(o));
    // The settings panel's Export and Import: a file beside the store, done between frames.
    DesktopSaveTransfer transfer(*session, DataDir(options));
    session->Engine().onExportSave = [&transfer] { transfer.AskExport(); };
    session->Engine().onImportSave = [&transfer] { transfer.AskImport(); };
    pt::WindowOptions window;
    window.betweenFrames = [&transfer] {
        return transfer.Run(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    window.simulateNotch = options.safeArea.has_value();
    window.adStandIn = [s = session.get()] { return s->Ads().StandIn(); };
    // The window loads scene 0 itself once it knows its size, and ends the scene when it closes.
    const int exitCode = pt::SdlBackend::Run(session->Engine(), window);
    session->Engine().onExportSave = nullptr;
    session->Engine().onImportSave = nullptr;
    session->Finish();
    return Closed(*session, exitCode);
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

    GameSession::Options o;
    o.storage = DataDirStore::Open(DataDir(options), true, error);
    if (!o.storage) return Fail(error);
    o.simulatedStartUtcMicros =
        options.clockUtcSeconds ? *options.clockUtcSeconds * 1'000'000 : pt::SystemClock().NowUtcMicros();
    o.seed = options.seed ? *options.seed : static_cast<uint64_t>(*o.simulatedStartUtcMicros);
    o.ads = options.ads;
    o.frameSeconds = pt::RealSeconds(options.frameSeconds);
    o.screen = options.screen;
    o.safeArea = options.safeArea;
    o.devKeys = options.devKeys;
    const std::unique_ptr<GameSession> session = GameSession::Open(std::move(o));
    // The kill test's record of what every commit held; before the start, whose loads may save.
    std::unique_ptr<CommitLedger> ledger;
    if (const char* path = std::getenv("PT_COMMIT_LEDGER"); path && *path)
        ledger = std::make_unique<CommitLedger>(session->Engine(), session->Store(), path);
    session->Start();

    Driver driver(*session, pt::RealSeconds(options.frameSeconds), stdout);
    driver.SetTranscript(options.transcript);
    std::string line;
    for (size_t number = 1; !driver.QuitRequested() && std::getline(script, line); ++number) {
        if (!driver.Run(line, error)) {
            // Every echoed word is escaped and cut already; this keeps the line one line whatever
            // else a message carries (a path built from a script's words).
            std::fprintf(stderr, "error: line %zu: %s\n", number, ShownText::Of(error, 4 * ShownText::kLimit).c_str());
            session->Finish();
            Closed(*session, 2);
            return 2;
        }
    }
    session->Finish();
    return Closed(*session, 0);
}
