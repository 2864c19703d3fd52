// A bare engine over a memory store that starts with given values and shows what was made durable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"

class StoreWorld {
public:
    explicit StoreWorld(pt::StoredValues saved = {}, uint64_t seed = 1)
        : store(Keep(std::move(saved), backend)), clock(1'700'000'000'000'000), engine(store, clock, ads, seed) {
        engine.SetFrameTime(1.0f / 60.0f);
    }

    // Builds a small scene the way a real one loads: every on-load hook after the whole build.
    void Load(const pt::Engine::SceneBuilder& build, int buildNumber = 90) {
        engine.RegisterScene(buildNumber, build);
        engine.LoadSceneNow(buildNumber);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    // Runs frames until `done` holds; the number of frames run, or -1 after `limit` frames.
    int RunUntil(const std::function<bool()>& done, int limit = 60 * 600) {
        for (int i = 1; i <= limit; ++i) {
            engine.RunFrame();
            if (done()) return i;
        }
        return -1;
    }

    // A float as it was last made durable by a save; nothing when never saved.
    std::optional<float> SavedFloat(std::string_view key) const {
        auto it = backend->Saved().find(key);
        if (it == backend->Saved().end() || !it->second.FloatIf()) return std::nullopt;
        return *it->second.FloatIf();
    }
    // A float as the store holds it in memory (written, maybe not yet saved).
    std::optional<float> StoreFloat(std::string_view key) const {
        if (!store.HasKey(key)) return std::nullopt;
        return store.GetFloat(key);
    }

    // Declared before the store, which fills it while being constructed.
    pt::MemoryStoreBackend* backend = nullptr;
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;

private:
    static std::unique_ptr<pt::MemoryStoreBackend> Keep(pt::StoredValues saved, pt::MemoryStoreBackend*& out) {
        auto made = std::make_unique<pt::MemoryStoreBackend>(std::move(saved));
        out = made.get();
        return made;
    }
};
