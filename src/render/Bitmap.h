// A picture in memory: RGBA pixels with premultiplied alpha, rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Color.h"

namespace pt {

// One pixel packed as bytes R, G, B, A in memory order (little-endian 0xAABBGGRR), colour
// already multiplied by alpha, so blending is one multiply-add per channel.
using Pixel = uint32_t;

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    Pixel* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const Pixel* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    void Set(int x, int y, Pixel p) { Row(y)[x] = p; }
    void Fill(Pixel p);
    std::vector<Pixel>& Pixels() { return pixels_; }
    const std::vector<Pixel>& Pixels() const { return pixels_; }

    // Straight-alpha colour (components 0 to 1) to a premultiplied pixel, and back.
    static Pixel Pack(const Color& c);
    static Color Unpack(Pixel p);
    static Pixel Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    static uint8_t R(Pixel p) { return static_cast<uint8_t>(p); }
    static uint8_t G(Pixel p) { return static_cast<uint8_t>(p >> 8); }
    static uint8_t B(Pixel p) { return static_cast<uint8_t>(p >> 16); }
    static uint8_t A(Pixel p) { return static_cast<uint8_t>(p >> 24); }
    // Source over destination, both premultiplied.
    static Pixel Over(Pixel src, Pixel dst) {
        const uint32_t a = src >> 24;
        if (a == 255) return src;
        if (a == 0) return dst;
        const uint32_t k = 255 - a;
        // Red and blue, then green and alpha, two channels per multiply; +128 and the
        // (x + x>>8)>>8 step divide by 255 with rounding.
        uint32_t rb = (dst & 0x00FF00FFu) * k + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t ga = ((dst >> 8) & 0x00FF00FFu) * k + 0x00800080u;
        ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        return src + (rb | ga);
    }
    // A premultiplied pixel scaled by a coverage or opacity from 0 to 255.
    static Pixel Scale(Pixel p, uint32_t k) {
        uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t ga = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
        ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        return rb | ga;
    }
    // Channel-wise product of two premultiplied pixels (a tint over a picture).
    static Pixel Multiply(Pixel a, Pixel b);

    // Rows at a time, each pixel exactly as Over gives it: written without branches, so the
    // compiler blends several pixels an instruction. `dst[i] = Over(src[i], dst[i])`:
    static void OverRow(const Pixel* src, Pixel* dst, int n);
    // `dst[i] = Over(p, dst[i])`:
    static void OverRow(Pixel p, Pixel* dst, int n);
    // Glyph coverage: `dst[i] = Over(Scale(ink, coverage[i]), dst[i])` (a zero leaves it be).
    static void CoverRow(Pixel ink, const uint8_t* coverage, Pixel* dst, int n);

private:
    int width_ = 0, height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace pt
