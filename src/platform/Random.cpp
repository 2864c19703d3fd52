#include "platform/Random.h"

#include <algorithm>
#include <utility>

namespace pt {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int32_t Random::Range(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    // Width computed in 64 bits: [INT32_MIN, INT32_MAX] spans 2^32 values.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a)) + 1;
    // Lemire's multiply-shift with rejection: unbiased and identical everywhere.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (span <= 0xFFFFFFFFull && low < static_cast<uint32_t>(span)) {
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

float Random::Range(float a, float b) {
    // 24 random bits over [0, 2^24] inclusive so both ends can come out.
    const uint32_t bits = static_cast<uint32_t>(Range(0, 1 << 24));
    // The ends exactly: a + (b - a) * 1 rounds past b or short of it for many pairs
    // (-0.7f, 0.1f gives 0.100000024f).
    if (bits == 0) return a;
    if (bits == 1u << 24) return b;
    const float t = static_cast<float>(bits) / static_cast<float>(1 << 24);
    // Near the ends the same rounding can step just outside; the draw stays within them.
    return std::clamp(a + (b - a) * t, std::min(a, b), std::max(a, b));
}

}  // namespace pt
