/*
 * Paints the game's large still pictures in code, each into a Bitmap sized from its extents in
 * scene units times a scale. Painting runs from back to front through a PixelPainter, so later
 * shapes cover the rough edges of earlier ones. Scene positions pass through a Frame, while small
 * details use plain pixel offsets that do not follow a change of scale. Scattered detail comes
 * from fixed seeds that each draw advances, so a picture repeats from call to call, but an added
 * or removed draw shifts what follows it. Lettering bypasses the painter and is rendered straight
 * into the bitmap.
 */
#include "render/KitchenArt.h"

#include <cmath>
#include <cstdint>

#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/PixelPainter.h"
#include "render/SoftwareRasterizer.h"

namespace pt {
namespace {

using P = PixelPainter;

// A floor spans 0.5333 scene units; its kitchen picture runs from the shaft's edge to the
// building's right wall, and from under the floor slab to the next floor's slab.
constexpr float kLeft = -0.66f, kRight = 1.0f, kTop = 0.47333f, kBottom = -0.06f, kFloorLine = 0.02f;

// The two wall colours are the ends of a gradient; floorTop is the upper 16 pixels of the slab and
// floorBody the rest. trim colours the ceiling beam in each band and the lamp shades in bands 1 to
// 3, while wainscot is read only from band 2 up.
struct Palette {
    unsigned wallTop, wallBottom, floorTop, floorBody, trim, wainscot;
};

// Indexed by band, so the order of the rows matters. A seventh row would also need the clamp in
// Kitchen raised and the band tests there extended.
constexpr Palette kPalettes[6] = {
    {0xC9BFAE, 0xA99F8E, 0x8A6A4A, 0x6B4F35, 0x5B4A3A, 0x9A8F80},  // worn and bare
    {0xFBEBCB, 0xEBD3A8, 0xB97A48, 0x8E5A33, 0xB8332E, 0xFFFFFF},  // the classic pizzeria
    {0xD3F0E6, 0xA9DCCB, 0xC99060, 0x9A6A42, 0x2F8F74, 0x4FB393},  // tiled
    {0xE07A4F, 0xC25E38, 0xA8683F, 0x7E4A2B, 0x6E3A22, 0x8E4B2E},  // brick and arches
    {0x8C5A36, 0x6E4227, 0x5A3A24, 0x42291A, 0xE2B33C, 0x55331E},  // wood and gold
    {0x8E2236, 0x6A1526, 0xEDE6DA, 0xC9BFB2, 0xF2C84B, 0x4A0E1A},  // royal
};

// Maps scene units, where y grows upward, to pixels, where y grows downward from the top edge. In
// the kitchen, scene (0.3, 0.3) becomes about (480, 87): (0.3 + 0.66) * 500 and (0.47333 - 0.3) *
// 500. Because of the flip, callers pass the larger scene y first when a shape wants its top edge.
struct Frame {
    float scale;
    float left, top;
    float X(float x) const { return (x - left) * scale; }
    float Y(float y) const { return (top - y) * scale; }
};

// A linear congruential step; unsigned overflow wraps by definition, so it is well defined. The
// low bits of such a generator repeat after short periods, which is why the lowest eight are
// dropped from the result but kept in the seed.
uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}
// Both ends can come up: 16 zero bits give 0 and 0xFFFF gives exactly 1. A radius written as 10 +
// 30 * Random01 therefore runs from 10 to 40 inclusive.
float Random01(uint32_t& seed) { return static_cast<float>(Next(seed) & 0xFFFF) / 65535.0f; }

// Wraps one text in a draw list of its own and renders it onto the pixels already in the target.
// The box is in target pixels, not scene units, and the call must come after the painting that
// forms the text's background.
void Text(Bitmap& target, GlyphAtlas& glyphs, const char* text, float x, float y, float w, float h, float size,
          unsigned color, FontFace face = FontFace::Bold, bool shadow = false) {
    DrawList list;
    DrawText t;
    t.text = text;
    t.x = x, t.y = y, t.w = w, t.h = h, t.size = size;
    t.color = P::Hex(color);
    t.face = face;
    t.shadow = shadow;
    list.Add(t);
    SoftwareRasterizer r;
    r.Render(list, {}, glyphs, target);
}

// (x0, y0) is the lower left corner in scene units and (x1, y1) the upper right. The order inside
// is frame, glass, view, reflection, then bars, so the bars cross everything seen through the
// glass.
void Window(P& p, const Frame& f, float x0, float y0, float x1, float y1, unsigned frame, bool arched) {
    // Half the width as radius turns the top into a semicircle: a window from -0.32 to -0.06 is
    // 130 pixels wide in the kitchen and gets 65. The frame is 5 pixels larger on each side and
    // adds 5 to the radius, which keeps its corners concentric with the glass.
    const float r = arched ? (f.X(x1) - f.X(x0)) / 2 : 6;
    p.RoundRect(f.X(x0) - 5, f.Y(y1) - 5, f.X(x1) + 5, f.Y(y0) + 5, r + 5, P::Hex(frame));
    p.RoundRect(f.X(x0), f.Y(y1), f.X(x1), f.Y(y0), r, P::Hex(0x9FD8FF));
    p.VerticalGradient(f.X(x0), f.Y(y1), f.X(x1), f.Y(y0), P::Hex(0x6DB7F2), P::Hex(0xCFEFFF));
    // A far skyline and a cloud through the glass.
    uint32_t seed = 7;
    // Buildings are 0.03 wide on a step of 0.035, which leaves a thin gap, and 0.03 to 0.09 tall.
    // fmin cuts the last one at the edge of the glass so it cannot spill onto the frame. The seed
    // is local, so this loop takes no numbers from the caller's sequence.
    for (float x = x0; x < x1; x += 0.035f) {
        const float h = 0.03f + 0.06f * Random01(seed);
        p.Rect(f.X(x), f.Y(y0 + h), f.X(std::fmin(x + 0.03f, x1)), f.Y(y0), P::Hex(0x8FB3CF));
    }
    p.Ellipse(f.X(x0 + (x1 - x0) * 0.35f), f.Y(y1 - 0.05f), 0.04f * f.scale, 0.015f * f.scale, P::Hex(0xFFFFFF, 0.9f));
    p.Line(f.X(x0 + 0.03f), f.Y(y0 + 0.05f), f.X(x0 + 0.1f), f.Y(y1 - 0.03f), 6, P::Hex(0xFFFFFF, 0.35f));
    // Muntins.
    p.Rect(f.X((x0 + x1) / 2) - 2.5f, f.Y(y1), f.X((x0 + x1) / 2) + 2.5f, f.Y(y0), P::Hex(frame));
    p.Rect(f.X(x0), f.Y((y0 + y1) / 2) - 2.5f, f.X(x1), f.Y((y0 + y1) / 2) + 2.5f, P::Hex(frame));
    p.Rect(f.X(x0) - 8, f.Y(y0) + 2, f.X(x1) + 8, f.Y(y0) + 10, P::Shade(P::Hex(frame), 0.8f));
}

// The flex and light have the same size whatever the lamp; `fancy` only picks between a coloured
// shade and a plain dark cap. `shade` is not read for the plain lamp, so its caller passes 0.
void Lamp(P& p, const Frame& f, float x, bool fancy, unsigned shade) {
    const float top = f.Y(kTop - 0.02f), bottom = f.Y(0.385f);
    p.Line(f.X(x), top, f.X(x), bottom, 2.5f, P::Hex(0x2A2A2A));
    // Light falls in a soft cone.
    p.Polygon({{f.X(x - 0.03f), bottom},
               {f.X(x + 0.03f), bottom},
               {f.X(x + 0.16f), f.Y(0.05f)},
               {f.X(x - 0.16f), f.Y(0.05f)}},
              P::Hex(0xFFF3B0, 0.10f));
    // The faint halo goes down before the bright bulb so that it does not tint it. The shade or
    // cap follows last and covers the top of the bulb, which leaves the lower part glowing below
    // the rim.
    p.Circle(f.X(x), bottom + 6, 22, P::Hex(0xFFF1A0, 0.25f));
    p.Circle(f.X(x), bottom + 5, 7, P::Hex(0xFFF7C8));
    if (fancy)
        p.Polygon({{f.X(x - 0.012f), bottom - 14},
                   {f.X(x + 0.012f), bottom - 14},
                   {f.X(x + 0.04f), bottom + 4},
                   {f.X(x - 0.04f), bottom + 4}},
                  P::Hex(shade));
    else
        p.Ellipse(f.X(x), bottom - 2, 10, 5, P::Hex(0x3A3A3A));
}

// Hangs from the same height as a Lamp, but everything below the chain is measured in pixels from
// y, so the fitting keeps its proportions only at the kitchen's scale.
void Chandelier(P& p, const Frame& f, float x) {
    const float top = f.Y(kTop - 0.02f), y = f.Y(0.38f);
    p.Line(f.X(x), top, f.X(x), y, 3, P::Hex(0xC9A12E));
    p.Circle(f.X(x), y + 4, 60, P::Hex(0xFFE9A0, 0.16f));
    p.Ellipse(f.X(x), y + 8, 46, 10, P::Hex(0xC9A12E));
    p.Ellipse(f.X(x), y + 6, 40, 6, P::Hex(0xF5D36A));
    // Five candles 18 pixels apart reach 36 pixels to each side, inside the plate's radius of 46.
    // Each flame overlaps the candle top by a pixel so no gap shows, and its translucent glow is
    // laid over both.
    for (int i = -2; i <= 2; ++i) {
        const float cx = f.X(x) + static_cast<float>(i) * 18;
        p.Rect(cx - 2.5f, y - 8, cx + 2.5f, y + 4, P::Hex(0xFFF8E8));
        p.Ellipse(cx, y - 13, 3.5f, 6, P::Hex(0xFFB52E));
        p.Circle(cx, y - 12, 10, P::Hex(0xFFE38A, 0.35f));
    }
    for (int i = -3; i <= 3; ++i) p.Circle(f.X(x) + static_cast<float>(i) * 13, y + 20, 3, P::Hex(0xE8F6FF, 0.9f));
}

// `y` is the top surface of the board: the jars stand on it and the board hangs below. Jars are
// placed at a fixed pitch from the left until the next would not fit.
void Shelf(P& p, const Frame& f, float x0, float x1, float y, unsigned wood) {
    p.Rect(f.X(x0), f.Y(y), f.X(x1), f.Y(y) + 7, P::Hex(wood));
    p.Rect(f.X(x0), f.Y(y) + 7, f.X(x1), f.Y(y) + 10, P::Shade(P::Hex(wood), 0.6f));
    const unsigned jars[] = {0xD83A2E, 0x4FA34A, 0xF2E3C6, 0xE0A93A, 0xD83A2E};
    float x = f.X(x0) + 8;
    for (unsigned c : jars) {
        // On the kitchen's shelf, 95 pixels long, items start at 8, 34 and 60; the next would
        // start at 86, past the limit of 79, so three of the five are drawn.
        if (x > f.X(x1) - 16) break;
        // The colour doubles as the kind of item: this one value means a sack, which is wider and
        // taller than a jar. Changing it in the array means changing both comparisons too.
        const float h = (c == 0xF2E3C6) ? 30.0f : 22.0f;
        if (c == 0xF2E3C6) {  // a flour sack
            p.RoundRect(x, f.Y(y) - h, x + 22, f.Y(y), 7, P::Hex(c));
            p.Rect(x + 4, f.Y(y) - h + 5, x + 18, f.Y(y) - h + 8, P::Hex(0xC9B89A));
        } else {
            p.RoundRect(x, f.Y(y) - h, x + 16, f.Y(y), 3, P::Hex(c));
            p.Rect(x, f.Y(y) - h + 6, x + 16, f.Y(y) - h + 13, P::Hex(0xFFF4DC));
            p.Rect(x + 2, f.Y(y) - h - 3, x + 14, f.Y(y) - h + 1, P::Hex(0x888888));
        }
        x += 26;
    }
}

// A round pizza: the sign on the wall, painted like the pizzas the cooks make.
void PizzaEmblem(P& p, float cx, float cy, float r) {
    // Crust, sauce and cheese are stacked discs, each smaller than the last, so the rings left
    // showing are the crust and the sauce. With r = 24 the radii are 24, about 20.2 and about
    // 18.7.
    p.Circle(cx, cy, r, P::Hex(0xD9913F));
    p.Circle(cx, cy, r * 0.84f, P::Hex(0xE2412E));
    p.Circle(cx, cy, r * 0.78f, P::Hex(0xFFD66B));
    // Offsets from the centre as fractions of the radius, with positive y downward. The farthest
    // slice reaches about 0.64 of the radius, inside the cheese at 0.78, so the topping stays off
    // the rim at any size.
    const float spots[][2] = {{-0.35f, -0.3f}, {0.3f, -0.35f}, {0.05f, 0.05f},
                              {-0.4f, 0.3f},   {0.38f, 0.32f}, {0.0f, 0.5f}};
    for (auto& s : spots) {
        // The small light dot is shifted up and to the left of the slice it sits on, which gives
        // the same light direction on each one.
        p.Circle(cx + s[0] * r, cy + s[1] * r, r * 0.14f, P::Hex(0xB7261E));
        p.Circle(cx + s[0] * r - r * 0.04f, cy + s[1] * r - r * 0.04f, r * 0.04f, P::Hex(0xE86A55));
    }
    p.Circle(cx + 0.15f * r, cy - 0.55f * r, r * 0.07f, P::Hex(0x3F8F3A));
    p.Circle(cx - 0.55f * r, cy - 0.05f * r, r * 0.07f, P::Hex(0x3F8F3A));
}

// The frame is two rectangles drawn outside the given area, 6 and 3 pixels wider on each side, so
// a neighbour needs at least 6 pixels of clearance. Subject 0 is the landscape and any other value
// the portrait.
void Picture(P& p, const Frame& f, float x0, float y0, float x1, float y1, unsigned frame, int subject) {
    p.Rect(f.X(x0) - 6, f.Y(y1) - 6, f.X(x1) + 6, f.Y(y0) + 6, P::Hex(frame));
    p.Rect(f.X(x0) - 3, f.Y(y1) - 3, f.X(x1) + 3, f.Y(y0) + 3, P::Shade(P::Hex(frame), 0.7f));
    if (subject == 0) {  // a hill landscape
        p.VerticalGradient(f.X(x0), f.Y(y1), f.X(x1), f.Y(y0), P::Hex(0xF7C77E), P::Hex(0xFBE3B0));
        p.Circle(f.X(x1 - 0.03f), f.Y(y1 - 0.03f), 7, P::Hex(0xFFF4C0));
        p.Ellipse(f.X((x0 + x1) / 2), f.Y(y0), (f.X(x1) - f.X(x0)) * 0.6f, 16, P::Hex(0x6FA44A));
    } else {  // a portrait of the founder, moustache and all
        p.Rect(f.X(x0), f.Y(y1), f.X(x1), f.Y(y0), P::Hex(0x3C2A4A));
        // The face is built in pixels around the centre, so it suits a picture about 50 by 65
        // pixels, the size Kitchen asks for. A larger frame would leave the figure small in the
        // middle.
        const float cx = f.X((x0 + x1) / 2), cy = f.Y((y0 + y1) / 2);
        p.Ellipse(cx, f.Y(y0), 22, 14, P::Hex(0xF4F1EA));
        p.Circle(cx, cy, 12, P::Hex(0xF1C29A));
        p.Ellipse(cx, cy + 4, 8, 3, P::Hex(0x3A2416));
        p.RoundRect(cx - 11, cy - 26, cx + 11, cy - 9, 6, P::Hex(0xFFFFFF));
    }
}

// The pot stands on the kitchen's floor line, so the function fits only a Frame whose floor is at
// that height.
void Plant(P& p, const Frame& f, float x) {
    const float base = f.Y(kFloorLine);
    p.Polygon({{f.X(x) - 13, base - 26}, {f.X(x) + 13, base - 26}, {f.X(x) + 10, base}, {f.X(x) - 10, base}},
              P::Hex(0xB5533C));
    for (int i = 0; i < 7; ++i) {
        // The angles run from -2.6 to -0.5 radians in steps of 0.35. Since pixel y grows downward,
        // a negative sine points up: the middle leaf, at -1.55, is almost vertical and the outer
        // ones lean to the sides.
        const float a = -2.6f + static_cast<float>(i) * 0.35f;
        p.Line(f.X(x), base - 26, f.X(x) + std::cos(a) * 30, base - 26 + std::sin(a) * 38, 7, P::Hex(0x3E9A45));
    }
}

}  // namespace

