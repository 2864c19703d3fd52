// The advertising stand-in as a player sees it: a full-window card with a countdown, and the banner strip.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "platform/Input.h"
#include "platform/Vec.h"
#include "render/DrawList.h"

namespace pt {

class Engine;
class HeadlessAdService;

// Watches the stand-in service: while it shows a full-screen ad the card covers the game
// and takes every pointer event; after five seconds its close button ends the showing
// (a rewarded ad then pays), before that a rewarded ad can only be skipped, unpaid. A
// loaded or shown banner is a strip of its own under the game (DrawBanner), so it never
// hides the game's bottom buttons.
class AdCard {
public:
    static constexpr double kCountdownSeconds = 5.0;

    // Where the stand-in is when the engine holds it behind another service (the app wraps it
    // to reopen it on restart); by default the engine's own service, if it is the stand-in.
    void SetStandIn(std::function<HeadlessAdService*()> find) { find_ = std::move(find); }

    // Reads the service's state; call once per drawn frame.
    void Update(Engine& engine);
    void Draw(Engine& engine, DrawList& out) const;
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
    HeadlessAdService* Service(Engine& engine) const;
    std::function<HeadlessAdService*()> find_;
    std::string slot_;  // the full-screen ad on screen, empty when none
    double shownAt_ = 0;
    bool banner_ = false;
    bool pressedClose_ = false;
};

}  // namespace pt
