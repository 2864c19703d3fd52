/*
 * Paints the game's props, toppings, icons, backdrops and logo with code, each into a bitmap it
 * returns by value. A painter sizes the bitmap, wraps it in a PixelPainter and lays shapes from
 * back to front, so the order of its lines decides what covers what. The helpers at the top share
 * one outline habit: a larger shape in dark ink first, then the coloured one over it. Nothing is
 * kept between calls, so a picture depends only on its arguments, and the painters that write text
 * also need the glyph atlas. Some pictures are built from others: the logo copies a painted pizza,
 * and the scatter and bowl stamp copies of one topping piece.
 */
#include "render/PropArt.h"

#include <cmath>
#include <numbers>
#include <string>

#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/PixelPainter.h"
#include "render/SoftwareRasterizer.h"

namespace pt {
namespace {

using P = PixelPainter;
// The outline colour shared by the props and icons; it has the same value as the default track of
// PanelArt.
constexpr unsigned kInk = 0x3B2A20;

// Takes a size in the sprite's units and rounds it to whole pixels, so painters read Width() and
// Height() back instead of multiplying again. Positions given as fractions of w and h follow a
// change of kScale, while plain numbers such as a 2.5 line stay in pixels.
Bitmap Make(float width, float height) {
    return Bitmap(static_cast<int>(std::lround(width * PropArt::kScale)),
                  static_cast<int>(std::lround(height * PropArt::kScale)));
}

// The outline lies outside the given rectangle, so a caller who wants it whole keeps `line` pixels
// free on each side. Its corner radius grows by the same amount, which keeps the outline equally
// thick round the corners.
void Box(P& p, float x0, float y0, float x1, float y1, float r, unsigned fill, float line = 2.5f) {
    p.RoundRect(x0 - line, y0 - line, x1 + line, y1 + line, r + line, P::Hex(kInk));
    p.RoundRect(x0, y0, x1, y1, r, P::Hex(fill));
}

// As with Box, the ink is added outside: the disc takes up r + line from its centre.
void Disc(P& p, float x, float y, float r, unsigned fill, float line = 2.5f) {
    p.Circle(x, y, r + line, P::Hex(kInk));
    p.Circle(x, y, r, P::Hex(fill));
}

// All the layers scale with r except one fixed pixel of outline, which keeps the ink visible on a
// very small coin.
void CoinAt(P& p, float x, float y, float r) {
    Disc(p, x, y, r, 0xE0A526, r * 0.12f + 1);
    p.Circle(x, y, r * 0.78f, P::Hex(0xF8CF45));
    p.Ring(x, y, r * 0.62f, r * 0.1f, P::Hex(0xE0A526));
    p.Circle(x - r * 0.3f, y - r * 0.35f, r * 0.18f, P::Hex(0xFFF4B8));
}

// `bottom` is the centre of the lowest coin, not its lower edge. With r = 10 the ink reaches 10 *
// 0.38 + 1.5 = 5.3 pixels further down, so GoldPile's middle stack at h - 6 ends 0.7 pixels above
// the bitmap's edge.
void CoinStack(P& p, float x, float bottom, int count, float r) {
    for (int i = 0; i < count; ++i) {
        // Coins are laid from the bottom up, each 0.32r higher than the last. That is less than a
        // coin's full height of 0.76r, so every new coin hides most of the one under it and leaves
        // only its front rim in sight.
        const float y = bottom - static_cast<float>(i) * r * 0.32f;
        p.Ellipse(x, y, r + 1.5f, r * 0.38f + 1.5f, P::Hex(kInk));
        p.Ellipse(x, y, r, r * 0.38f, P::Hex(i % 2 ? 0xE0A526 : 0xF0B935));
    }
    // Finds the centre of the last coin again to put a bright face on it. This needs a count of at
    // least 1; the callers here pass 2 to 6.
    const float top = bottom - static_cast<float>(count - 1) * r * 0.32f;
    p.Ellipse(x, top - 1, r * 0.8f, r * 0.26f, P::Hex(0xFBD85A));
}

// Sends one text through the same draw list and rasterizer as other drawing, inside a margin of 2
// pixels. It writes onto the target as it stands, so the background has to be painted before this
// call.
void Text(Bitmap& target, GlyphAtlas& glyphs, const std::string& text, float size, unsigned color) {
    DrawList list;
    DrawText t;
    t.text = text;
    t.x = 2, t.y = 2, t.w = static_cast<float>(target.Width()) - 4, t.h = static_cast<float>(target.Height()) - 4;
    t.size = size;
    t.color = P::Hex(color);
    list.Add(t);
    SoftwareRasterizer r;
    r.Render(list, {}, glyphs, target);
}

// One value `c` serves as both x and y, so the pizza always sits on the diagonal of its bitmap,
// which the caller makes square. The outline ends at r * 1.04 + 1.
void PizzaTop(P& p, float c, float r, bool toppings) {
    Disc(p, c, c, r, 0xD9913F, r * 0.04f + 1);
    p.Circle(c, c, r * 0.86f, P::Hex(0xE8A85A));
    // A bare base is only crust, dough and a soft highlight; it returns before any sauce or cheese
    // is laid.
    if (!toppings) {
        p.Circle(c - r * 0.25f, c - r * 0.3f, r * 0.25f, P::Hex(0xF0C078, 0.6f));
        return;
    }
    p.Circle(c, c, r * 0.8f, P::Hex(0xD83A2E));
    p.Circle(c, c, r * 0.74f, P::Hex(0xFFD66B));
    for (int i = 0; i < 7; ++i) {
        // The first slice sits in the centre and the other six on a ring at 0.48r. Steps of 2.4
        // radians, about 137.5 degrees, run past a full turn, so the slices land at 137.5, 275,
        // 52.5, 190, 327.5 and 105 degrees with uneven gaps, as if scattered.
        const float a = static_cast<float>(i) * 2.4f, d = r * (i == 0 ? 0.0f : 0.48f);
        const float x = c + std::cos(a) * d, y = c + std::sin(a) * d;
        p.Circle(x, y, r * 0.15f, P::Hex(0xB7261E));
        p.Circle(x - r * 0.04f, y - r * 0.04f, r * 0.05f, P::Hex(0xE86A55));
    }
    for (int i = 0; i < 5; ++i) {
        // The leaves sit at 0.3r, between the centre slice, which ends at 0.15r, and the ring,
        // whose slices begin at 0.33r. Being painted last, they lie on top of both.
        const float a = static_cast<float>(i) * 1.3f + 0.6f;
        p.Ellipse(c + std::cos(a) * r * 0.3f, c + std::sin(a) * r * 0.3f, r * 0.07f, r * 0.04f, P::Hex(0x3F8F3A));
    }
}

}  // namespace

Bitmap PropArt::Counter() {
    Bitmap out = Make(0.22f, 0.14f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // Wooden counter body with panels, a worktop, and the floor's gold waiting on it.
    Box(p, 4, h * 0.42f, w - 4, h - 3, 3, 0x9A5B32);
    p.Rect(8, h * 0.42f + 6, w - 8, h - 8, P::Hex(0x85492A));
    // Splits the front into three equal columns between margins of 10 pixels. Each outline is
    // pulled in by 2 on both sides, which leaves 4 pixels between neighbours.
    for (int i = 0; i < 3; ++i) {
        const float x0 = 10 + static_cast<float>(i) * (w - 20) / 3;
        p.RoundRectOutline(x0 + 2, h * 0.42f + 9, x0 + (w - 20) / 3 - 2, h - 11, 2, 2, P::Hex(0x6E3A20));
    }
    // The worktop comes after the body because the two overlap: the body starts at 0.42h and the
    // worktop reaches down to 0.44h, so the seam is covered.
    Box(p, 0, h * 0.36f, w, h * 0.44f, 2, 0xE8D2A8);
    CoinStack(p, w * 0.22f, h * 0.33f, 4, 9);
    CoinStack(p, w * 0.4f, h * 0.33f, 6, 9);
    // The till.
    Box(p, w * 0.55f, h * 0.08f, w * 0.9f, h * 0.34f, 4, 0xD8413A);
    p.Rect(w * 0.6f, h * 0.12f, w * 0.85f, h * 0.2f, P::Hex(0x2E3A2A));
    p.Rect(w * 0.63f, h * 0.14f, w * 0.76f, h * 0.18f, P::Hex(0x7CFC7C));
    for (int i = 0; i < 3; ++i)
        p.Circle(w * (0.62f + 0.09f * static_cast<float>(i)), h * 0.27f, 2.5f, P::Hex(0xFFF4DC));
    return out;
}

Bitmap PropArt::Stove() {
    Bitmap out = Make(0.22f, 0.24f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // A domed brick pizza oven on a stand, fire inside, a chimney pipe.
    p.Rect(w * 0.45f, 0, w * 0.57f, h * 0.2f, P::Hex(0x555A62));
    p.Rect(w * 0.45f, 0, w * 0.49f, h * 0.2f, P::Hex(0x6E747C));
    Box(p, w * 0.08f, h * 0.72f, w * 0.92f, h - 3, 3, 0x6B6F78);
    p.Rect(w * 0.12f, h * 0.78f, w * 0.88f, h * 0.8f, P::Hex(0x4A4E56));
    p.Circle(w * 0.5f, h * 0.72f, w * 0.44f + 2.5f, P::Hex(kInk));
    p.Circle(w * 0.5f, h * 0.72f, w * 0.44f, P::Hex(0xC25E38));
    // Odd rows move right by 0.075w, half of the 0.15w column step, so the joints alternate as in
    // a real wall. A brick is 0.13w wide, and the dome's own colour shows through the 0.02w left
    // over as mortar.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            const float x = w * 0.1f + static_cast<float>(col) * w * 0.15f + static_cast<float>(row % 2) * w * 0.075f;
            const float y = h * 0.34f + static_cast<float>(row) * h * 0.08f;
            p.RoundRect(x, y, x + w * 0.13f, y + h * 0.065f, 2, P::Hex(row % 2 ? 0xD0683F : 0xB85532));
        }
    // Mouth with fire.
    p.RoundRect(w * 0.28f, h * 0.5f, w * 0.72f, h * 0.72f, w * 0.2f, P::Hex(0x2A1510));
    p.Ellipse(w * 0.5f, h * 0.68f, w * 0.17f, h * 0.06f, P::Hex(0xFF7A1A));
    p.Ellipse(w * 0.44f, h * 0.64f, w * 0.06f, h * 0.08f, P::Hex(0xFFB52E));
    p.Ellipse(w * 0.56f, h * 0.65f, w * 0.05f, h * 0.06f, P::Hex(0xFFD65A));
    // A faint glow painted after the flames, so it tints them as well. Its radius of 0.3w is wider
    // than the mouth's half width of 0.22w, which spreads the light onto the bricks around it.
    p.Circle(w * 0.5f, h * 0.62f, w * 0.3f, P::Hex(0xFF9A3A, 0.18f));
    p.Rect(w * 0.26f, h * 0.71f, w * 0.74f, h * 0.745f, P::Hex(0x8E8E96));
    return out;
}

Bitmap PropArt::Table() {
    Bitmap out = Make(0.15f, 0.1f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // The legs begin at 0.35h, inside the band of the table top painted later (0.3h to 0.42h), so
    // their upper ends are hidden.
    p.Rect(w * 0.14f, h * 0.35f, w * 0.2f, h, P::Hex(0x6E4227));
    p.Rect(w * 0.8f, h * 0.35f, w * 0.86f, h, P::Hex(0x6E4227));
    Box(p, 3, h * 0.3f, w - 3, h * 0.42f, 2, 0xC9925C);
    // A pizza being made: dough, sauce, a bowl of cheese.
    p.Ellipse(w * 0.4f, h * 0.28f, w * 0.24f + 2, h * 0.06f + 2, P::Hex(kInk));
    p.Ellipse(w * 0.4f, h * 0.28f, w * 0.24f, h * 0.06f, P::Hex(0xF2D9A0));
    // The sauce is centred 0.01h above the dough to suggest a view from the front: 0.015h of dough
    // shows behind it and 0.035h before it.
    p.Ellipse(w * 0.4f, h * 0.27f, w * 0.17f, h * 0.035f, P::Hex(0xD83A2E));
    Box(p, w * 0.72f, h * 0.12f, w * 0.92f, h * 0.29f, 5, 0x7FB6D9, 2);
    p.Ellipse(w * 0.82f, h * 0.13f, w * 0.08f, h * 0.04f, P::Hex(0xFFE07A));
    return out;
}

Bitmap PropArt::Arrow() {
    Bitmap out = Make(0.07f, 0.08f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    const std::vector<Vec2> shape = {{w * 0.3f, 2},     {w * 0.7f, 2},  {w * 0.7f, h * 0.45f}, {w - 3, h * 0.45f},
                                     {w * 0.5f, h - 3}, {3, h * 0.45f}, {w * 0.3f, h * 0.45f}};
    p.Polygon(shape, P::Hex(kInk));
    std::vector<Vec2> inner;
    inner.reserve(shape.size());
    // Pulls each corner towards a point on the arrow's axis at the height of its barbs, so the ink
    // shows as an outline. A shaft corner at 0.7w moves to 0.5w + 0.2w * 0.78 = 0.656w.
    for (Vec2 v : shape) inner.push_back({w * 0.5f + (v.x - w * 0.5f) * 0.78f, h * 0.45f + (v.y - h * 0.45f) * 0.8f});
    p.Polygon(inner, P::Hex(0xFFC42E));
    p.Rect(w * 0.42f, h * 0.14f, w * 0.5f, h * 0.42f, P::Hex(0xFFF1A0));
    return out;
}

// One repeat of the elevator shaft, which is laid again and again along its height. The rails and
// the cable run from the top edge to the bottom edge so that they continue unbroken from one
// repeat to the next.
Bitmap PropArt::ShaftTile() {
    Bitmap out = Make(0.17f, 0.53333f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // A dark well between two steel rails, crossed by braces, with a counterweight cable.
    p.VerticalGradient(0, 0, w, h, P::Hex(0x2E3440), P::Hex(0x262B35));
    p.Rect(w * 0.5f - 1, 0, w * 0.5f + 1, h, P::Hex(0x151820));
    p.Line(6, 10, w - 6, h * 0.5f - 10, 3, P::Hex(0x4A5262));
    p.Line(w - 6, 10, 6, h * 0.5f - 10, 3, P::Hex(0x4A5262));
    p.Line(6, h * 0.5f + 10, w - 6, h - 10, 3, P::Hex(0x4A5262));
    p.Line(w - 6, h * 0.5f + 10, 6, h - 10, 3, P::Hex(0x4A5262));
    // Paints the left and the right rail over the ends of the braces, which start 6 pixels in
    // while a rail is 9 wide. The 0.0f has to stay a float: a braced list in a range loop needs
    // one common type, and a plain 0 would not compile beside w - 9.
    for (float x : {0.0f, w - 9}) {
        p.Rect(x, 0, x + 9, h, P::Hex(0x8A93A3));
        p.Rect(x + 2, 0, x + 4, h, P::Hex(0xB9C2D0));
        for (float y = 8; y < h; y += 28) p.Circle(x + 4.5f, y, 2, P::Hex(0x4A5262));
    }
    // A steel beam closes the tile. The well's gradient jumps from its lower colour back to its
    // upper one where two repeats meet, and the beam sits right at that joint.
    p.Rect(0, h - 6, w, h, P::Hex(0x5A6272));
    return out;
}

Bitmap PropArt::Cabin() {
    Bitmap out = Make(0.17f, 0.17f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // Cable, then a golden cage with a lit window and a load of gold inside.
    p.Rect(w * 0.5f - 1.5f, 0, w * 0.5f + 1.5f, h * 0.12f, P::Hex(0x1E1E1E));
    // With a 3 pixel line, the inset of 5 leaves the outline 2 pixels from the sides, and h - 4
    // leaves it 1 pixel from the bottom.
    Box(p, 5, h * 0.1f, w - 5, h - 4, 6, 0xE0A526, 3);
    p.Rect(9, h * 0.1f + 4, w - 9, h * 0.2f, P::Hex(0xB07A18));
    p.RoundRect(13, h * 0.24f, w - 13, h * 0.78f, 4, P::Hex(0xFFF1C8));
    CoinStack(p, w * 0.36f, h * 0.72f, 3, 8);
    CoinStack(p, w * 0.62f, h * 0.72f, 4, 8);
    // The bars follow the coin stacks so that the gold appears behind them, and being slightly
    // transparent they let it show through.
    for (float x = 20; x < w - 14; x += 12) p.Rect(x, h * 0.24f, x + 2.5f, h * 0.78f, P::Hex(0xB07A18, 0.8f));
    p.Rect(9, h * 0.8f, w - 9, h - 7, P::Hex(0xB07A18));
    p.Circle(w * 0.5f, h * 0.17f, 3, P::Hex(0xFF4A3A));
    return out;
}

Bitmap PropArt::Coin(int size) {
    Bitmap out(size, size);
    P p(out);
    CoinAt(p, static_cast<float>(size) / 2.0f, static_cast<float>(size) / 2.0f, static_cast<float>(size) * 0.44f);
    return out;
}

Bitmap PropArt::GoldPile() {
    Bitmap out = Make(0.14f, 0.08f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    CoinStack(p, w * 0.25f, h - 8, 3, 10);
    CoinStack(p, w * 0.5f, h - 6, 5, 10);
    CoinStack(p, w * 0.75f, h - 8, 2, 10);
    return out;
}

// Lit and unlit stars share the same outline and face sizes, so swapping one picture for the other
// does not shift the star; only the face colour and the highlight differ.
Bitmap PropArt::Star(bool lit, int size) {
    Bitmap out(size, size);
    P p(out);
    const float c = static_cast<float>(size) / 2.0f, r = static_cast<float>(size) * 0.47f;
    p.Star(c, c + static_cast<float>(size) * 0.03f, r, r * 0.48f, P::Hex(kInk));
    p.Star(c, c + static_cast<float>(size) * 0.03f, r * 0.82f, r * 0.4f, P::Hex(lit ? 0xFFC42E : 0x8E8A84));
    if (lit)
        p.Star(c - static_cast<float>(size) * 0.06f, c - static_cast<float>(size) * 0.02f, r * 0.35f, r * 0.16f,
               P::Hex(0xFFF1A0));
    return out;
}

Bitmap PropArt::Pizza(bool toppings, int size) {
    Bitmap out(size, size);
    P p(out);
    // A radius of 0.46 of the size leaves room for the outline PizzaTop adds. At size 300, r is
    // 138 and the ink ends at 144.5 of the 150 available; the added pixel means the outline fits
    // whole from a size of 47 up.
    PizzaTop(p, static_cast<float>(size) / 2.0f, static_cast<float>(size) * 0.46f, toppings);
    return out;
}

Bitmap PropArt::PizzaBox() {
    Bitmap out = Make(0.18f, 0.06f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // An inset of 3 holds the default 2.5 pixel outline just inside the bitmap on all four sides.
    Box(p, 3, 3, w - 3, h - 3, 3, 0xE8C48E);
    p.Rect(6, h * 0.45f, w - 6, h * 0.55f, P::Hex(0xC99A5C));
    p.Circle(w / 2, h / 2, h * 0.25f, P::Hex(0xD83A33));
    return out;
}

Bitmap PropArt::SauceDisc(Sauce sauce, int size) {
    Bitmap out(size, size);
    P p(out);
    // Only tomato and cheese are named; every other sauce takes the green at the end, and so would
    // a value added to Sauce later.
    const unsigned colour = sauce == Sauce::Tomato ? 0xD83A2E : sauce == Sauce::Cheese ? 0xFFE7A0 : 0x5FA34A;
    const float c = static_cast<float>(size) / 2.0f;
    // A spread of sauce: a disc with a gently wavy edge.
    const float s = static_cast<float>(size);
    // The function gives the distance to the edge in pixels, negative inside. The wave moves the
    // edge between 0.405 and 0.435 of the size, 81 to 87 pixels at size 200. The factor 7 has to
    // be a whole number: atan2 jumps by a full turn on the left side, and only whole waves meet
    // there without a step.
    p.Shape(0, 0, s, s, P::Hex(colour), [c, s](float x, float y) {
        const float dx = x - c, dy = y - c;
        const float wave = 0.015f * s * std::sin(std::atan2(dy, dx) * 7.0f);
        return std::sqrt(dx * dx + dy * dy) - (0.42f * s + wave);
    });
    p.Circle(c - static_cast<float>(size) * 0.12f, c - static_cast<float>(size) * 0.14f,
             static_cast<float>(size) * 0.08f, P::Hex(0xFFFFFF, 0.25f));
    return out;
}

Bitmap PropArt::ToppingPiece(Topping topping, int size) {
    Bitmap out(size, size);
    P p(out);
    // A radius of 0.4 leaves a tenth of the size on each side for the outline. The line never gets
    // thinner than 1.5 pixels, which applies below a size of 37.5: a piece of 30 would otherwise
    // get 1.2. The outline still fits from a size of 15 up.
    const float c = static_cast<float>(size) / 2.0f, r = static_cast<float>(size) * 0.4f,
                line = std::max(1.5f, static_cast<float>(size) * 0.04f);
    // There is no default case, so a Topping without a branch of its own would come back as a
    // bitmap with nothing painted on it.
    switch (topping) {
        case Topping::Pepperoni:
            Disc(p, c, c, r, 0x9E1F18, line);
            // Steps of 1.7 radians are a little more than a quarter turn, so the four spots do not
            // form a regular square.
            for (int i = 0; i < 4; ++i)
                p.Circle(c + std::cos(static_cast<float>(i) * 1.7f) * r * 0.5f,
                         c + std::sin(static_cast<float>(i) * 1.7f) * r * 0.5f, r * 0.12f, P::Hex(0xE86A55));
            break;
        case Topping::Mushroom:
            // The stem goes first and the cap over it, so the cap's outline draws the line between
            // the two.
            p.RoundRect(c - r * 0.3f - line, c - line, c + r * 0.3f + line, c + r * 0.9f + line, r * 0.2f,
                        P::Hex(kInk));
            p.RoundRect(c - r * 0.3f, c, c + r * 0.3f, c + r * 0.9f, r * 0.2f, P::Hex(0xF2E6D0));
            p.Ellipse(c, c, r + line, r * 0.6f + line, P::Hex(kInk));
            p.Ellipse(c, c, r, r * 0.6f, P::Hex(0xB58A64));
            p.Ellipse(c - r * 0.3f, c - r * 0.2f, r * 0.25f, r * 0.12f, P::Hex(0xD4AD86));
            break;
        case Topping::Olive:
            Disc(p, c, c, r * 0.8f, 0x2E2A2E, line);
            p.Circle(c, c, r * 0.32f, P::Hex(0x6E4A5E));
            p.Circle(c - r * 0.3f, c - r * 0.3f, r * 0.12f, P::Hex(0xFFFFFF, 0.5f));
            break;
        case Topping::Pepper:
            // Only the ring is painted. The middle stays empty, so whatever the piece is stamped
            // on shows through it.
            p.Ring(c, c, r, r * 0.28f + line, P::Hex(kInk));
            p.Ring(c, c, r - line * 0.5f, r * 0.28f, P::Hex(0x3FA33A));
            break;
        case Topping::Onion:
            p.Ring(c, c, r, r * 0.2f + line, P::Hex(0x8E5A8E));
            p.Ring(c, c, r - line * 0.5f, r * 0.2f, P::Hex(0xE2B8E2));
            p.Ring(c, c, r * 0.55f, r * 0.15f, P::Hex(0xE2B8E2));
            break;
        case Topping::Basil:
            p.Ellipse(c, c, r * 0.55f + line, r + line, P::Hex(kInk));
            p.Ellipse(c, c, r * 0.55f, r, P::Hex(0x3F9A3A));
            p.Line(c, c - r * 0.8f, c, c + r * 0.8f, line, P::Hex(0x2A6A28));
            break;
        case Topping::Ham:
            Box(p, c - r, c - r * 0.7f, c + r, c + r * 0.7f, r * 0.3f, 0xF29A9A, line);
            p.Line(c - r * 0.6f, c - r * 0.2f, c + r * 0.5f, c + r * 0.3f, line, P::Hex(0xFFD0D0));
            break;
        case Topping::Pineapple:
            p.Polygon({{c - r, c + r * 0.7f}, {c + r, c + r * 0.7f}, {c, c - r}}, P::Hex(kInk));
            p.Polygon({{c - r * 0.75f, c + r * 0.55f}, {c + r * 0.75f, c + r * 0.55f}, {c, c - r * 0.72f}},
                      P::Hex(0xFFD84A));
            break;
        case Topping::Tomato:
            Disc(p, c, c, r, 0xE8412E, line);
            p.Circle(c, c, r * 0.8f, P::Hex(0xFF7A5C));
            for (int i = 0; i < 5; ++i) {
                // 1.2566 is a fifth of a full turn, so the walls are spaced evenly. The added 0.6
                // is close to half a step (0.628) and puts them between the seeds, which use the
                // same step without it.
                const float a = static_cast<float>(i) * 1.2566f + 0.6f;
                p.Line(c, c, c + std::cos(a) * r * 0.75f, c + std::sin(a) * r * 0.75f, r * 0.1f, P::Hex(0xE8412E));
            }
            for (int i = 0; i < 5; ++i) {
                const float a = static_cast<float>(i) * 1.2566f;
                p.Ellipse(c + std::cos(a) * r * 0.45f, c + std::sin(a) * r * 0.45f, r * 0.12f, r * 0.08f,
                          P::Hex(0xFFE08A));
            }
            // The core is painted last to cover the point where the five walls meet.
            p.Circle(c, c, r * 0.16f, P::Hex(0xC8302A));
            break;
        case Topping::Cheese:
            p.Polygon({{c - r, c + r * 0.6f}, {c + r, c + r * 0.6f}, {c + r * 0.7f, c - r * 0.6f}}, P::Hex(kInk));
            p.Polygon({{c - r * 0.78f, c + r * 0.45f}, {c + r * 0.8f, c + r * 0.45f}, {c + r * 0.58f, c - r * 0.4f}},
                      P::Hex(0xFFD54A));
            p.Circle(c + r * 0.2f, c + r * 0.15f, r * 0.12f, P::Hex(0xE0A526));
            break;
    }
    return out;
}

Bitmap PropArt::ToppingScatter(Topping topping, int size) {
    Bitmap out(size, size);
    // Whole-number arithmetic, rounded down: a size of 90 gives 4050 / 100 = 40 pixels.
    const int piece = size * 45 / 100;
    // The piece is painted once and stamped three times, since the copies are identical.
    const Bitmap one = ToppingPiece(topping, piece);
    const float spots[][2] = {{0.05f, 0.1f}, {0.5f, 0.02f}, {0.3f, 0.5f}};
    for (const auto& spot : spots) {
        // Each spot is the upper left corner of a stamp as a fraction of the size. The furthest is
        // 0.5 and a piece takes at most 0.45, so the stamps end by 0.95 and the bounds test below
        // only matters if these numbers grow.
        const int ox = static_cast<int>(spot[0] * static_cast<float>(size)),
                  oy = static_cast<int>(spot[1] * static_cast<float>(size));
        // Blends with Over instead of copying, because the third stamp overlaps the corner of the
        // first and its empty pixels would otherwise erase what lies there.
        for (int y = 0; y < piece; ++y)
            for (int x = 0; x < piece; ++x)
                if (ox + x < size && oy + y < size)
                    out.Set(ox + x, oy + y, Bitmap::Over(one.At(x, y), out.At(ox + x, oy + y)));
    }
    return out;
}

Bitmap PropArt::ToppingBowl(Topping topping, int size) {
    Bitmap out(size, size);
    P p(out);
    const float s = static_cast<float>(size);
    // The bowl's rim seen from a little above, the topping heaped inside, the body below.
    p.Ellipse(s * 0.5f, s * 0.86f, s * 0.36f, s * 0.06f, P::Hex(0x000000, 0.2f));
    p.Polygon({{s * 0.06f, s * 0.48f}, {s * 0.94f, s * 0.48f}, {s * 0.76f, s * 0.84f}, {s * 0.24f, s * 0.84f}},
              P::Hex(kInk));
    p.Polygon({{s * 0.1f, s * 0.5f}, {s * 0.9f, s * 0.5f}, {s * 0.74f, s * 0.81f}, {s * 0.26f, s * 0.81f}},
              P::Hex(0x5B9BD5));
    p.Rect(s * 0.18f, s * 0.6f, s * 0.82f, s * 0.64f, P::Hex(0xFFFFFF, 0.5f));
    // The rim follows the body and covers its straight upper edge, which turns the flat shape into
    // a round bowl.
    p.Ellipse(s * 0.5f, s * 0.48f, s * 0.44f + 2.5f, s * 0.12f + 2.5f, P::Hex(kInk));
    p.Ellipse(s * 0.5f, s * 0.48f, s * 0.44f, s * 0.12f, P::Hex(0x7FB6E6));
    const int piece = size * 30 / 100;
    const Bitmap one = ToppingPiece(topping, piece);
    // The first three pieces lie lowest, and the last two are stamped over them to build the heap.
    // The lowest end at 0.3 + 0.3 = 0.6 of the size, just where the front of the rim ends (0.48 +
    // 0.12), so none hangs over the bowl's side.
    const float heap[][2] = {{0.14f, 0.3f}, {0.36f, 0.24f}, {0.56f, 0.3f}, {0.25f, 0.16f}, {0.46f, 0.1f}};
    for (const auto& h : heap) {
        const int ox = static_cast<int>(h[0] * s), oy = static_cast<int>(h[1] * s);
        for (int y = 0; y < piece; ++y)
            for (int x = 0; x < piece; ++x)
                if (ox + x < size && oy + y < size)
                    out.Set(ox + x, oy + y, Bitmap::Over(one.At(x, y), out.At(ox + x, oy + y)));
    }
    return out;
}

// The pizza seen from the side, at a fixed 120 by 24 pixels: every coordinate here is in pixels
// and would have to change along with that size.
Bitmap PropArt::PizzaEdge() {
    Bitmap out(120, 24);
    P p(out);
    p.RoundRect(2, 6, 118, 20, 7, P::Hex(kInk));
    p.RoundRect(4, 8, 116, 18, 5, P::Hex(0xD9913F));
    p.RoundRect(8, 5, 112, 11, 3, P::Hex(kInk));
    p.RoundRect(9, 6, 111, 10, 2, P::Hex(0xFFD66B));
    // Gives five slices, at 18, 40, 62, 84 and 106; the last one ends at 112, level with the end
    // of the cheese's outline.
    for (float x = 18; x < 110; x += 22) p.Ellipse(x, 7, 6, 2.2f, P::Hex(0xB7261E));
    return out;
}

// Paints the empty pill only; no text is written here. An upgrade button is 0.2 units wide and the
// other one 0.3.
Bitmap PropArt::WorldButton(bool upgrade, bool grey) {
    Bitmap out = Make(upgrade ? 0.2f : 0.3f, 0.08f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // Every price the player can pay is green, so grey against green is all there is to learn;
    // the purchase pill is told apart by its width and the price it shows.
    const unsigned fill = grey ? 0x9A9A9A : 0x5CC44A;
    const unsigned edge = grey ? 0x585858 : 0x2A6A20;
    // The shadow reaches 3 pixels lower than the pill painted over it, so it shows only as a strip
    // underneath.
    p.RoundRect(1, 3, w - 1, h - 1, h * 0.45f, P::Hex(0x000000, 0.25f));
    p.RoundRect(1, 1, w - 1, h - 4, h * 0.45f, P::Hex(edge));
    p.RoundRect(4, 4, w - 4, h - 7, h * 0.4f, P::Hex(fill));
    p.RoundRect(8, 6, w - 8, h * 0.42f, h * 0.2f, P::Hex(0xFFFFFF, 0.28f));
    return out;
}

Bitmap PropArt::Splash() {
    // A smooth gradient and faint rays, so a quarter of the pixels of a 540 × 960 screen lose
    // nothing when drawn enlarged; the loading screen's first frame waits for this painting.
    constexpr float kW = 270, kH = 480;
    Bitmap out(static_cast<int>(kW), static_cast<int>(kH));
    P p(out);
    p.VerticalGradient(0, 0, kW, kH, P::Hex(0xFFB347), P::Hex(0xD83A33));
    // Sun rays from where the logo's pizza stands on a 9:16 screen; the backdrop is cropped to
    // cover taller screens, so the rays reach every edge.
    const float cx = kW / 2, cy = kH * 0.21875f, reach = kH * 0.9375f;
    // Sixteen rays, one every sixteenth of a turn (0.3927 radians), each 0.18 wide, so the gaps
    // are slightly wider than the rays. The centre is at (135, 105) and the furthest corner about
    // 399 pixels away, so a reach of 450 runs past every edge.
    for (int i = 0; i < 16; ++i) {
        const float a0 = static_cast<float>(i) * 0.3927f, a1 = a0 + 0.18f;
        p.Polygon({{cx, cy},
                   {cx + std::cos(a0) * reach, cy + std::sin(a0) * reach},
                   {cx + std::cos(a1) * reach, cy + std::sin(a1) * reach}},
                  P::Hex(0xFFFFFF, 0.08f));
    }
    return out;
}

Bitmap PropArt::Logo(GlyphAtlas& glyphs) {
    // Its own picture, apart from the backdrop: the loading screen fits it above the bar on
    // any screen instead of cropping it with the backdrop.
    Bitmap out(500, 620);
    // At 300 pixels wide and starting at x = 100, the pizza is centred in the 500. The text begins
    // at y = 320, below it.
    Bitmap pizza = Pizza(true, 300);
    // A plain copy is enough here, because nothing has been painted under the pizza yet.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) out.Set(100 + x, y, pizza.At(x, y));
    DrawList list;
    DrawText title;
    title.text = "PIZZA\nTOWER";
    title.x = 0, title.y = 320, title.w = 500, title.h = 220, title.size = 96;
    title.color = P::Hex(0xFFF4DC);
    title.shadow = true;
    list.Add(title);
    // Starts as a copy of the title and so keeps its left edge, width, colour and shadow; only the
    // fields set below differ.
    DrawText line = title;
    line.text = "Cook, climb, get rich";
    line.y = 550, line.h = 60, line.size = 32, line.face = FontFace::Regular;
    list.Add(line);
    SoftwareRasterizer r;
    r.Render(list, {}, glyphs, out);
    return out;
}

Bitmap PropArt::Heart(int size) {
    Bitmap out(size, size);
    P p(out);
    const float s = static_cast<float>(size);
    // Two circles and a triangle, scaled by k about a fixed centre, so the second, smaller call
    // leaves the ink showing around it. The triangle's upper corners, 1.9r out and 0.3r down, fall
    // almost exactly on the circles (0.95r + 0.954r), which lets the sides run on without a notch.
    auto heart = [&](float k, unsigned colour) {
        const float r = s * 0.24f * k, cy = s * 0.4f;
        p.Circle(s * 0.5f - r * 0.95f, cy, r, P::Hex(colour));
        p.Circle(s * 0.5f + r * 0.95f, cy, r, P::Hex(colour));
        p.Polygon(
            {{s * 0.5f - r * 1.9f, cy + r * 0.3f}, {s * 0.5f + r * 1.9f, cy + r * 0.3f}, {s * 0.5f, cy + r * 2.6f}},
            P::Hex(colour));
    };
    heart(1.0f, kInk);
    heart(0.82f, 0xE8413A);
    p.Circle(s * 0.36f, s * 0.36f, s * 0.06f, P::Hex(0xFFFFFF, 0.7f));
    return out;
}

Bitmap PropArt::Cloud() {
    Bitmap out = Make(0.4f, 0.2f);
    P p(out);
    const float w = static_cast<float>(out.Width()), h = static_cast<float>(out.Height());
    // The lobes and the base overlap while slightly transparent. Two layers at 0.95 already cover
    // 0.9975, so the overlaps hardly stand out.
    p.Circle(w * 0.3f, h * 0.6f, h * 0.3f, P::Hex(0xFFFFFF, 0.95f));
    p.Circle(w * 0.5f, h * 0.45f, h * 0.38f, P::Hex(0xFFFFFF, 0.95f));
    p.Circle(w * 0.7f, h * 0.6f, h * 0.3f, P::Hex(0xFFFFFF, 0.95f));
    // Fills the space between the outer lobes and gives the cloud a flat base at 0.9h, exactly
    // where those lobes end (0.6h + 0.3h).
    p.Rect(w * 0.3f, h * 0.6f, w * 0.7f, h * 0.9f, P::Hex(0xFFFFFF, 0.95f));
    return out;
}

Bitmap PropArt::CatcherBackground() {
    // In world units (the mini-game scenes have no layout root): the 9:16 view of height 10 at
    // the top, and the fence goes on below it for the taller screens, down to 9:21.
    Bitmap out(324, kBoardBackdropHeight);
    P p(out);
    // `h` is the height of the 9:16 view and `bottom` that of the whole bitmap. The scene is
    // placed by fractions of h, so a change of kBoardBackdropHeight only lengthens the fence.
    const float w = 324, h = 576, bottom = kBoardBackdropHeight;
    p.VerticalGradient(0, 0, w, h * 0.75f, P::Hex(0x5AA9E6), P::Hex(0xCDEBFF));
    const float clouds[][3] = {{0.2f, 0.12f, 1.0f}, {0.75f, 0.22f, 0.8f}, {0.4f, 0.4f, 0.6f}};
    for (const auto& c : clouds) {
        // The third number scales the cloud: its side circles get radii of 14, 11.2 and 8.4
        // pixels.
        const float cx = w * c[0], cy = h * c[1], k = c[2] * 14;
        p.Circle(cx - k * 1.3f, cy, k, P::Hex(0xFFFFFF));
        p.Circle(cx, cy - k * 0.5f, k * 1.3f, P::Hex(0xFFFFFF));
        p.Circle(cx + k * 1.3f, cy, k, P::Hex(0xFFFFFF));
        p.RoundRect(cx - k * 1.3f, cy, cx + k * 1.3f, cy + k, k * 0.5f, P::Hex(0xFFFFFF));
    }
    p.Rect(0, h * 0.75f, w, bottom, P::Hex(0x8E5A33));
    for (float x = 0; x < w; x += 36) p.Rect(x, h * 0.75f, x + 2, bottom, P::Hex(0x6E4227));
    // The rail comes last and covers the upper ends of the plank lines.
    p.Rect(0, h * 0.75f, w, h * 0.77f, P::Hex(0xC99060));
    return out;
}

Bitmap PropArt::CatcherFloor() {
    // The boards the cook stands on, drawn over the falling pizzas: one he misses drops behind
    // them on its way to the line instead of vanishing in the air.
    Bitmap out(324, 300);
    P p(out);
    // Fills the whole bitmap with an opaque colour first, which is what lets the boards hide a
    // pizza behind them.
    p.Rect(0, 0, 324, 300, P::Hex(0x6E4227));
    for (float y = 14; y < 300; y += 26) p.Rect(0, y, 324, y + 2, P::Hex(0x5A3520));
    // A light strip with a dark one under it makes the front edge of the boards; the first gap
    // between boards, at y = 14, stays clear of both.
    p.Rect(0, 0, 324, 6, P::Hex(0xC99060));
    p.Rect(0, 6, 324, 9, P::Hex(0x4A2B18));
    return out;
}

Bitmap PropArt::CatcherLine() {
    Bitmap out(600, 10);
    P p(out);
    // Dashes of 14 pixels with gaps of 10. The step of 24 goes into 600 exactly 25 times, so the
    // line ends on a full gap and copies placed side by side would keep the rhythm.
    for (float x = 0; x < 600; x += 24) p.Rect(x, 3, x + 14, 7, P::Hex(0xFFFFFF, 0.8f));
    return out;
}

Bitmap PropArt::MakerBackground() {
    // The wall and the table's edge of a 9:16 view, then the cloth on down to 9:21.
    Bitmap out(324, kBoardBackdropHeight);
    P p(out);
    const float w = 324, h = 576, bottom = kBoardBackdropHeight;
    // The wall's gradient stops at h, and the cloth, which starts at 0.65h, covers everything from
    // there to the bottom.
    p.VerticalGradient(0, 0, w, h, P::Hex(0xFBEBCB), P::Hex(0xEBD3A8));
    const float s = 27;
    // Rows go on while their top edge is above the bottom, so the last one may run past it. Edges
    // are computed from the row and column number, which gives neighbouring squares exactly the
    // same border; 324 / 27 makes 12 columns.
    for (int row = 0; h * 0.65f + static_cast<float>(row) * s < bottom; ++row)
        for (int col = 0; static_cast<float>(col) * s < w; ++col)
            p.Rect(static_cast<float>(col) * s, h * 0.65f + static_cast<float>(row) * s,
                   static_cast<float>(col + 1) * s, h * 0.65f + static_cast<float>(row + 1) * s,
                   P::Hex((row + col) % 2 ? 0xD83A33 : 0xFFF6EA));
    // The table's edge reaches 0.01h into the cloth and hides the line where the wall ends and the
    // squares begin.
    p.Rect(0, h * 0.62f, w, h * 0.66f, P::Hex(0x8E5A33));
    return out;
}

Bitmap PropArt::IconPicture(Icon icon, int size) {
    Bitmap out(size, size);
    P p(out);
    // As with the toppings, the outline never gets thinner than 1.5 pixels, so small icons keep
    // it.
    const float s = static_cast<float>(size), c = s / 2, line = std::max(1.5f, s * 0.04f);
    switch (icon) {
        case Icon::Chef:
            Disc(p, c, s * 0.6f, s * 0.24f, 0xF4C7A1, line);
            Disc(p, c - s * 0.14f, s * 0.24f, s * 0.13f, 0xFFFFFF, line);
            Disc(p, c + s * 0.14f, s * 0.24f, s * 0.13f, 0xFFFFFF, line);
            Disc(p, c, s * 0.18f, s * 0.16f, 0xFFFFFF, line);
            // The hat's band comes after the face and the puffs because it covers both the top of
            // the face (0.36s) and the lower ends of the side puffs (0.37s).
            Box(p, c - s * 0.2f, s * 0.3f, c + s * 0.2f, s * 0.4f, 2, 0xFFFFFF, line);
            p.Ellipse(c, s * 0.7f, s * 0.12f, s * 0.04f, P::Hex(0x4A2E1E));
            break;
        case Icon::Elevator:
            Box(p, s * 0.2f, s * 0.12f, s * 0.8f, s * 0.88f, s * 0.06f, 0xE0A526, line);
            p.Rect(s * 0.3f, s * 0.22f, s * 0.7f, s * 0.78f, P::Hex(0xFFF1C8));
            p.Polygon({{c, s * 0.28f}, {c + s * 0.12f, s * 0.42f}, {c - s * 0.12f, s * 0.42f}}, P::Hex(kInk));
            p.Polygon({{c, s * 0.72f}, {c + s * 0.12f, s * 0.58f}, {c - s * 0.12f, s * 0.58f}}, P::Hex(kInk));
            break;
        case Icon::Delivery:
            Box(p, s * 0.1f, s * 0.3f, s * 0.62f, s * 0.7f, 3, 0xD83A33, line);
            Box(p, s * 0.62f, s * 0.42f, s * 0.88f, s * 0.7f, 3, 0xF29A9A, line);
            Disc(p, s * 0.28f, s * 0.76f, s * 0.1f, 0x2A2A2A, line);
            Disc(p, s * 0.72f, s * 0.76f, s * 0.1f, 0x2A2A2A, line);
            break;
        case Icon::Speed:
        // Speed and Boost share one lightning bolt and differ only in the colour of the inner
        // shape, yellow or blue.
        case Icon::Boost:
            p.Polygon({{s * 0.58f, s * 0.06f},
                       {s * 0.22f, s * 0.56f},
                       {s * 0.48f, s * 0.56f},
                       {s * 0.4f, s * 0.94f},
                       {s * 0.8f, s * 0.4f},
                       {s * 0.54f, s * 0.4f}},
                      P::Hex(kInk));
            // The inner bolt has its own corners instead of a scaled copy of the outer ones, so a
            // change to one shape has to be made in the other too.
            p.Polygon({{s * 0.55f, s * 0.14f},
                       {s * 0.29f, s * 0.52f},
                       {s * 0.53f, s * 0.52f},
                       {s * 0.45f, s * 0.82f},
                       {s * 0.73f, s * 0.44f},
                       {s * 0.49f, s * 0.44f}},
                      P::Hex(icon == Icon::Boost ? 0x4FC3F7 : 0xFFC42E));
            break;
        case Icon::Capacity:
            CoinStack(p, s * 0.35f, s * 0.8f, 5, s * 0.2f);
            CoinStack(p, s * 0.65f, s * 0.8f, 3, s * 0.2f);
            break;
        case Icon::Clock:
            Disc(p, c, c, s * 0.4f, 0xFFFFFF, line * 1.5f);
            p.Line(c, c, c, s * 0.24f, line * 1.6f, P::Hex(kInk));
            p.Line(c, c, s * 0.7f, s * 0.6f, line * 1.6f, P::Hex(kInk));
            // The pin goes last, over the point where the two hands meet.
            p.Circle(c, c, line * 1.4f, P::Hex(0xD83A33));
            break;
        case Icon::Moon:
            // A crescent: a disc with a second one cut away by the backdrop's dark blue.
            {
                // A crescent: a disc less a second one up and to the right, outlined like the rest.
                const float r = s * 0.4f, ox = c + s * 0.2f, oy = c - s * 0.14f, cut = s * 0.32f;
                // The larger of the two distances is negative only for points inside the first
                // disc and outside the second. At size 100 the icon's centre gives max(-40, 7.6),
                // so it is cut away, while a point 30 to the left gives max(-10, -19.9) and is
                // kept.
                const auto crescent = [=](float x, float y) {
                    return std::max(std::hypot(x - c, y - c) - r, cut - std::hypot(x - ox, y - oy));
                };
                const float pad = r + line * 3;
                // Taking line * 1.5 off the distance moves the edge outwards, 6 pixels at size
                // 100. The pad of r + line * 3 makes the painted box large enough for that.
                p.Shape(c - pad, c - pad, c + pad, c + pad, P::Hex(kInk),
                        [=](float x, float y) { return crescent(x, y) - line * 1.5f; });
                p.Shape(c - pad, c - pad, c + pad, c + pad, P::Hex(0xFFE07A), crescent);
            }
            p.Star(s * 0.74f, s * 0.58f, s * 0.1f, s * 0.045f, P::Hex(0xFFF1A0));
            break;
        case Icon::Ad:
            // A screen with a play mark: an advertisement is watched for it.
            Box(p, s * 0.08f, s * 0.18f, s * 0.92f, s * 0.78f, s * 0.1f, 0xFFFFFF, line * 1.5f);
            p.Polygon({{s * 0.4f, s * 0.32f}, {s * 0.66f, s * 0.48f}, {s * 0.4f, s * 0.64f}}, P::Hex(0xD83A33));
            p.Line(s * 0.34f, s * 0.9f, s * 0.66f, s * 0.9f, line * 2, P::Hex(kInk));
            break;
    }
    return out;
}

// Gives a name without a picture a tile whose colour is worked out from the name alone, so the
// same name looks the same on every run.
Bitmap PropArt::Unknown(std::string_view name, GlyphAtlas& glyphs) {
    // The 32-bit FNV-1a hash, written out because std::hash may give different values in different
    // standard libraries.
    uint32_t hash = 2166136261u;
    // The cast to unsigned char matters for bytes above 127: where char is signed they would be
    // negative, and the hash would differ between platforms.
    for (char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    Bitmap out(128, 64);
    P p(out);
    // The three lowest bytes of the hash supply one colour channel each, mixed with a middle grey;
    // the highest byte is not used.
    const Color colour =
        P::Mix(P::Hex(0x808080),
               {static_cast<float>(hash & 0xFF) / 255.0f, static_cast<float>((hash >> 8) & 0xFF) / 255.0f,
                static_cast<float>((hash >> 16) & 0xFF) / 255.0f, 1},
               0.7f);
    // The magenta frame, 3 pixels wide, is the same for every name, so a tile stands out whatever
    // colour its hash gives.
    p.RoundRect(1, 1, 127, 63, 8, P::Hex(0xFF00FF));
    p.RoundRect(4, 4, 124, 60, 6, colour);
    Text(out, glyphs, std::string(name), 20, 0xFFFFFF);
    return out;
}

}  // namespace pt