Bitmap KitchenArt::Kitchen(int band) {
    const Palette& c = kPalettes[band < 0 ? 0 : band > 5 ? 5 : band];
    const Frame f{kScale, kLeft, kTop};
    // The size comes to 830 by 267 pixels. Rounding to the nearest pixel, rather than cutting off,
    // keeps the picture within half a pixel of the height of one floor, so stacked kitchens meet.
    Bitmap out(static_cast<int>(std::lround((kRight - kLeft) * kScale)),
               static_cast<int>(std::lround((kTop - kBottom) * kScale)));
    P p(out);
    const float wx0 = f.X(kLeft), wx1 = f.X(0.955f), wy0 = f.Y(kTop), wy1 = f.Y(kFloorLine);
    p.VerticalGradient(wx0, wy0, wx1, wy1, P::Hex(c.wallTop), P::Hex(c.wallBottom));
    // Each band has its own starting seed, so its stains or brick tints differ from another band's
    // yet stay the same on every floor that shares the picture.
    uint32_t seed = 12345u + static_cast<uint32_t>(band);

    // Wall surface for the full height, down to the floor line. Band 1 takes the default and keeps
    // the plain gradient, because its pattern is the chequered lower wall painted further down.
    switch (band) {
        case 0:
            // Stains may hang over the wall's edges; the floor slab and the outer bricks are
            // painted later and cover what spills there.
            for (int i = 0; i < 14; ++i)
                p.Ellipse(wx0 + Random01(seed) * (wx1 - wx0), wy0 + Random01(seed) * (wy1 - wy0),
                          10 + 30 * Random01(seed), 6 + 14 * Random01(seed), P::Hex(0x6B5E4E, 0.10f));
            p.Line(f.X(0.1f), f.Y(0.44f), f.X(0.13f), f.Y(0.36f), 2, P::Hex(0x6B5E4E, 0.6f));
            p.Line(f.X(0.13f), f.Y(0.36f), f.X(0.11f), f.Y(0.3f), 2, P::Hex(0x6B5E4E, 0.6f));
            break;
        case 2:
            for (float y = kFloorLine; y < kTop; y += 0.04f)
                p.Rect(wx0, f.Y(y) - 1, wx1, f.Y(y) + 1, P::Hex(0xFFFFFF, 0.55f));
            // `row` is a float only because it shares the declaration with y. fmod gives 0 or 1,
            // so odd rows start half a tile (0.04) to the right and the upright joints alternate.
            for (float y = kFloorLine, row = 0; y < kTop; y += 0.04f, ++row)
                for (float x = kLeft + std::fmod(row, 2.0f) * 0.04f; x < 0.955f; x += 0.08f)
                    p.Rect(f.X(x) - 1, f.Y(y + 0.04f), f.X(x) + 1, f.Y(y), P::Hex(0xFFFFFF, 0.55f));
            break;
        case 3:
            // Courses are 17.5 pixels high and bricks 45 pixels long, with odd courses shifted by
            // half a brick.
            for (float y = kFloorLine, row = 0; y < kTop; y += 0.035f, ++row) {
                p.Rect(wx0, f.Y(y) - 1.5f, wx1, f.Y(y) + 1.5f, P::Hex(0xF3D2B8, 0.8f));
                for (float x = kLeft + std::fmod(row, 2.0f) * 0.045f; x < 0.955f; x += 0.09f) {
                    p.Rect(f.X(x) - 1.5f, f.Y(y + 0.035f), f.X(x) + 1.5f, f.Y(y), P::Hex(0xF3D2B8, 0.8f));
                    // A coin toss per brick lightens or darkens it by 5 percent. The tint is inset
                    // by 2 pixels so that it stays clear of the mortar lines, which are 1.5 pixels
                    // to each side of the joint.
                    p.Rect(f.X(x) + 2, f.Y(y + 0.035f) + 2, f.X(x + 0.09f) - 2, f.Y(y) - 2,
                           P::Hex(Random01(seed) > 0.5f ? 0xFFFFFF : 0x000000, 0.05f));
                }
            }
            break;
        case 4:
            // A dark groove with a faint highlight on its right makes each joint between boards
            // look cut in.
            for (float x = kLeft; x < 0.955f; x += 0.06f) {
                p.Rect(f.X(x), wy0, f.X(x) + 2, wy1, P::Hex(0x3E2415, 0.6f));
                p.Rect(f.X(x) + 2, wy0, f.X(x) + 5, wy1, P::Hex(0xFFFFFF, 0.06f));
            }
            break;
        case 5:
            // Diamonds 10 pixels wide and 14 high, on rows 25 pixels apart with every second row
            // shifted by half the spacing. The lowest ones disappear behind the panelling below.
            for (float y = kFloorLine + 0.03f, row = 0; y < kTop; y += 0.05f, ++row)
                for (float x = kLeft + std::fmod(row, 2.0f) * 0.04f; x < 0.955f; x += 0.08f) {
                    const float cx = f.X(x), cy = f.Y(y);
                    p.Polygon({{cx, cy - 7}, {cx + 5, cy}, {cx, cy + 7}, {cx - 5, cy}}, P::Hex(0xF2C84B, 0.45f));
                }
            break;
        default:
            break;
    }

    // The lower wall.
    const float wainTop = f.Y(0.13f);
    if (band == 1) {
        // Squares are 18.5 pixels, so three rows cover the 55 pixels down to the floor with half a
        // pixel over. The last column also runs past the wall; the slab and the right wall hide
        // both overhangs.
        const float s = 0.037f * kScale;
        for (int row = 0; static_cast<float>(row) * s < wy1 - wainTop; ++row)
            for (int col = 0; wx0 + static_cast<float>(col) * s < wx1; ++col)
                p.Rect(wx0 + static_cast<float>(col) * s, wainTop + static_cast<float>(row) * s,
                       wx0 + static_cast<float>(col + 1) * s, wainTop + static_cast<float>(row + 1) * s,
                       P::Hex((row + col) % 2 ? 0xD83A33 : 0xFFF6EA));
        p.Rect(wx0, wainTop - 5, wx1, wainTop + 1, P::Hex(0x8E2A22));
    } else if (band >= 2) {
        // Hides the lower part of the wall pattern. The rail goes on last, so it closes the line
        // where the pattern stops.
        p.Rect(wx0, wainTop, wx1, wy1, P::Hex(c.wainscot));
        for (float x = kLeft + 0.06f; x < 0.955f; x += 0.12f)
            p.RoundRectOutline(f.X(x), wainTop + 8, f.X(x + 0.09f), wy1 - 6, 3, 2, P::Shade(P::Hex(c.wainscot), 0.75f));
        p.Rect(wx0, wainTop - 6, wx1, wainTop, P::Hex(c.trim));
    } else {
        p.Rect(wx0, wainTop - 3, wx1, wainTop, P::Hex(c.trim, 0.6f));
    }

    // Windows, signs and lamps by band.
    const unsigned frameColour = band >= 4 ? 0xD9A93A : band == 3 ? 0xF3D2B8 : 0xFFFFFF;
    // Band 0 has its own small window with a board nailed across, which must follow the Window
    // call to lie over the glass. Its single lamp is the plain kind.
    if (band == 0) {
        Window(p, f, -0.26f, 0.2f, -0.1f, 0.33f, 0x7A6A58, false);
        p.Line(f.X(-0.28f), f.Y(0.31f), f.X(-0.08f), f.Y(0.23f), 7, P::Hex(0x8A6A4A));
        Lamp(p, f, 0.1f, false, 0);
    } else {
        Window(p, f, -0.32f, 0.16f, -0.06f, 0.345f, frameColour, band == 3 || band == 5);
        Lamp(p, f, -0.47f, true, band >= 4 ? 0xD9A93A : c.trim);
        // Band 5 leaves this place free because the chandelier hangs at the same x, 0.44.
        if (band < 5) Lamp(p, f, 0.44f, true, band >= 4 ? 0xD9A93A : c.trim);
    }
    if (band >= 1) {
        // The pizza sign over the tables.
        const float cx = f.X(0.3f), cy = f.Y(0.3f);
        // The plaque and its inner panel differ by 5 pixels on each side, which forms the border.
        // The emblem's radius of 24 fits within the panel's half height of 29.
        p.RoundRect(cx - 44, cy - 34, cx + 44, cy + 34, 10, P::Hex(band >= 4 ? 0xE2B33C : 0x3B2A20));
        p.RoundRect(cx - 39, cy - 29, cx + 39, cy + 29, 8, P::Hex(band >= 4 ? 0x2B1A10 : 0xFFF4DC));
        PizzaEmblem(p, cx, cy, 24);
    }
    // From here each higher band keeps what the lower ones have and adds to it; the positions are
    // chosen apart, so the additions share the wall with the window and sign.
    if (band >= 2) Shelf(p, f, 0.75f, 0.94f, 0.37f, band >= 4 ? 0x5A3A24 : 0x9A6A42);
    if (band >= 3) Plant(p, f, 0.9f);
    if (band >= 4) Picture(p, f, -0.63f, 0.27f, -0.53f, 0.4f, 0xE2B33C, band == 5 ? 1 : 0);
    if (band == 5) {
        Chandelier(p, f, 0.44f);
        Picture(p, f, 0.05f, 0.22f, 0.14f, 0.33f, 0xE2B33C, 0);
    }

    // A shadow under the ceiling and the ceiling beam.
    p.VerticalGradient(wx0, wy0, wx1, wy0 + 26, P::Hex(0x000000, 0.28f), P::Hex(0x000000, 0));
    p.Rect(wx0, wy0, wx1, f.Y(kTop - 0.018f), P::Shade(P::Hex(c.trim), 0.55f));

    // The floor slab, with planks, tiles or marble.
    const float fy0 = f.Y(kFloorLine), fy1 = f.Y(kBottom);
    p.Rect(0, fy0, static_cast<float>(out.Width()), fy1, P::Hex(c.floorBody));
    if (band == 5 || band == 2) {
        for (float x = kLeft; x < kRight; x += 0.08f)
            p.Rect(f.X(x), fy0, f.X(x) + 1.5f, fy0 + 16, P::Shade(P::Hex(c.floorTop), 0.8f));
        if (band == 5)
            for (int i = 0; i < 12; ++i) {
                const float x = Random01(seed) * static_cast<float>(out.Width());
                p.Line(x, fy0 + 3, x + 30, fy0 + 12, 1.5f, P::Hex(0xA89F92, 0.7f));
            }
    } else {
        for (float x = kLeft + 0.02f; x < kRight; x += 0.11f)
            p.Rect(f.X(x), fy0, f.X(x) + 2, fy0 + 16, P::Hex(0x000000, 0.25f));
    }
    p.Rect(0, fy0, static_cast<float>(out.Width()), fy0 + 16, P::Hex(c.floorTop));
    p.Rect(0, fy0, static_cast<float>(out.Width()), fy0 + 3, P::Shade(P::Hex(c.floorTop), 1.25f));
    // Together with the lighter edge above and the dark strip at the bottom, this shadow separates
    // the walking surface from the body of the slab.
    p.Rect(0, fy0 + 16, static_cast<float>(out.Width()), fy0 + 19, P::Hex(0x000000, 0.25f));
    p.Rect(0, fy1 - 4, static_cast<float>(out.Width()), fy1, P::Hex(0x000000, 0.35f));

    // The building's outer brick: the right wall and the pillar beside the shaft.
    const unsigned brick = 0xB5533C;
    // Takes pixel columns, not scene units, and fills the whole height, slab included. That is why
    // both calls come last: they trim everything that ran past the wall's sides.
    auto bricks = [&](float x0, float x1) {
        p.Rect(x0, 0, x1, static_cast<float>(out.Height()), P::Hex(brick));
        // Courses are 14 pixels and bricks 22, with odd courses shifted by 11.
        for (float y = 0, row = 0; y < static_cast<float>(out.Height()); y += 14, ++row) {
            p.Rect(x0, y, x1, y + 2, P::Hex(0x7E3526));
            for (float x = x0 + std::fmod(row, 2.0f) * 11; x < x1; x += 22)
                p.Rect(x, y, x + 2, y + 14, P::Hex(0x7E3526));
        }
        p.Rect(x0, 0, x0 + 3, static_cast<float>(out.Height()), P::Hex(0x000000, 0.25f));
    };
    bricks(f.X(0.955f), static_cast<float>(out.Width()));
    bricks(0, f.X(kLeft + 0.025f));
    return out;
}

