/*
 * Compares the painter's shape methods with a slow reference, using hundreds of random shapes.
 * Each shape is painted twice on equal bitmaps, once by its own method and once by Shape with a
 * distance function, and the two must match pixel for pixel. The distances are negative inside a
 * shape and positive outside, so a change to the painter's edge formula has to be made here as
 * well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/PixelPainter.h"

namespace pt {
namespace {

// The shapes skip pixels they know to be empty or solid. Painted again through the general
// distance-only Shape, with each shape's signed distance written out here, every pixel must
// come out the same, at any size, position (off the edges too) and opacity.
constexpr int kSize = 96;

// Signed distance to a rounded box with centre c, half sizes h and corner radius r. The box is
// shrunk by r and the distance reduced by r again. With half sizes 10 and r 4, a point 12 to the
// right of the centre gives qx 6 and qy -6, so 6 + 0 - 4 = 2 outside; the centre gives -10.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the nearest point of the segment, with t held between its ends. From (0,0) to
// (10,0), the point (13,4) gives t 1.3, held at 1, and a distance of 5. Two equal ends would
// divide by zero, so t is then 0.
float Segment(float px, float py, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const float t = std::clamp(len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0f, 0.0f, 1.0f);
    const float ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

class PixelPainterTest : public ::testing::Test {
protected:
    float Coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    // Braces evaluate their values from left to right, so the random numbers are drawn in a fixed
    // order.
    Color Colour() { return {Coord(0, 1), Coord(0, 1), Coord(0, 1), Coord(0.2f, 1)}; }
    // Both pictures start from the same half-transparent background.
    void ExpectSame(const Bitmap& fast, const Bitmap& plain, int shape) {
        // The comparison is exact. FAIL leaves only this helper, so later shapes are still painted
        // and compared.
        for (int i = 0; i < kSize * kSize; ++i)
            if (fast.Pixels()[static_cast<size_t>(i)] != plain.Pixels()[static_cast<size_t>(i)])
                FAIL() << "shape " << shape << ": pixel " << i % kSize << "," << i / kSize << " differs";
    }
    // The fixed seed draws the same shapes on each run, so a shape number in a failure can be
    // found again.
    std::mt19937 random{20240301};
    const Pixel background = Bitmap::Rgba(40, 60, 20, 128);
};

TEST_F(PixelPainterTest, RoundRectsAndEllipsesMatchTheirDistances) {
    for (int shape = 0; shape < 400; ++shape) {
        Bitmap fast(kSize, kSize, background), plain(kSize, kSize, background);
        PixelPainter f(fast), p(plain);
        const float x0 = Coord(-30, 100), y0 = Coord(-30, 100);
        const float x1 = x0 + Coord(0.2f, 80), y1 = y0 + Coord(0.2f, 80);
        const float radius = shape % 3 == 0 ? 0 : Coord(0, 40);
        const Color c = Colour();
        if (shape % 2 == 0) {
            f.RoundRect(x0, y0, x1, y1, radius, c);
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
            // The radius drawn can be larger than the shape allows: a 20 by 60 box with radius 40
            // is held to 10, half its shorter side.
            const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
            p.Shape(x0, y0, x1, y1, c, [=](float x, float y) { return Box(x, y, cx, cy, hx, hy, r); });
        } else {
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
            f.Ellipse(cx, cy, rx, ry, c);
            // This is not the true distance: with radii 20 and 10, a point 30 to the right of the
            // centre gives (1.5 - 1) * 10 = 5, not 10. The painter has to use the same
            // approximation for the edge pixels to match.
            const float m = std::min(rx, ry);
            p.Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float x, float y) {
                const float nx = (x - cx) / rx, ny = (y - cy) / ry;
                return (std::sqrt(nx * nx + ny * ny) - 1.0f) * m;
            });
        }
        ExpectSame(fast, plain, shape);
    }
}

TEST_F(PixelPainterTest, PolygonsMatchTheirDistances) {
    for (int shape = 0; shape < 300; ++shape) {
        Bitmap fast(kSize, kSize, background), plain(kSize, kSize, background);
        PixelPainter f(fast), p(plain);
        std::vector<Vec2> points;
        if (shape % 3 == 0) {
            // A long thin wedge from a point, like the splash's rays, reaching far off the picture.
            const float a = Coord(0, 6.3f), cx = Coord(0, kSize), cy = Coord(0, kSize);
            points = {{cx, cy},
                      {cx + std::cos(a) * 300, cy + std::sin(a) * 300},
                      {cx + std::cos(a + 0.05f) * 300, cy + std::sin(a + 0.05f) * 300}};
        } else {
            // Any polygon of up to seven corners, crossing itself or not.
            const int n = 3 + shape % 5;
            for (int i = 0; i < n; ++i) points.push_back({Coord(-20, kSize + 20), Coord(-20, kSize + 20)});
            // A level edge has both ends on the same side of any y, so the crossing test below
            // skips it and never divides by zero.
            if (shape % 7 == 0) points[1].y = points[0].y;  // a level edge
        }
        const Color c = Colour();
        f.Polygon(points, c);
        // Shape is given the bounds of the points, as the distance function alone does not say
        // where the polygon lies.
        float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (const Vec2& q : points)
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        p.Shape(x0, y0, x1, y1, c, [&points](float x, float y) {
            float best = 1e30f;
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Vec2 a = points[i], b = points[j];
                best = std::min(best, Segment(x, y, a, b));
                // Even-odd rule: each edge crossed to the right of the point flips inside, so a
                // part that a self-crossing outline covers twice counts as outside.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -best : best;
        });
        ExpectSame(fast, plain, shape);
    }
}

}  // namespace
}  // namespace pt
