// One game as the player's app runs it: data directory, lock, store, backups, clock, ads, engine and scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/AdService.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"
#include "platform/Vec.h"
#include "session/PlayClock.h"
#include "session/ReopenableAdService.h"
#include "session/SessionStorage.h"

namespace pt {
class MemoryStoreBackend;
}

// Every way of playing (the window, the headless driver, the simulator, the screenshot tour and
// the tests' fixture) starts, restarts and closes a game through this one class, so a restart
// means the same everywhere: the scene ends and the store is saved, every object goes, the ads
// start afresh, no finger or key is held over, and scene 0 loads as at a start.
//
// The pieces are built in the order each needs the one before: the storage (on the desktop the
// data directory's lock, taken before the store is read) before the store, the store before the
// engine, the clock that reports play time to the backups before the first frame.
class GameSession {
public:
    struct Options {
        // Where the store lives (DataDirStore on the desktop, the browser's storage); null keeps
        // it in memory, starting with `memoryValues`: a simulation or a test never touches a
        // real tower.
        std::unique_ptr<SessionStorage> storage;
        pt::StoredValues memoryValues;
        // The simulated clock's start, in UTC microseconds; absent plays by the device's clock.
        std::optional<int64_t> simulatedStartUtcMicros;
        // Absent: from the clock at start.
        std::optional<uint64_t> seed;
        pt::AdFill ads = pt::AdFill::Fill;
        // Makes the ad service at every opening; unset is the headless stand-in, which the
        // driver and the simulator play the viewer of (the window raises its ads' events on a
        // thread of their own, as a real ad SDK does).
        ReopenableAdService::Factory makeAds;
        // Wraps the ad service the engine sees (the simulator counts what rewards pay); the
        // session still reopens the service underneath at every restart.
        std::function<std::unique_ptr<pt::AdService>(ReopenableAdService&)> wrapAds;
        // Unset keeps the engine's own defaults (1/60 s, 1080x1920).
        std::optional<pt::RealSeconds> frameSeconds;
        std::optional<pt::Vec2> screen;
        std::optional<pt::SafeArea> safeArea;
        bool devKeys = false;
        // The store's real-time clock (it spaces the saves of frames run back to back); unset
        // is the steady clock.
        pt::SettingsStore::SecondsClock storeClock;
        // The game's three scenes; engine tests register scenes of their own.
        bool registerScenes = true;
    };

    // Builds the game over its storage; loads no scene yet.
    static std::unique_ptr<GameSession> Open(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads scene 0 as the app's start does (or the given scene, for a test's own scenes). A
    // backend that loads the scene itself and ends it when its window closes skips Start, and
    // then Close leaves the engine alone.
    void Start(int buildNumber = 0);
    // The player closes the app: the scene ends and the store is saved. Safe to call twice.
    void Close();
    // ... and opens it again `away` of clock time later (the simulated clock only).
    void Reopen(pt::RealSeconds away = pt::RealSeconds(0));
    // Close and Reopen at once: the driver's `restart`.
    void Restart();
    // The game is over for good: closes it and finishes the backups (a copy in progress, an
    // hour come due). The destructor does this too.
    void Finish();

    pt::Engine& Engine() { return *engine_; }
    pt::SettingsStore& Store() { return *store_; }
    pt::Clock& Clock() { return *playClock_; }
    ReopenableAdService& Ads() { return ads_; }
    // The service the engine sees: Ads() or what `wrapAds` made of it.
    pt::AdService& EngineAds() { return wrapped_ ? *wrapped_ : ads_; }
    // The store in memory, when there is no storage; null otherwise.
    pt::MemoryStoreBackend* MemoryBackend() { return memoryBackend_; }

private:
    explicit GameSession(Options& options);

    std::unique_ptr<SessionStorage> storage_;
    pt::MemoryStoreBackend* memoryBackend_ = nullptr;
    std::unique_ptr<pt::SettingsStore> store_;
    std::unique_ptr<pt::Clock> innerClock_;
    std::unique_ptr<PlayClock> playClock_;
    ReopenableAdService ads_;
    std::unique_ptr<pt::AdService> wrapped_;
    std::unique_ptr<pt::Engine> engine_;
    bool open_ = false;
    bool finished_ = false;
};