Bitmap KitchenArt::Backdrop(GlyphAtlas& glyphs) {
    // Scene units of the tower's layout root: the picture spans x -1.05..1.25, y -2.2..4.6.
    constexpr float left = -1.05f, right = 1.25f, top = 4.6f, bottom = -2.2f;
    const Frame f{kBackdropScale, left, top};
    Bitmap out(static_cast<int>(std::lround((right - left) * kBackdropScale)),
               static_cast<int>(std::lround((top - bottom) * kBackdropScale)));
    P p(out);
    const float w = static_cast<float>(out.Width());
    // The gradient ends at scene height 0.8 in the same colour as the flat fill below it, so no
    // seam shows between the two.
    p.VerticalGradient(0, 0, w, f.Y(0.8f), P::Hex(0x3F86D6), P::Hex(0xBDE5FF));
    p.Rect(0, f.Y(0.8f), w, f.Y(bottom), P::Hex(0xBDE5FF));
    uint32_t seed = 99;
    // Clouds at several heights.
    for (int i = 0; i < 16; ++i) {
        // Clouds keep to heights 1.0 to 4.4. Position and size are drawn in separate statements,
        // which fixes the order in which the seed is used.
        const float cx = Random01(seed) * w, cy = f.Y(1.0f + Random01(seed) * 3.4f);
        const float s = 14 + 22 * Random01(seed);
        // Four puffs sit at -1.35, -0.45, 0.45 and 1.35 times s from the centre, close enough to
        // overlap, and the middle two are raised to round off the top.
        for (int k = 0; k < 4; ++k)
            p.Circle(cx + (static_cast<float>(k) - 1.5f) * s * 0.9f, cy - (k == 1 || k == 2 ? s * 0.35f : 0), s,
                     P::Hex(0xFFFFFF, 0.85f));
    }
    // Two rows of distant city.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 is paler and taller, and is painted first, so its roofs rise behind the darker,
        // lower layer 1.
        const unsigned colour = layer == 0 ? 0xA7C7E0 : 0x86A9C6;
        for (float x = left; x < right;) {
            const float bw = 0.08f + 0.12f * Random01(seed);
            // Heights run from 0.6 to 1.5 in the far row and 0.35 to 0.85 in the near one. The
            // feet reach down to 0.2, where the sidewalk covers them.
            const float bh = (layer == 0 ? 0.6f : 0.35f) + (layer == 0 ? 0.9f : 0.5f) * Random01(seed);
            p.Rect(f.X(x), f.Y(0.25f + bh), f.X(x + bw), f.Y(0.2f), P::Hex(colour));
            // Windows start where the sidewalk ends and stop short of the roof and the right side.
            // About 55 percent are painted; each candidate uses up a random number whether or not
            // it is, so resizing a building moves the ones after it.
            for (float wy = 0.3f; wy < 0.2f + bh - 0.05f; wy += 0.07f)
                for (float wx = x + 0.02f; wx < x + bw - 0.03f; wx += 0.04f)
                    if (Random01(seed) > 0.45f)
                        p.Rect(f.X(wx), f.Y(wy + 0.03f), f.X(wx + 0.018f), f.Y(wy), P::Hex(0xFFFFFF, 0.35f));
            x += bw + 0.01f;
        }
    }
    // Street: sidewalk, curb, road with its markings, the far sidewalk and a park strip.
    p.Rect(0, f.Y(0.3f), w, f.Y(0.16f), P::Hex(0xC9C3B8));
    for (float x = left; x < right; x += 0.12f) p.Rect(f.X(x), f.Y(0.3f), f.X(x) + 2, f.Y(0.16f), P::Hex(0x9E988D));
    p.Rect(0, f.Y(0.16f), w, f.Y(0.13f), P::Hex(0x8D877D));
    p.Rect(0, f.Y(0.13f), w, f.Y(-0.35f), P::Hex(0x4A4D55));
    // Dashes fill half of each 0.22 step, and their height is centred on -0.11, the middle of the
    // road.
    for (float x = left; x < right; x += 0.22f)
        p.Rect(f.X(x), f.Y(-0.1f), f.X(x + 0.11f), f.Y(-0.12f), P::Hex(0xF2D04B));
    p.Rect(0, f.Y(-0.35f), w, f.Y(-0.45f), P::Hex(0xC9C3B8));
    p.Rect(0, f.Y(-0.45f), w, f.Y(bottom), P::Hex(0x6FAE4E));
    for (int i = 0; i < 18; ++i) {
        // The highest bush is centred at -0.6 and at most 32 pixels in radius, which keeps it
        // below the grass edge at -0.45.
        const float cx = Random01(seed) * w, cy = f.Y(-0.6f - Random01(seed) * 1.5f);
        p.Circle(cx, cy, 18 + 14 * Random01(seed), P::Hex(0x4E8F3A));
        p.Circle(cx - 5, cy - 6, 10, P::Hex(0x7CC25A, 0.7f));
    }

    // The ground-floor shop, under the first kitchen: brick, a big window, the door, an awning.
    const float sx0 = f.X(-0.66f), sx1 = f.X(1.0f), sy0 = f.Y(0.74f), sy1 = f.Y(0.3f);
    p.Rect(sx0, sy0, sx1, sy1, P::Hex(0xB5533C));
    for (float y = sy0, row = 0; y < sy1; y += 9, ++row) {
        p.Rect(sx0, y, sx1, y + 1.5f, P::Hex(0x7E3526));
        for (float x = sx0 + std::fmod(row, 2.0f) * 7; x < sx1; x += 14)
            p.Rect(x, y, x + 1.5f, y + 9, P::Hex(0x7E3526));
    }
    // Shop window behind the delivery men, lit warm inside.
    p.RoundRect(f.X(-0.3f), f.Y(0.6f), f.X(0.62f), f.Y(0.34f), 4, P::Hex(0x3B2A20));
    p.VerticalGradient(f.X(-0.29f), f.Y(0.59f), f.X(0.61f), f.Y(0.35f), P::Hex(0xFFE2A6), P::Hex(0xF0B66A));
    for (int i = 0; i < 4; ++i) PizzaEmblem(p, f.X(-0.2f + 0.22f * static_cast<float>(i)), f.Y(0.52f), 11);
    p.Rect(f.X(-0.29f), f.Y(0.45f), f.X(0.61f), f.Y(0.43f), P::Hex(0x8E5A33));
    p.Line(f.X(-0.25f), f.Y(0.36f), f.X(-0.12f), f.Y(0.58f), 5, P::Hex(0xFFFFFF, 0.3f));
    // The door at the right.
    p.RoundRect(f.X(0.72f), f.Y(0.6f), f.X(0.9f), f.Y(0.3f), 5, P::Hex(0x3B2A20));
    p.RoundRect(f.X(0.735f), f.Y(0.585f), f.X(0.885f), f.Y(0.3f), 4, P::Hex(0x8E2A22));
    p.RoundRect(f.X(0.755f), f.Y(0.56f), f.X(0.865f), f.Y(0.44f), 3, P::Hex(0xFFE2A6));
    p.Circle(f.X(0.86f), f.Y(0.42f), 2.5f, P::Hex(0xF2C84B));
    // The awning and its sign.
    const float ay0 = f.Y(0.72f), ay1 = f.Y(0.64f);
    // Stripes are 18 pixels wide, so 25 are needed for the wall's 448 pixels, and both ends come
    // out red.
    for (int i = 0; f.X(-0.66f) + static_cast<float>(i) * 18 < sx1; ++i)
        p.Rect(sx0 + static_cast<float>(i) * 18, ay0, sx0 + static_cast<float>(i + 1) * 18, ay1,
               P::Hex(i % 2 ? 0xFFF6EA : 0xD83A33));
    // The scallops use the same count, width and parity as the stripes, so the upper half of each
    // circle merges into the stripe of its colour and only the lower half shows.
    for (int i = 0; sx0 + static_cast<float>(i) * 18 < sx1; ++i)
        p.Circle(sx0 + static_cast<float>(i) * 18 + 9, ay1, 9, P::Hex(i % 2 ? 0xFFF6EA : 0xD83A33));
    p.Rect(sx0, ay0 - 3, sx1, ay0, P::Hex(0x7E3526));
    // A scooter parked on the sidewalk, ready for deliveries.
    const float bx = f.X(0.93f), by = f.Y(0.305f);
    p.Circle(bx - 14, by - 8, 8, P::Hex(0x222222));
    p.Circle(bx + 14, by - 8, 8, P::Hex(0x222222));
    p.Circle(bx - 14, by - 8, 3, P::Hex(0xBBBBBB));
    p.Circle(bx + 14, by - 8, 3, P::Hex(0xBBBBBB));
    p.RoundRect(bx - 20, by - 26, bx + 16, by - 10, 7, P::Hex(0xD83A33));
    p.RoundRect(bx - 22, by - 40, bx - 4, by - 24, 3, P::Hex(0xFFF6EA));
    p.Line(bx + 12, by - 14, bx + 16, by - 36, 4, P::Hex(0x555555));
    // Lettered onto the cream delivery box, whose 18 pixel width it shares.
    Text(out, glyphs, "P", bx - 22, by - 42, 18, 18, 13, 0xD83A33);
    return out;
}

