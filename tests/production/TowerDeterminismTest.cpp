// An hour of tower play with a fixed seed ends in the same store every time, down to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/ShaftManager.h"

namespace {

constexpr uint64_t kSeed = 20240611;
// Changes whenever the simulation's outcome changes. A change that is meant to alter the
// economy updates it with the value this test prints; any other change must leave it alone.
constexpr uint64_t kGolden = 0x8cb8f88d6b6d3f06;

// FNV-1a over "key=value" lines in key order; floats by their bit pattern, so a last-bit drift shows.
uint64_t StoreHash(const pt::StoredValues& values) {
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

void Furnish(ReturningTower& t) {
    ShaftManager::Instance().AddShaft();
    ShaftManager::Instance().AddShaft();
    t.engine.FindObjectOfType<Elevetor>()->CreateDelivery();
}

// Half an hour, the app closed and opened again, another half hour, closed.
uint64_t PlayAnHour() {
    ReturningTower t(kSeed);
    Furnish(t);
    t.Frames(108'000);
    t.Restart();
    Furnish(t);
    t.Frames(108'000);
    t.engine.Shutdown();
    return StoreHash(t.store.Values());
}

TEST(TowerDeterminism, AnHourOfPlayEndsInTheSameStoreEveryTime) {
    const uint64_t first = PlayAnHour();
    const uint64_t second = PlayAnHour();
    EXPECT_EQ(first, second);
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%016llx", static_cast<unsigned long long>(first));
    EXPECT_EQ(first, kGolden) << "the store after an hour hashes to " << shown;
}

}  // namespace
