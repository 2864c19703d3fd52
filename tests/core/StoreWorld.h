// A bare engine over a memory store that starts with given values and shows what was made durable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/HeadlessGame.h"

class StoreWorld : public HeadlessGame {
public:
    explicit StoreWorld(pt::StoredValues saved = {}, uint64_t seed = 1)
        : HeadlessGame(Setup{std::move(saved), seed, false}) {}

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
};
