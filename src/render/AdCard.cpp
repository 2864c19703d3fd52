/*
 * Keeps a small copy of the ad service's state and turns it into a card on screen. Update is the
 * step that feeds the others: it stores which full-screen slot is showing, when it was first seen
 * and whether a banner is available, and the countdown, wording, drawing and input all work from
 * that copy. Draw and HandlePointer both take their rectangles from LayoutFor, so the area that
 * reacts to a press is the button that is painted. Control goes back to the service through Close
 * alone, which reports whether the ad was watched to the end.
 */
#include "render/AdCard.h"

#include <algorithm>
#include <cmath>

#include "platform/AdService.h"
#include "platform/AdViewer.h"
#include "platform/Engine.h"

namespace pt {
namespace {

// Splits 0xRRGGBB into components from 0 to 1: 0xF2C84B gives a red of 0xF2 = 242, or about 0.95.
// The alpha is separate and is not multiplied into the colour here.
Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// The point is measured from the top-left corner with y down, like the layout. All four edges
// count as inside.
bool Inside(float x, float y, float w, float h, Vec2 top) {
    return top.x >= x && top.x <= x + w && top.y >= y && top.y <= y + h;
}

// The "reward" slot pays differently by scene, so the scene index picks its text. A slot not
// listed here gives an empty line, which Draw takes as a sign to leave the reward text out.
std::string RewardLine(const std::string& slot, int scene) {
    if (slot == "rewardBoost") return "Reward: the whole tower works 2.5\u00D7 faster for a while";
    if (slot == "reward2X") return "Reward: double offline earnings";
    if (slot == "reward") return scene == 0 ? "Reward: a gift of gold for your tower" : "Reward: one more try";
    return "";
}

}  // namespace

// A finder that was set replaces the engine's own service completely: if it returns null there is
// no fallback. The callers therefore test the result before using it.
AdViewer* AdCard::Service(Engine& engine) const {
    if (find_) return find_();
    return engine.Ads().StandIn();
}

// With no service, `showing` stays empty and the banner flag false, so a card that was up
// disappears on this call.
void AdCard::Update(Engine& engine) {
    AdViewer* ads = Service(engine);
    std::string showing;
    banner_ = false;
    if (ads) {
        for (const auto& [slot, state] : ads->Status()) {
            // The banner is kept apart from the full-screen slots, so it can never raise the card.
            // Among the other slots the first one found showing wins.
            if (slot == "banner")
                banner_ = state == "loaded" || state == "showing";
            else if (state == "showing" && showing.empty())
                showing = slot;
        }
    }
    // Only a change of slot restarts the countdown; restarting it on every call would keep it from
    // ever running out. Forgetting the press here also means that a finger already down when the
    // card appears cannot close it by being lifted.
    if (showing != slot_) {
        slot_ = showing;
        shownAt_ = engine.UnscaledTime();
        pressedClose_ = false;
    }
}

// Uses unscaled time, so slowing or pausing the game's clock does not hold up the countdown. An ad
// first seen 2 s ago has 3 s left, and from 5 s on the result stays at 0.
double AdCard::SecondsLeft(const Engine& engine) const {
    return std::max(0.0, kCountdownSeconds - (engine.UnscaledTime() - shownAt_).count());
}

AdCard::Layout AdCard::LayoutFor(Vec2 screen) {
    Layout l{};
    l.cardW = screen.x * 0.84f;
    // The height is limited by the screen and by the card's own width, whichever is smaller. On
    // 360 × 640 the card is 302.4 wide; 62 % of the height is 396.8 and 1.4 widths are 423.4, so
    // it becomes 396.8 high.
    l.cardH = std::min(screen.y * 0.62f, l.cardW * 1.4f);
    l.cardX = (screen.x - l.cardW) / 2;
    l.cardY = (screen.y - l.cardH) / 2;
    l.closeW = l.cardW * 0.6f;
    l.closeH = l.cardH * 0.11f;
    l.closeX = l.cardX + (l.cardW - l.closeW) / 2;
    l.closeY = l.cardY + l.cardH - l.closeH - l.cardH * 0.05f;
    return l;
}

bool AdCard::Close(Engine& engine) {
    AdViewer* ads = Service(engine);
    // The Showing test has to come before Rewarded is relied on, because Rewarded is also true for
    // an empty slot.
    if (!ads || !Showing()) return false;
    const bool done = SecondsLeft(engine) <= 0;
    if (!done && !Rewarded()) return false;  // an interstitial waits for its countdown
    // True is passed only for a rewarded ad whose countdown is over. Skipping one early and
    // closing an interstitial both pass false.
    ads->FinishShowing(done && Rewarded());
    // Cleared at once instead of at the next Update, so a second call in the same frame returns
    // false and the game gets its pointer events back.
    slot_.clear();
    return true;
}

bool AdCard::HandlePointer(Engine& engine, const PointerEvent& e) {
    const Vec2 screen = engine.ScreenSize();
    // Pointer positions count y upwards from the bottom of the screen, while the layout counts it
    // down from the top.
    const Vec2 top{e.position.x, screen.y - e.position.y};
    const Layout l = LayoutFor(screen);
    if (Showing() && !drawn_) return true;
    if (Showing()) {
        const bool onClose = Inside(l.closeX, l.closeY, l.closeW, l.closeH, top);
        // A press counts only when it both starts and ends on the button. Sliding onto it, or off
        // it before lifting, does nothing.
        if (e.kind == PointerEvent::Kind::Down) pressedClose_ = onClose;
        if (e.kind == PointerEvent::Kind::Up) {
            if (pressedClose_ && onClose) Close(engine);
            pressedClose_ = false;
        }
        return true;
    }
    return false;
}

void AdCard::DrawBanner(float width, DrawList& out) const {
    const float h = BannerHeight(width);
    out.Add(DrawRect{0, 0, width, h, Hex(0xFFFFFF)});
    out.Add(DrawRect{0, 0, width, 2, Hex(0xD0D0D0)});
    DrawRect badge{8, h * 0.3f, h * 0.7f, h * 0.4f, Hex(0xF2C84B), 4};
    out.Add(badge);
    DrawText ad;
    ad.text = "Ad";
    ad.x = badge.x, ad.y = badge.y, ad.w = badge.w, ad.h = badge.h, ad.size = badge.h * 0.7f;
    ad.color = Hex(0x3B2A20);
    out.Add(ad);
    DrawText line;
    line.text = "Banner advertisement";
    line.x = badge.x + badge.w + 10, line.y = 0, line.w = width - line.x - 10, line.h = h;
    line.size = h * 0.32f;
    line.color = Hex(0x555555);
    line.align = TextAlign::Left;
    line.face = FontFace::Regular;
    out.Add(line);
}

AdCard::Content AdCard::Describe(const Engine& engine) const {
    Content c;
    c.title = "Advertisement";
    c.body = Rewarded() ? "A rewarded advertisement" : "A short break from the kitchen";
    c.reward = RewardLine(slot_, engine.ActiveScene());
    const double left = SecondsLeft(engine);
    // Rounded up, so the number reaches zero only when the time is really over: with 2.1 s left it
    // reads 3, and the progress is 1 - 2.1 / 5 = 0.58.
    const std::string whole = std::to_string(static_cast<int>(std::ceil(left)));
    c.count = left > 0 ? whole : "\u2713";
    c.progress = static_cast<float>(1 - left / kCountdownSeconds);
    if (left <= 0) {
        c.kind = Content::Button::Close;
        c.button = Rewarded() ? "Collect \u00D7" : "Close \u00D7";
    } else if (Rewarded()) {
        c.kind = Content::Button::Skip;
        c.button = "Skip (no reward)";
    } else {
        // `kind` keeps its default, Wait, in this branch.
        c.button = "Close in " + whole + " s";
    }
    return c;
}

void AdCard::Draw(Engine& engine, DrawList& out) const {
    const Vec2 screen = engine.ScreenSize();
    const Layout l = LayoutFor(screen);
    if (!Showing() || !drawn_) return;
    const Content c = Describe(engine);

    out.Add(DrawRect{0, 0, screen.x, screen.y, Hex(0x000000, 0.82f)});
    out.Add(DrawRect{l.cardX, l.cardY, l.cardW, l.cardH, Hex(0xFFF4DC), l.cardW * 0.05f});
    DrawRect header{l.cardX, l.cardY, l.cardW, l.cardH * 0.16f, Hex(0xD83A33), l.cardW * 0.05f};
    out.Add(header);
    // A square strip over the lower part of the header, from 10 % to 16 % of the card's height,
    // hides its rounded bottom corners so that only the top ones show.
    out.Add(DrawRect{l.cardX, l.cardY + l.cardH * 0.1f, l.cardW, l.cardH * 0.06f, Hex(0xD83A33)});
    DrawText title;
    title.text = c.title;
    title.x = l.cardX, title.y = l.cardY, title.w = l.cardW, title.h = l.cardH * 0.16f;
    title.size = l.cardH * 0.07f;
    title.color = Hex(0xFFFFFF);
    title.shadow = true;
    out.Add(title);

    DrawText body;
    body.text = c.body;
    body.x = l.cardX + l.cardW * 0.06f, body.y = l.cardY + l.cardH * 0.2f, body.w = l.cardW * 0.88f;
    body.h = l.cardH * 0.1f;
    body.size = l.cardH * 0.045f;
    body.color = Hex(0x3B2A20);
    body.face = FontFace::Regular;
    out.Add(body);
    if (!c.reward.empty()) {
        DrawText pays = body;
        pays.text = c.reward;
        pays.y = l.cardY + l.cardH * 0.3f;
        pays.h = l.cardH * 0.14f;
        pays.face = FontFace::Bold;
        pays.color = Hex(0x2A6A20);
        out.Add(pays);
    }

    const bool over = c.kind == Content::Button::Close;
    // The countdown in a ring, its arc shown as a bar under it.
    const float cx = l.cardX + l.cardW / 2, cy = l.cardY + l.cardH * 0.6f, r = l.cardH * 0.12f;
    // A square whose corner radius is half its side comes out as a disc. The smaller disc on top
    // leaves a dark ring 0.15 r wide.
    out.Add(DrawRect{cx - r, cy - r, 2 * r, 2 * r, Hex(0x3B2A20), r});
    out.Add(DrawRect{cx - r * 0.85f, cy - r * 0.85f, 1.7f * r, 1.7f * r, Hex(over ? 0x5CC44A : 0xFFC42E), r * 0.85f});
    DrawText count;
    count.text = c.count;
    count.x = cx - r, count.y = cy - r, count.w = 2 * r, count.h = 2 * r, count.size = r * 1.1f;
    count.color = Hex(0x3B2A20);
    out.Add(count);
    const float barW = l.cardW * 0.6f;
    out.Add(DrawRect{cx - barW / 2, cy + r * 1.3f, barW, 6, Hex(0xD9C7A8), 3});
    out.Add(DrawRect{cx - barW / 2, cy + r * 1.3f, barW * c.progress, 6, Hex(0xD83A33), 3});

    if (c.kind != Content::Button::Wait) {
        const Color fill = over ? Hex(0x5CC44A) : Hex(0xB0B0B0);
        out.Add(DrawRect{l.closeX, l.closeY, l.closeW, l.closeH, Hex(0x3B2A20), l.closeH * 0.3f});
        // The fill is inset by 3 pixels on each side and its radius is reduced by the same 3,
        // which keeps the dark border equally wide around the corners.
        out.Add(DrawRect{l.closeX + 3, l.closeY + 3, l.closeW - 6, l.closeH - 6, fill, l.closeH * 0.3f - 3});
        DrawText label;
        label.text = c.button;
        label.x = l.closeX, label.y = l.closeY, label.w = l.closeW, label.h = l.closeH;
        label.size = l.closeH * 0.45f;
        label.color = Hex(0xFFFFFF);
        label.shadow = true;
        out.Add(label);
    } else {
        DrawText wait;
        wait.text = c.button;
        wait.x = l.closeX, wait.y = l.closeY, wait.w = l.closeW, wait.h = l.closeH;
        wait.size = l.closeH * 0.4f;
        wait.color = Hex(0x8E7A60);
        wait.face = FontFace::Regular;
        out.Add(wait);
    }
}

}  // namespace pt