// Shares the kitchens' scale and their lower edge at -0.06, so the parapet takes the place of the
// slab that another floor would bring.
Bitmap KitchenArt::Roof() {
    // Relative to the roof marker, which stands where the next floor would: x -0.84..1.0
    // (over the shaft to the outer wall), y -0.06..0.36.
    constexpr float left = -0.84f, right = 1.0f, top = 0.36f, bottom = -0.06f;
    const Frame f{kScale, left, top};
    Bitmap out(static_cast<int>(std::lround((right - left) * kScale)),
               static_cast<int>(std::lround((top - bottom) * kScale)));
    P p(out);
    // The parapet over the top kitchen.
    p.Rect(f.X(-0.66f), f.Y(0.02f), f.X(1.0f), f.Y(bottom), P::Hex(0x8E3F2E));
    p.Rect(f.X(-0.67f), f.Y(0.045f), f.X(1.0f), f.Y(0.02f), P::Hex(0xD9D3C7));
    p.Rect(f.X(-0.66f), f.Y(0.02f), f.X(1.0f), f.Y(0.02f) + 3, P::Hex(0x000000, 0.3f));
    // The machine room on top of the shaft, with the cable drum.
    p.Rect(f.X(-0.84f), f.Y(0.17f), f.X(-0.66f), f.Y(bottom), P::Hex(0x7A7F88));
    p.Rect(f.X(-0.84f), f.Y(0.17f), f.X(-0.66f), f.Y(0.155f), P::Hex(0x5A5F68));
    p.Circle(f.X(-0.75f), f.Y(0.08f), 16, P::Hex(0x3A3F48));
    p.Circle(f.X(-0.75f), f.Y(0.08f), 6, P::Hex(0xB0B5BE));
    // The cable hangs from the drum's centre at -0.75, halfway across the shaft, and runs to the
    // picture's lower edge.
    p.Rect(f.X(-0.75f) - 1.5f, f.Y(0.08f), f.X(-0.75f) + 1.5f, f.Y(bottom), P::Hex(0x1E1E1E));
    // A water tank on legs.
    const float tx = f.X(-0.42f);
    // The legs start on the coping at 0.045 and end at 0.16, slightly inside the tank, which is
    // painted after them and hides their tops.
    p.Line(tx - 30, f.Y(0.045f), tx - 24, f.Y(0.16f), 4, P::Hex(0x5A3A24));
    p.Line(tx + 30, f.Y(0.045f), tx + 24, f.Y(0.16f), 4, P::Hex(0x5A3A24));
    p.RoundRect(tx - 34, f.Y(0.32f), tx + 34, f.Y(0.15f), 8, P::Hex(0x9A6A42));
    // Four hoops, at 0.18, 0.225, 0.27 and 0.315.
    for (float y = 0.18f; y < 0.32f; y += 0.045f) p.Rect(tx - 34, f.Y(y), tx + 34, f.Y(y) + 3, P::Hex(0x5A3A24));
    p.Polygon({{tx - 38, f.Y(0.32f)}, {tx + 38, f.Y(0.32f)}, {tx, f.Y(0.36f) + 2}}, P::Hex(0x6E4227));
    return out;
}

