#include "render/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

uint8_t ToByte(float v) {
    // NaN and out-of-range components saturate instead of overflowing the conversion.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // std::lround without its library call (every painted pixel comes here): in double,
    // adding 0.5 is exact, so truncating rounds halves away from zero as lround does.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): positive, and exact in double, as said above
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v * 255.0f) + 0.5));
}

// Over without its two early returns: at alpha 255 the blend below adds nothing to the source,
// and at alpha 0 the select keeps the destination as Over does (even for a source whose
// colour is not premultiplied).
inline Pixel OverAnyway(Pixel src, Pixel dst) {
    const uint32_t a = src >> 24;
    const uint32_t k = 255 - a;
    uint32_t rb = (dst & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ga = ((dst >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    const Pixel blended = src + (rb | ga);
    return a == 0 ? dst : blended;
}

}  // namespace

void Bitmap::OverRow(const Pixel* src, Pixel* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = OverAnyway(src[i], dst[i]);
}

void Bitmap::OverRow(Pixel p, Pixel* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = OverAnyway(p, dst[i]);
}

void Bitmap::CoverRow(Pixel ink, const uint8_t* coverage, Pixel* dst, int n) {
    // A zero coverage scales the ink to nothing, which Over leaves out.
    for (int i = 0; i < n; ++i) dst[i] = OverAnyway(Scale(ink, coverage[i]), dst[i]);
}

Bitmap::Bitmap(int width, int height, Pixel fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

void Bitmap::Fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

Pixel Bitmap::Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<Pixel>(r) | static_cast<Pixel>(g) << 8 | static_cast<Pixel>(b) << 16 |
           static_cast<Pixel>(a) << 24;
}

Pixel Bitmap::Pack(const Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return Rgba(ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a));
}

Color Bitmap::Unpack(Pixel p) {
    const float a = static_cast<float>(A(p)) / 255.0f;
    if (a <= 0) return {0, 0, 0, 0};
    return {static_cast<float>(R(p)) / 255.0f / a, static_cast<float>(G(p)) / 255.0f / a,
            static_cast<float>(B(p)) / 255.0f / a, a};
}

Pixel Bitmap::Multiply(Pixel a, Pixel b) {
    auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
    return Rgba(static_cast<uint8_t>(mul(R(a), R(b))), static_cast<uint8_t>(mul(G(a), G(b))),
                static_cast<uint8_t>(mul(B(a), B(b))), static_cast<uint8_t>(mul(A(a), A(b))));
}

}  // namespace pt
