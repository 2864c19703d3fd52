// Antialiased shape painting into a Bitmap: what the procedural art is drawn with.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Color.h"
#include "platform/Vec.h"
#include "render/Bitmap.h"

namespace pt {

// Coordinates are pixels from the top-left corner, y down; a pixel's centre is at +0.5.
// Every shape is a signed distance (negative inside) turned into coverage over one pixel,
// so edges are smooth at any size without supersampling.
class PixelPainter {
public:
    explicit PixelPainter(Bitmap& target) : target_(target) {}

    Bitmap& Target() { return target_; }

    void Rect(float x0, float y0, float x1, float y1, const Color& c);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, const Color& c);
    // The ring of a rounded rectangle, `width` pixels wide, inside its outline.
    void RoundRectOutline(float x0, float y0, float x1, float y1, float radius, float width, const Color& c);
    void Circle(float cx, float cy, float r, const Color& c);
    void Ellipse(float cx, float cy, float rx, float ry, const Color& c);
    void Ring(float cx, float cy, float r, float width, const Color& c);
    // A thick segment with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, const Color& c);
    void Polygon(const std::vector<Vec2>& points, const Color& c);
    // A rectangle shaded from `top` to `bottom`.
    void VerticalGradient(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom);
    // A five-pointed star centred on (cx, cy).
    void Star(float cx, float cy, float outer, float inner, const Color& c);

    // The general form: `distance(x, y)` in pixels, negative inside, over a bounding box.
    template <class Distance>
    void Shape(float x0, float y0, float x1, float y1, const Color& c, Distance distance) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
        const int ix1 = std::min(target_.Width(), static_cast<int>(std::ceil(x1 + 1)));
        const int iy1 = std::min(target_.Height(), static_cast<int>(std::ceil(y1 + 1)));
        for (int y = iy0; y < iy1; ++y) {
            Pixel* row = target_.Row(y);
            for (int x = ix0; x < ix1; ++x) {
                const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                Color k = c;
                k.a *= cover;
                row[x] = Bitmap::Over(Bitmap::Pack(k), row[x]);
            }
        }
    }

    // Colour helpers for the art: lighter, darker, and a colour from 0-255 components.
    static Color Mix(const Color& a, const Color& b, float t);
    static Color Shade(const Color& c, float factor);
    static Color Hex(unsigned rgb, float alpha = 1.0f);

private:
    Bitmap& target_;
};

}  // namespace pt
