// The advertising stand-in as a player sees it: a full-window card with a countdown, and the banner strip.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "platform/Input.h"
#include "platform/Seconds.h"
#include "platform/Vec.h"
#include "render/DrawList.h"

namespace pt {

class Engine;
class AdViewer;

// Watches the stand-in service: while it shows a full-screen ad the card covers the game
// and takes every pointer event; after five seconds its close button ends the showing
// (a rewarded ad then pays), before that a rewarded ad can only be skipped, unpaid. A
// loaded or shown banner is a strip of its own under the game (DrawBanner), so it never
// hides the game's bottom buttons.
class AdCard {
public:
    static constexpr double kCountdownSeconds = 5.0;  // real time

    // Where the stand-in is when the engine holds it behind another service (the app wraps it
    // to reopen it on restart); by default the engine's own service, if it is the stand-in.
    void SetStandIn(std::function<AdViewer*()> find) { find_ = std::move(find); }

    // What the card says at this moment. The pixel card draws it; the browser shows the same
    // words in an HTML card of its own.
    struct Content {
        std::string title, body;
        std::string reward;  // what watching to the end pays; empty for an interstitial
        std::string count;   // whole seconds left, or a tick once the countdown is over
        float progress = 0;  // 0 to 1, how much of the countdown has passed
        // Wait: the button's place holds `button` as a plain text ("Close in 3 s") and nothing
        // can be pressed; Skip: closes unpaid; Close: the countdown is over.
        enum class Button { Wait, Skip, Close };
        Button kind = Button::Wait;
        std::string button;
    };
    // Meaningful while Showing().
    Content Describe(const Engine& engine) const;

    // Reads the service's state; call once per drawn frame.
    void Update(Engine& engine);
    void Draw(Engine& engine, DrawList& out) const;
    // False when the backend shows the card itself (the browser's HTML card over the canvas):
    // Draw then adds nothing, and pointer events on the game are still held back while a
    // card shows, but nothing here presses its button; the backend calls Close instead.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    // The banner's strip, `width` × BannerHeight(width) pixels.
    void DrawBanner(float width, DrawList& out) const;
    // The standard 320 × 50 banner on a 360-wide phone.
    static float BannerHeight(float width) { return std::round(width * 50.0f / 360.0f); }
    // True when the event belonged to the card (the game does not see it).
    bool HandlePointer(Engine& engine, const PointerEvent& e);
    // Closes the card as its close button would, when it may be closed.
    bool Close(Engine& engine);

    bool Showing() const { return !slot_.empty(); }
    const std::string& Slot() const { return slot_; }
    bool Rewarded() const { return slot_ != "interstitial"; }
    double SecondsLeft(const Engine& engine) const;
    bool BannerShown() const { return banner_; }

    struct Layout {
        float cardX, cardY, cardW, cardH;
        float closeX, closeY, closeW, closeH;  // the close (or skip) button
    };
    static Layout LayoutFor(Vec2 screen);

private:
    AdViewer* Service(Engine& engine) const;
    std::function<AdViewer*()> find_;
    std::string slot_;  // the full-screen ad on screen, empty when none
    RealSeconds shownAt_;
    bool banner_ = false;
    bool pressedClose_ = false;
    bool drawn_ = true;
};

}  // namespace pt
