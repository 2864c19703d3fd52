// A game in process for tests, opened, restarted and closed through GameSession as the program does it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "session/GameSession.h"

// A memory store that starts with `saved`, a simulated clock at 2023-11-14T22:13:20 UTC, frames
// of 1/60 s and ads that fill. With `scenes` the game's three scenes are registered and scene 0
// loads at once; without, the test loads scenes of its own with Load.
class HeadlessGame {
    bool startScene_;  // first: the session below is opened knowing it

public:
    static constexpr int64_t kStartUtcMicros = 1'700'000'000'000'000;

    struct Setup {
        pt::StoredValues saved;
        uint64_t seed = 1;
        bool scenes = true;
    };

    explicit HeadlessGame(Setup setup) : startScene_(setup.scenes), session(Open(std::move(setup))) {
        if (startScene_) session->Start();
    }
    HeadlessGame() : HeadlessGame(Setup{}) {}

    // Builds a small scene the way a real one loads: every on-load hook after the whole build.
    void Load(const pt::Engine::SceneBuilder& build, int buildNumber = 90) {
        engine.RegisterScene(buildNumber, build);
        session->Start(buildNumber);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Quits and starts the app again on the same store, as the driver's restart does.
    void Restart() { session->Restart(); }
    // The ad service of this run of the app (a restart starts a new one).
    pt::HeadlessAdService& Ads() { return session->Ads().Current(); }

    std::unique_ptr<GameSession> session;
    // What was made durable by the saves so far.
    pt::MemoryStoreBackend* backend = session->MemoryBackend();
    pt::SettingsStore& store = session->Store();
    pt::Clock& clock = session->Clock();
    pt::Engine& engine = session->Engine();

private:
    static std::unique_ptr<GameSession> Open(Setup setup) {
        GameSession::Options o;
        o.memoryValues = std::move(setup.saved);
        o.simulatedStartUtcMicros = kStartUtcMicros;
        o.seed = setup.seed;
        o.frameSeconds = pt::RealSeconds(1.0f / 60.0f);
        o.registerScenes = setup.scenes;
        return GameSession::Open(std::move(o));
    }
};
