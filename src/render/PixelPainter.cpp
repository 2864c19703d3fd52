#include "render/PixelPainter.h"

#include <array>
#include <numbers>

namespace pt {
namespace {

float BoxDistance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(px - cx) - hx + r;
    const float qy = std::fabs(py - cy) - hy + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

void PixelPainter::Rect(float x0, float y0, float x1, float y1, const Color& c) { RoundRect(x0, y0, x1, y1, 0, c); }

namespace {

// Columns whose centres lie at least one pixel inside a rounded box, on the row through y:
// off the corner bands the box is as wide as its sides, in them only its straight part is
// (the rounded corners are left to the distance).
void BoxSolidSpan(float y, float cx, float cy, float hx, float hy, float r, int& solidFirst, int& solidEnd) {
    const float dy = std::fabs(y - cy);
    if (dy > hy - 1) return;
    const float half = (dy <= hy - r ? hx : hx - r) - 1;
    if (half <= 0) return;
    // Centres x + 0.5 within cx ± half, one more pixel off each end for rounding.
    solidFirst = static_cast<int>(std::ceil(cx - half - 0.5f)) + 1;
    solidEnd = static_cast<int>(std::floor(cx + half - 0.5f));
}

}  // namespace

void PixelPainter::RoundRect(float x0, float y0, float x1, float y1, float radius, const Color& c) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    Shape(
        x0, y0, x1, y1, c, [=](float x, float y) { return BoxDistance(x, y, cx, cy, hx, hy, r); },
        [=](float y, int&, int&, int& solidFirst, int& solidEnd) {
            BoxSolidSpan(y, cx, cy, hx, hy, r, solidFirst, solidEnd);
        });
}

void PixelPainter::RoundRectOutline(float x0, float y0, float x1, float y1, float radius, float width, const Color& c) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    Shape(x0, y0, x1, y1, c, [=](float x, float y) {
        const float d = BoxDistance(x, y, cx, cy, hx, hy, r);
        return std::max(d, -d - width);
    });
}

void PixelPainter::Circle(float cx, float cy, float r, const Color& c) { Ellipse(cx, cy, r, r, c); }

void PixelPainter::Ellipse(float cx, float cy, float rx, float ry, const Color& c) {
    if (rx <= 0 || ry <= 0) return;
    const float m = std::min(rx, ry);
    const auto distance = [=](float x, float y) {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * m;
    };
    // The distance is the normalised radius less one, times the shorter radius: a centre is
    // solid (distance -1 or less) inside the ellipse shrunk to 1 - 1/m of its radii. That row
    // of it, less a pixel off each end for rounding.
    const float k = 1.0f - 1.0f / m;
    const auto span = [=](float y, int&, int&, int& solidFirst, int& solidEnd) {
        if (k <= 0) return;
        const float ny = (y - cy) / (ry * k);
        if (ny * ny >= 1) return;
        const float half = rx * k * std::sqrt(1 - ny * ny);
        solidFirst = static_cast<int>(std::ceil(cx - half - 0.5f)) + 1;
        solidEnd = static_cast<int>(std::floor(cx + half - 0.5f));
    };
    Shape(cx - rx, cy - ry, cx + rx, cy + ry, c, distance, span);
}

void PixelPainter::Ring(float cx, float cy, float r, float width, const Color& c) {
    Shape(cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
        return std::max(d, -d - width);
    });
}

void PixelPainter::Line(float x0, float y0, float x1, float y1, float width, const Color& c) {
    const float h = width / 2;
    Shape(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h, c,
          [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - h; });
}

