// Blending rows at a time gives every pixel exactly as Bitmap::Over gives it one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/Bitmap.h"

namespace {

using pt::Bitmap;
using pt::Pixel;

// Every alpha against varied destinations, with colours that are premultiplied and some that
// are not (a colour above its alpha, even at alpha 0): the row forms have no early returns,
// so these are where they could part from Over.
std::vector<Pixel> Sources() {
    std::vector<Pixel> out;
    std::mt19937 random(7);
    for (uint32_t a = 0; a < 256; ++a) {
        const auto below = [&] { return static_cast<uint8_t>(random() % (a + 1)); };
        out.push_back(Bitmap::Rgba(below(), below(), below(), static_cast<uint8_t>(a)));
        out.push_back(Bitmap::Rgba(static_cast<uint8_t>(a), 0, static_cast<uint8_t>(a), static_cast<uint8_t>(a)));
        out.push_back((static_cast<Pixel>(random()) & 0x00FFFFFFu) | a << 24);
    }
    return out;
}

std::vector<Pixel> Destinations(size_t n) {
    std::vector<Pixel> out(n);
    std::mt19937 random(11);
    for (size_t i = 0; i < n; ++i) out[i] = i % 5 == 0 ? 0xFFFFFFFFu : static_cast<Pixel>(random());
    return out;
}

TEST(BitmapRows, OverRowMatchesOverPixelByPixel) {
    const std::vector<Pixel> src = Sources();
    std::vector<Pixel> dst = Destinations(src.size());
    std::vector<Pixel> expected(dst.size());
    for (size_t i = 0; i < dst.size(); ++i) expected[i] = Bitmap::Over(src[i], dst[i]);
    Bitmap::OverRow(src.data(), dst.data(), static_cast<int>(dst.size()));
    EXPECT_EQ(dst, expected);

    for (Pixel p : Sources()) {
        std::vector<Pixel> row = Destinations(37), want(row.size());
        for (size_t i = 0; i < row.size(); ++i) want[i] = Bitmap::Over(p, row[i]);
        Bitmap::OverRow(p, row.data(), static_cast<int>(row.size()));
        ASSERT_EQ(row, want) << std::hex << p;
    }
}

TEST(BitmapRows, CoverRowMatchesOverOfTheScaledInk) {
    std::vector<uint8_t> coverage(256);
    for (size_t k = 0; k < coverage.size(); ++k) coverage[k] = static_cast<uint8_t>(k);
    for (Pixel ink : {Bitmap::Rgba(255, 255, 255), Bitmap::Rgba(20, 180, 90), Bitmap::Rgba(30, 10, 200, 200),
                      Bitmap::Pack({0.12f, 0.08f, 0.05f, 0.9f}), Pixel{0x00FF00FFu}}) {
        std::vector<Pixel> row = Destinations(coverage.size()), want(row.size());
        for (size_t i = 0; i < row.size(); ++i)
            want[i] = coverage[i] ? Bitmap::Over(Bitmap::Scale(ink, coverage[i]), row[i]) : row[i];
        Bitmap::CoverRow(ink, coverage.data(), row.data(), static_cast<int>(row.size()));
        ASSERT_EQ(row, want) << std::hex << ink;
    }
}

}  // namespace
