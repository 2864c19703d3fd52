#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "render/ScaledImageCache.h"

namespace {

// A picture of `w` × `h` with a painted block (not a flat colour, so every tap counts) at
// (x0, y0), transparent around it; each row of the block a pixel narrower at both ends than
// the one above, so rows of every width follow one another.
pt::Bitmap Block(int w, int h, int x0, int y0, int bw, int bh) {
    pt::Bitmap b(w, h);
    uint32_t state = 12345;
    for (int y = 0; y < bh; ++y)
        for (int x = std::min(y, bw / 2); x < bw - std::min(y, bw / 2); ++x) {
            state = state * 1103515245u + 12345u;
            const auto a = static_cast<uint8_t>(64 + (state >> 24) % 192);
            const auto c = static_cast<uint8_t>((state >> 16) % (a + 1u));
            b.Set(x0 + x, y0 + y, pt::Bitmap::Rgba(c, static_cast<uint8_t>(a - c / 2), static_cast<uint8_t>(c / 3), a));
        }
    return b;
}

// The filter written plainly, in double: per destination pixel, the source pixels within a
// radius of max(1, ratio) around its centre, weighted by a tent, edges clamped.
pt::Bitmap Plain(const pt::Bitmap& source, int width, int height) {
    const auto taps = [](int sourceSize, int destSize, int d) {
        std::vector<std::pair<int, double>> out;
        const double ratio = static_cast<double>(sourceSize) / destSize, radius = std::max(1.0, ratio);
        const double centre = (d + 0.5) * ratio - 0.5;
        double total = 0;
        for (int s = static_cast<int>(std::floor(centre - radius)); s <= static_cast<int>(std::ceil(centre + radius));
             ++s) {
            const double w = 1 - std::fabs(s - centre) / radius;
            if (w <= 0) continue;
            out.emplace_back(std::clamp(s, 0, sourceSize - 1), w);
            total += w;
        }
        for (auto& t : out) t.second /= total;
        return out;
    };
    pt::Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (const auto& [sy, wy] : taps(source.Height(), height, y))
                for (const auto& [sx, wx] : taps(source.Width(), width, x)) {
                    const pt::Pixel p = source.At(sx, sy);
                    const uint8_t c[4] = {pt::Bitmap::R(p), pt::Bitmap::G(p), pt::Bitmap::B(p), pt::Bitmap::A(p)};
                    for (int k = 0; k < 4; ++k) sum[k] += wx * wy * c[k];
                }
            uint8_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>(std::clamp(std::lround(sum[k]), 0l, 255l));
            out.Set(x, y, pt::Bitmap::Rgba(std::min(c[0], c[3]), std::min(c[1], c[3]), std::min(c[2], c[3]), c[3]));
        }
    return out;
}

}  // namespace

// Pictures are mostly transparent around their shape, which resampling skips: a block in a
// transparent picture, at its edges and inside, shrunk and enlarged, comes out as the plain
// filter gives it (within a level of rounding), the painted edges next to the skipped
// surroundings included.
TEST(ScaledImageCache, ResamplesAsThePlainFilterAroundTransparentSurroundings) {
    struct Case {
        int x, y, width, height;
    };
    for (const Case c :
         {Case{0, 0, 30, 22}, Case{44, 36, 30, 22}, Case{20, 9, 52, 38}, Case{3, 30, 90, 66}, Case{41, 2, 7, 5}}) {
        SCOPED_TRACE(testing::Message() << "block at " << c.x << "," << c.y << " to " << c.width << "x" << c.height);
        const pt::Bitmap source = Block(60, 44, c.x, c.y, 16, 8);
        const pt::Bitmap fast = pt::ScaledImageCache::Resample(source, c.width, c.height);
        const pt::Bitmap plain = Plain(source, c.width, c.height);
        int far = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const pt::Pixel a = fast.At(x, y), b = plain.At(x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    far += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 1;
            }
        EXPECT_EQ(far, 0);
    }
}

// A pixel with no alpha but colour left in it (not premultiplied) is no transparent surrounding:
// it is averaged in, and clamped by the alpha of the result.
TEST(ScaledImageCache, ColourWithoutAlphaIsStillAveraged) {
    pt::Bitmap source(4, 1);
    source.Set(0, 0, pt::Bitmap::Rgba(200, 0, 0, 0));
    source.Set(1, 0, pt::Bitmap::Rgba(200, 0, 0, 255));
    const pt::Bitmap out = pt::ScaledImageCache::Resample(source, 2, 1);
    // Weights 1/8, 3/8, 3/8, 1/8 over pixels 0, 0, 1, 2: red 175 (75 had the first been
    // skipped), clamped to the alpha of 3/8 of 255.
    EXPECT_EQ(pt::Bitmap::A(out.At(0, 0)), 96);
    EXPECT_EQ(pt::Bitmap::R(out.At(0, 0)), 96);
}
