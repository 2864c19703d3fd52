// Runs the tower scene in process on a memory store, a simulated clock and the headless ads.
#pragma once

#include <memory>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "scenes/SceneCatalog.h"

class TowerFixture {
public:
    explicit TowerFixture(uint64_t seed = 1)
        : store(std::make_unique<pt::MemoryStoreBackend>()),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, seed) {
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    void Restart() {
        engine.Shutdown();
        engine.DestroyEverything();
        engine.LoadSceneNow(0);
    }

    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
};
