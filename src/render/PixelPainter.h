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
        Shape(x0, y0, x1, y1, c, distance, [](float, int&, int&, int&, int&) {});
    }
    // The same, with `span(centreY, first, end, solidFirst, solidEnd)` narrowing a row's
    // columns [first, end) to those that can lie within a pixel of the shape, and naming
    // columns [solidFirst, solidEnd) (empty unless set) whose centres lie a pixel or more
    // inside it. Columns left out have no coverage and solid ones full coverage, so the
    // picture is the same as with `distance` alone; a large shape (a sun ray across the
    // splash, a wall) then costs its outline, not its bounding box.
    template <class Distance, class Span>
    void Shape(float x0, float y0, float x1, float y1, const Color& c, Distance distance, Span span) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
        const int ix1 = std::min(target_.Width(), static_cast<int>(std::ceil(x1 + 1)));
        const int iy1 = std::min(target_.Height(), static_cast<int>(std::ceil(y1 + 1)));
        // Fully covered pixels all get this one colour (cover 1 leaves it as it is).
        const Pixel solid = Bitmap::Pack(c);
        const auto edge = [&](Pixel* row, int x, float centreY) {
            const float d = distance(static_cast<float>(x) + 0.5f, centreY);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) return;
            if (cover >= 1) {
                row[x] = Bitmap::Over(solid, row[x]);
                return;
            }
            Color k = c;
            k.a *= cover;
            row[x] = Bitmap::Over(Bitmap::Pack(k), row[x]);
        };
        for (int y = iy0; y < iy1; ++y) {
            Pixel* row = target_.Row(y);
            const float centreY = static_cast<float>(y) + 0.5f;
            int first = ix0, end = ix1, solidFirst = 0, solidEnd = 0;
            span(centreY, first, end, solidFirst, solidEnd);
            first = std::max(first, ix0);
            end = std::min(end, ix1);
            solidFirst = std::max(solidFirst, first);
            solidEnd = std::min(solidEnd, end);
            if (solidFirst >= solidEnd) solidFirst = solidEnd = end;
            for (int x = first; x < solidFirst; ++x) edge(row, x, centreY);
            for (int x = solidFirst; x < solidEnd; ++x) row[x] = Bitmap::Over(solid, row[x]);
            for (int x = solidEnd; x < end; ++x) edge(row, x, centreY);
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
