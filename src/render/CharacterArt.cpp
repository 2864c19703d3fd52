/*
 * Builds each figure from simple shapes painted back to front: shadow, far arm and legs, torso,
 * head, hat, then the near arm with whatever it holds. There is no depth sorting, so the order of
 * the calls decides what covers what. Paint first turns the pose and frame into a few shared
 * heights and a swing, and the body parts are placed relative to those, so they move together. The
 * helpers above it draw the outlined shapes and the carried things.
 */
#include "render/CharacterArt.h"

#include <cmath>
#include <numbers>

#include "render/PixelPainter.h"
#include "render/ProceduralArt.h"

namespace pt {
namespace {

using P = PixelPainter;
constexpr unsigned kInk = 0x3B2A20;
// Added on each side of a shape, so an outlined shape reaches 2.2 pixels beyond the size it is
// given.
constexpr float kLine = 2.2f;  // outline width

struct Look {
    unsigned jacket, trousers, hat, skin, accent;
};

// Takes four fifths of each channel, rounded down: 0xD8 = 216 becomes 172. Each channel is masked
// out before it is multiplied, so none spills into its neighbour.
unsigned Darker(unsigned rgb) {
    const auto part = [rgb](int shift) { return ((rgb >> shift) & 0xFFu) * 4 / 5; };
    return part(16) << 16 | part(8) << 8 | part(0);
}

// The ink shape is painted first and slightly larger, and the fill over it leaves the rim visible.
// The rim also covers whatever was painted there before, which separates overlapping parts.
void OutlinedCircle(P& p, float x, float y, float r, unsigned fill) {
    p.Circle(x, y, r + kLine, P::Hex(kInk));
    p.Circle(x, y, r, P::Hex(fill));
}

// `w` is the full thickness, so the outline is added twice: a limb of 8 lies on an ink line of
// 12.4.
void OutlinedLimb(P& p, float x0, float y0, float x1, float y1, float w, unsigned fill) {
    p.Line(x0, y0, x1, y1, w + 2 * kLine, P::Hex(kInk));
    p.Line(x0, y0, x1, y1, w, P::Hex(fill));
}

// The corner radius grows with the box, which keeps the rim equally thick around the corners.
void OutlinedBox(P& p, float x0, float y0, float x1, float y1, float r, unsigned fill) {
    p.RoundRect(x0 - kLine, y0 - kLine, x1 + kLine, y1 + kLine, r + kLine, P::Hex(kInk));
    p.RoundRect(x0, y0, x1, y1, r, P::Hex(fill));
}

void Pizza(P& p, float cx, float cy, float r) {
    // Seen from the side, a little from above: plate, crust, sauce and cheese, a wisp of steam.
    p.Ellipse(cx, cy + 3, r + 4 + kLine, 4 + kLine, P::Hex(kInk));
    p.Ellipse(cx, cy + 3, r + 4, 4, P::Hex(0xE8E8EE));
    p.Ellipse(cx, cy, r + kLine, 5 + kLine, P::Hex(kInk));
    p.Ellipse(cx, cy, r, 5, P::Hex(0xD9913F));
    p.Ellipse(cx, cy - 1, r - 3, 3.2f, P::Hex(0xFFD66B));
    p.Circle(cx - r * 0.4f, cy - 1, 2.2f, P::Hex(0xB7261E));
    p.Circle(cx + r * 0.3f, cy - 1.5f, 2.2f, P::Hex(0xB7261E));
    p.Line(cx - 4, cy - 8, cx - 6, cy - 18, 2, P::Hex(0xFFFFFF, 0.6f));
    p.Line(cx + 4, cy - 8, cx + 6, cy - 17, 2, P::Hex(0xFFFFFF, 0.6f));
}

// `cx`, `cy` is the centre of the round body; the neck and the loose coins rise above it. The
// coins come last so that they lie over the neck.
void GoldSack(P& p, float cx, float cy) {
    p.Circle(cx, cy, 13 + kLine, P::Hex(kInk));
    p.Circle(cx, cy, 13, P::Hex(0xC9A46A));
    p.Polygon({{cx - 6, cy - 12}, {cx + 6, cy - 12}, {cx + 9, cy - 20}, {cx - 9, cy - 20}}, P::Hex(0xB08A52));
    p.Rect(cx - 7, cy - 14, cx + 7, cy - 11, P::Hex(0x7A5A2A));
    OutlinedCircle(p, cx, cy + 2, 6, 0xF5C542);
    p.Circle(cx - 1.5f, cy + 0.5f, 2, P::Hex(0xFFF1A0));
    OutlinedCircle(p, cx - 6, cy - 19, 3.5f, 0xF5C542);
    OutlinedCircle(p, cx + 4, cy - 21, 3.5f, 0xF5C542);
}

void Tray(P& p, float cx, float cy) {
    p.RoundRect(cx - 24 - kLine, cy - 3 - kLine, cx + 24 + kLine, cy + 3 + kLine, 3, P::Hex(kInk));
    p.RoundRect(cx - 24, cy - 3, cx + 24, cy + 3, 2, P::Hex(0xBFC4CC));
}

}  // namespace

// `frame` may run on past the end of a cycle, as it is wrapped below, but it must not be negative:
// the remainder keeps the sign and is used as an array index for the cooking pose.
Bitmap CharacterArt::Paint(Kind kind, Pose pose, int frame) {
    Bitmap out(kind == Kind::CatcherCook ? kCatcherWidth : kWidth, kHeight);
    P p(out);
    const Look look = kind == Kind::DeliveryMan ? Look{0xD8413A, 0x2F4C8C, 0xD8413A, 0xE9B48C, 0xFFFFFF}
                                                : Look{0xFAFAF7, 0x3A3F55, 0xFFFFFF, 0xF4C7A1, 0xD83A33};
    const bool walking = pose == Pose::Walk || pose == Pose::Carry;
    // Four frames make a full turn in quarter steps, so the swing runs 0, 8, 0, -8. The bob runs
    // -2.5, 0, -2.5, 0: y points down, so the body is highest when the legs pass each other and
    // lowest at full stride.
    const float phase = walking ? static_cast<float>(frame % kWalkFrames) * std::numbers::pi_v<float> / 2 : 0;
    const float swing = walking ? std::sin(phase) * 8 : 0;
    const float bob = walking ? -std::fabs(std::cos(phase)) * 2.5f : 0;
    const float feet = kHeight - 4.0f;
    // Measured up from the soles at 136, which puts the hip at 110, the shoulder at 84 and the
    // head's centre at 66 when standing. The bob is in all three but not in `feet`, so the shoes
    // stay on the floor while the body moves.
    const float hip = feet - 26 + bob, shoulder = feet - 52 + bob, headY = feet - 70 + bob;
    const float cx = kind == Kind::CatcherCook ? 76.0f : kWidth / 2.0f;

    // Shadow on the floor.
    p.Ellipse(cx, feet + 1, 20, 3.5f, P::Hex(0x000000, 0.18f));

    // In these poses the arms are painted later, in front of the body, so the hanging far arm is
    // left out.
    const bool armsUp = pose == Pose::Cook || kind == Kind::CatcherCook;
    const bool carrying = pose == Pose::Carry || pose == Pose::CarryIdle;
    // Back arm, back leg, front leg.
    if (!carrying && !armsUp)
        OutlinedLimb(p, cx + 3, shoulder + 4, cx + 3 + swing, shoulder + 22, 8, Darker(look.jacket));
    // `s` is how far the foot is moved forward, to the left. `shade` is only compared with 1 to
    // choose the darker trousers; its value does not scale the colour.
    auto leg = [&](float s, float shade) {
        OutlinedLimb(p, cx, hip, cx - s, feet - 5, 10, shade < 1 ? Darker(look.trousers) : look.trousers);
        const float fx = cx - s - 3;
        p.Ellipse(fx, feet - 2, 9 + kLine, 4.5f + kLine, P::Hex(kInk));
        p.Ellipse(fx, feet - 2, 9, 4.5f, P::Hex(0x2A2220));
    };
    // The far leg goes first and darker, with the opposite swing, so the near leg covers it where
    // they cross.
    leg(-swing, 0.8f);
    leg(swing, 1.0f);

    // Body.
    OutlinedBox(p, cx - 15, shoulder - 4, cx + 15, hip + 4, 9, look.jacket);
    if (kind == Kind::DeliveryMan) {
        p.RoundRect(cx - 15, hip - 2, cx + 15, hip + 4, 3, P::Hex(0x3B2A20));  // belt
        OutlinedCircle(p, cx - 4, shoulder + 10, 5, 0xFFFFFF);
        p.Circle(cx - 4, shoulder + 10, 2.5f, P::Hex(0xD8413A));
    } else {
        p.Circle(cx - 8, shoulder + 6, 2, P::Hex(0x9A9A9A));
        p.Circle(cx - 8, shoulder + 16, 2, P::Hex(0x9A9A9A));
        p.Polygon({{cx - 10, shoulder - 4}, {cx + 6, shoulder - 4}, {cx - 4, shoulder + 6}}, P::Hex(look.accent));
        p.RoundRect(cx - 13, hip - 12, cx + 13, hip + 4, 4, P::Hex(0xF0EEE8));  // apron
    }

    // Head: face to the left, ear to the right.
    OutlinedCircle(p, cx + 2, headY, 17, look.skin);
    // Painted after the head so that its rim shows as a line on the skin.
    OutlinedCircle(p, cx + 12, headY + 2, 4, look.skin);
    p.Circle(cx - 15, headY + 3, 4.5f, P::Hex(0xEBA982));  // nose
    p.Circle(cx - 7, headY - 3, 2.6f, P::Hex(0x1E1A18));   // eye
    p.Circle(cx - 7.8f, headY - 3.8f, 0.9f, P::Hex(0xFFFFFF));
    p.Circle(cx - 3, headY + 6, 4, P::Hex(0xFF8A8A, 0.45f));  // cheek
    if (kind != Kind::DeliveryMan) {
        p.Ellipse(cx - 11, headY + 8, 7, 3, P::Hex(0x4A2E1E));    // moustache
        p.Ellipse(cx - 7, headY - 9, 5, 1.5f, P::Hex(0x4A2E1E));  // brow
    } else {
        p.Line(cx - 12, headY + 9, cx - 7, headY + 10, 1.6f, P::Hex(0x7A3A2A));  // smile
    }

    // Hat.
    if (kind == Kind::DeliveryMan) {
        p.Ellipse(cx + 2, headY - 11, 17 + kLine, 10 + kLine, P::Hex(kInk));
        p.Ellipse(cx + 2, headY - 11, 17, 10, P::Hex(look.hat));
        p.Rect(cx - 16, headY - 11, cx + 20, headY - 4, P::Hex(look.skin));
        OutlinedBox(p, cx - 26, headY - 9, cx - 6, headY - 5, 2, 0xB7322C);  // the bill, forward
        // The band has the bill's colour and comes after it, which hides part of the ink rim where
        // the two join.
        p.Rect(cx - 15, headY - 10, cx + 19, headY - 6, P::Hex(0xB7322C));
        p.Circle(cx + 2, headY - 17, 3, P::Hex(0xFFFFFF));
    } else {
        const float band = headY - 15;
        OutlinedCircle(p, cx - 6, band - 14, 9, look.hat);
        OutlinedCircle(p, cx + 10, band - 14, 9, look.hat);
        OutlinedCircle(p, cx + 2, band - 20, 11, look.hat);
        OutlinedBox(p, cx - 12, band - 10, cx + 16, band + 4, 3, look.hat);
        // The three puffs are filled again without a rim. This wipes out the ink lines that ran
        // across the inside of the hat and leaves the outline around the whole.
        p.Circle(cx - 6, band - 14, 9, P::Hex(look.hat));
        p.Circle(cx + 10, band - 14, 9, P::Hex(look.hat));
        p.Circle(cx + 2, band - 20, 11, P::Hex(look.hat));
        p.Rect(cx - 12, band - 4, cx + 16, band + 4, P::Hex(0xEDEDE8));
    }

    // Front arm and what the hands hold.
    if (pose == Pose::Cook) {
        // Tossing dough: the disc rises and falls over the raised hands.
        const int f = frame % kCookFrames;
        // Indexed by the frame and multiplied by 1.6 below, so the dough rises 0, 16, 25.6 and
        // 12.8 pixels above its resting place.
        const float heights[kCookFrames] = {0, 10, 16, 8};
        // The hands sink by 4 pixels in the frame where the dough lands on them. `handY` also sets
        // the height of the dough, so the two stay in contact.
        const float handY = shoulder - 20 + (f == 0 ? 4.0f : 0.0f);
        OutlinedLimb(p, cx - 4, shoulder + 2, cx - 18, handY, 8, look.jacket);
        OutlinedLimb(p, cx + 6, shoulder + 2, cx - 6, handY - 2, 8, look.jacket);
        OutlinedCircle(p, cx - 18, handY, 4.5f, look.skin);
        OutlinedCircle(p, cx - 6, handY - 2, 4.5f, look.skin);
        const float dy = handY - 8 - heights[f] * 1.6f;
        // The disc is seen slightly fuller at the top of the toss, with a half-height of 5 instead
        // of 4.
        const float squash = f == 2 ? 1.0f : 0.8f;
        p.Ellipse(cx - 12, dy, 17 + kLine, 5 * squash + kLine, P::Hex(kInk));
        p.Ellipse(cx - 12, dy, 17, 5 * squash, P::Hex(0xF6E3B4));
        p.Ellipse(cx - 14, dy - 1, 9, 2, P::Hex(0xFFF6DA));
        if (f == 2)
            for (int i = 0; i < 3; ++i)
                p.Circle(cx - 28 + static_cast<float>(i) * 14, dy + 10 + static_cast<float>(i % 2) * 4, 2.2f,
                         P::Hex(0xFFFFFF, 0.8f));
    } else if (kind == Kind::CatcherCook) {
        // The catcher holds his tray out in front at chest height, where the falling pizzas stack.
        const float trayX = kCatcherTrayX, trayY = kCatcherTrayY;
        // The tray stays at its fixed place in the picture, and the arms stretch from the shoulder
        // to reach it. Tray and hands follow the arms, so the tray covers the sleeves and the
        // hands grip its edge. The cooking pose is tested earlier and takes precedence, so the
        // tray is not drawn in it.
        OutlinedLimb(p, cx, shoulder + 4, trayX + 14, trayY + 6, 8, look.jacket);
        OutlinedLimb(p, cx + 6, shoulder + 6, trayX + 22, trayY + 7, 8, Darker(look.jacket));
        Tray(p, trayX, trayY);
        OutlinedCircle(p, trayX + 14, trayY + 6, 4.5f, look.skin);
        OutlinedCircle(p, trayX + 22, trayY + 7, 4.5f, look.skin);
    } else if (carrying) {
        const float handX = cx - 26, handY = shoulder + 12;
        OutlinedLimb(p, cx + 2, shoulder + 4, handX, handY, 8, look.jacket);
        if (kind == Kind::DeliveryMan)
            GoldSack(p, handX - 2, handY - 2);
        else
            Pizza(p, handX - 4, handY - 6, 16);
        // Painted after the load so that the hand lies in front of it.
        OutlinedCircle(p, handX, handY, 4.5f, look.skin);
    } else {
        // Swings against the far arm. At rest the swing is 0 and the arm hangs straight down.
        OutlinedLimb(p, cx - 1, shoulder + 4, cx - 1 - swing, shoulder + 22, 8, look.jacket);
        OutlinedCircle(p, cx - 1 - swing, shoulder + 24, 4.5f, look.skin);
    }
    return out;
}

}  // namespace pt