Bitmap KitchenArt::RoofSign(GlyphAtlas& glyphs) {
    // The big sign, on two posts, with its bulbs; left of it stays clear for the new-floor
    // button. A picture of its own, relative to the roof marker: x 0.3..0.97, y 0.045..0.33,
    // so the sign can be drawn over the camera's buttons while the roof stays under the floors.
    constexpr float left = 0.3f, right = 0.97f, top = 0.33f, bottom = 0.045f;
    const Frame f{kScale, left, top};
    Bitmap out(static_cast<int>(std::lround((right - left) * kScale)),
               static_cast<int>(std::lround((top - bottom) * kScale)));
    P p(out);
    const float gx0 = f.X(0.3f), gx1 = f.X(0.97f), gy0 = f.Y(0.33f), gy1 = f.Y(0.13f);
    // The posts reach down to 0.045, the top of the coping in Roof, so the sign stands on the
    // parapet when both pictures are placed at the same marker.
    p.Rect(f.X(0.4f) - 4, gy1, f.X(0.4f) + 4, f.Y(0.045f), P::Hex(0x444444));
    p.Rect(f.X(0.87f) - 4, gy1, f.X(0.87f) + 4, f.Y(0.045f), P::Hex(0x444444));
    p.RoundRect(gx0, gy0, gx1, gy1, 14, P::Hex(0x3B2A20));
    p.RoundRect(gx0 + 6, gy0 + 6, gx1 - 6, gy1 - 6, 10, P::Hex(0xD83A33));
    // The board is 335 pixels wide, so the bulbs run from 16 to 324 in steps of 22, and the last
    // still lies within the red panel.
    for (float x = gx0 + 16; x < gx1 - 10; x += 22) {
        p.Circle(x, gy0 + 12, 4, P::Hex(0xFFF1A0));
        p.Circle(x, gy1 - 12, 4, P::Hex(0xFFF1A0));
    }
    // The box starts 18 pixels in from the top and ends as far from the bottom, which keeps it
    // between the two rows of bulbs.
    Text(out, glyphs, "PIZZA\nTOWER", gx0 + 10, gy0 + 18, gx1 - gx0 - 20, gy1 - gy0 - 36, 34, 0xFFF4DC, FontFace::Bold,
         true);
    return out;
}

}  // namespace pt
