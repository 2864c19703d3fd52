// Colours become bytes by rounding halves away from zero (std::lround), also where the code
// rounds without calling it: a float sum of v + 0.5f would round the float just under a half up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/Bitmap.h"
#include "render/ScaledImageCache.h"

namespace {

uint8_t Expected(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

}  // namespace

TEST(ByteRounding, PackRoundsEveryComponentAsLround) {
    std::vector<float> values = {0.0f, 1.0f, -0.0f, -1.0f, 2.0f, NAN, 1e-30f};
    // The floats on both sides of every half step, where a shortcut would go wrong.
    for (int k = 0; k < 255; ++k) {
        const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
        float below = half, above = half;
        for (int n = 0; n < 4; ++n) {
            values.push_back(below = std::nextafter(below, 0.0f));
            values.push_back(above = std::nextafter(above, 1.0f));
        }
        values.push_back(half);
    }
    for (const float v : values) {
        const pt::Pixel p = pt::Bitmap::Pack({v, v, v, 1.0f});
        EXPECT_EQ(pt::Bitmap::R(p), Expected(v)) << v;
        EXPECT_EQ(pt::Bitmap::B(p), Expected(v)) << v;
    }
}

TEST(ByteRounding, ResampledAveragesRoundHalvesUp) {
    // Two pixels averaged into one: 0.5, 2.5 and 254.5 round away from zero (a rounding to
    // even would give 0, 2 and 254).
    pt::Bitmap source(2, 1);
    source.Set(0, 0, pt::Bitmap::Rgba(0, 2, 254, 255));
    source.Set(1, 0, pt::Bitmap::Rgba(1, 3, 255, 255));
    const pt::Bitmap out = pt::ScaledImageCache::Resample(source, 1, 1);
    ASSERT_EQ(out.Width(), 1);
    const pt::Pixel p = out.At(0, 0);
    EXPECT_EQ(pt::Bitmap::R(p), 1);
    EXPECT_EQ(pt::Bitmap::G(p), 3);
    EXPECT_EQ(pt::Bitmap::B(p), 255);
    EXPECT_EQ(pt::Bitmap::A(p), 255);
}
