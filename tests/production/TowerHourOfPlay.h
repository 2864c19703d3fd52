// An hour of tower play with a fixed seed, and the hash of the store it ends in: the determinism
// check, run by TowerDeterminismTest and, compiled for the browser, by web/TowerHourOfPlayMain.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/ShaftManager.h"

namespace TowerHourOfPlay {

constexpr uint64_t kSeed = 20240611;

// FNV-1a over "key=value" lines in key order; floats by their bit pattern, so a last-bit drift shows.
inline uint64_t StoreHash(const pt::StoredValues& values) {
    uint64_t h = 14695981039346656037ull;
    auto feed = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
    };
    for (const auto& [key, value] : values) {
        std::string text;
        if (const std::string* s = value.TextIf()) {
            text = "s:" + *s;
        } else if (const int32_t* i = value.IntIf()) {
            text = "i:" + std::to_string(*i);
        } else {
            char bits[16];
            std::snprintf(bits, sizeof bits, "f:%08x", std::bit_cast<uint32_t>(*value.FloatIf()));
            text = bits;
        }
        feed(key + "=" + text + "\n");
    }
    return h;
}

inline void Furnish(ReturningTower& t) {
    ShaftManager::Instance().AddShaft();
    ShaftManager::Instance().AddShaft();
    t.engine.FindObjectOfType<Elevetor>()->CreateDelivery();
}

// Half an hour, the app closed and opened again, another half hour, closed.
inline uint64_t Play() {
    ReturningTower t(kSeed);
    Furnish(t);
    t.Frames(108'000);
    t.Restart();
    Furnish(t);
    t.Frames(108'000);
    t.engine.Shutdown();
    return StoreHash(t.store.Values());
}

}  // namespace TowerHourOfPlay