void PixelPainter::Polygon(const std::vector<Vec2>& points, const Color& c) {
    if (points.size() < 3) return;
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const auto distance = [&points](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 a = points[i], b = points[j];
            best = std::min(best, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -best : best;
    };
    // A triangle's points a pixel or more inside each of its edges' lines are a pixel or more
    // from the edges, so solid: per edge, its unit normal towards the opposite corner.
    struct Inward {
        float nx = 0, ny = 0, offset = 0;  // solid where nx * x + ny * y >= offset
    };
    std::array<Inward, 3> inward{};
    bool solidTriangle = points.size() == 3;
    for (size_t i = 0; i < 3 && solidTriangle; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % 3], opposite = points[(i + 2) % 3];
        const float ex = b.x - a.x, ey = b.y - a.y, length = std::sqrt(ex * ex + ey * ey);
        if (!(length > 1e-3f)) {
            solidTriangle = false;
            break;
        }
        Inward& n = inward[i];
        n.nx = -ey / length, n.ny = ex / length;
        if (n.nx * (opposite.x - a.x) + n.ny * (opposite.y - a.y) < 0) n.nx = -n.nx, n.ny = -n.ny;
        n.offset = n.nx * a.x + n.ny * a.y + 1.0f;
    }
    // Every point of the polygon within a pixel of the row lies on or between its edges' parts
    // in the band y ± 1, so the columns more than a pixel beyond them have no coverage.
    const auto span = [&points, &inward, solidTriangle](float y, int& first, int& end, int& solidFirst, int& solidEnd) {
        if (solidTriangle) {
            float lo = -1e6f, hi = 1e6f;
            bool any = true;
            for (const Inward& n : inward) {
                const float rest = n.offset - n.ny * y;  // nx * x >= rest
                if (n.nx > 1e-6f)
                    lo = std::max(lo, rest / n.nx);
                else if (n.nx < -1e-6f)
                    hi = std::min(hi, rest / n.nx);
                else if (rest > 0)
                    any = false;
            }
            lo = std::max(lo, -1e6f), hi = std::min(hi, 1e6f);
            // Centres x + 0.5 within [lo, hi], one more pixel off each end for rounding.
            if (any && lo < hi) {
                solidFirst = static_cast<int>(std::ceil(lo - 0.5f)) + 1;
                solidEnd = static_cast<int>(std::floor(hi - 0.5f));
            }
        }
        const float top = y - 1.0f, bottom = y + 1.0f;
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vec2 a = points[i], b = points[j];
            if (a.y > b.y) std::swap(a, b);
            if (b.y < top || a.y > bottom) continue;
            float xa = a.x, xb = b.x;
            if (b.y > a.y) {
                const float slope = (b.x - a.x) / (b.y - a.y);
                if (a.y < top) xa = a.x + (top - a.y) * slope;
                if (b.y > bottom) xb = a.x + (bottom - a.y) * slope;
            }
            lo = std::min({lo, xa, xb});
            hi = std::max({hi, xa, xb});
        }
        if (lo > hi) {
            end = first;
            return;
        }
        // Two pixels of margin: one for the distance, one for rounding in the clipping.
        first = std::max(first, static_cast<int>(std::floor(lo - 2.0f)));
        end = std::min(end, static_cast<int>(std::ceil(hi + 2.0f)) + 1);
    };
    Shape(x0, y0, x1, y1, c, distance, span);
}

void PixelPainter::VerticalGradient(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom) {
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int iy1 = std::min(target_.Height(), static_cast<int>(std::ceil(y1)));
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int ix1 = std::min(target_.Width(), static_cast<int>(std::ceil(x1)));
    const float span = std::max(y1 - y0, 1.0f);
    for (int y = iy0; y < iy1; ++y) {
        const Pixel p = Bitmap::Pack(Mix(top, bottom, (static_cast<float>(y) + 0.5f - y0) / span));
        Pixel* row = target_.Row(y);
        for (int x = ix0; x < ix1; ++x) row[x] = Bitmap::Over(p, row[x]);
    }
}

void PixelPainter::Star(float cx, float cy, float outer, float inner, const Color& c) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    Polygon(points, c);
}

Color PixelPainter::Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color PixelPainter::Shade(const Color& c, float factor) {
    if (factor >= 1) return Mix(c, {1, 1, 1, c.a}, factor - 1);
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Color PixelPainter::Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

}  // namespace pt
