/*
 * Builds one draw list per frame from the scene, the ad card, the inspector and a timed notice,
 * and rasterizes it into a bitmap kept between frames. Compose makes that list for both kinds of
 * backend and records the frame width, which the banner functions size their strip by, so they run
 * after it. Input goes the other way: the handlers offer an event to the overlays and report
 * whether one took it.
 */
#include "render/GameView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/Engine.h"

namespace pt {

// Members are built in declaration order, so the fonts load before art_ receives the glyphs, and
// art_ exists before drawer_ takes it.
GameView::GameView() : fontsLoaded_(glyphs_.LoadDefaultFonts()), art_(glyphs_), drawer_(art_) {}

const DrawList& GameView::Compose(Engine& engine) {
    const Vec2 screen = engine.ScreenSize();
    composedWidth_ = static_cast<int>(std::lround(std::max(1.0f, screen.x)));
    list_.Clear();
    const RealSeconds now = engine.UnscaledTime();
    drawer_.Draw(engine, list_, now);
    adCard_.Update(engine);
    adCard_.Draw(engine, list_);
    inspector_.Draw(engine, list_);
    if (!notice_.empty() && now < noticeUntil_) {
        const float nh = screen.y * 0.05f, nw = screen.x * 0.5f;
        // The open inspector covers the top 58% of the height, so the notice moves down to 60%,
        // just under it.
        const float y = screen.y * (inspector_.IsOpen() ? 0.6f : 0.12f);
        list_.Add(DrawRect{(screen.x - nw) / 2, y, nw, nh, {0, 0, 0, 0.7f}, nh / 2});
        DrawText t;
        t.text = notice_;
        t.x = (screen.x - nw) / 2, t.y = y, t.w = nw, t.h = nh, t.size = nh * 0.5f;
        list_.Add(t);
    }
    return list_;
}

const Bitmap& GameView::Render(Engine& engine) {
    const Vec2 screen = engine.ScreenSize();
    const int w = static_cast<int>(std::lround(std::max(1.0f, screen.x)));
    const int h = static_cast<int>(std::lround(std::max(1.0f, screen.y)));
    if (frame_.Width() != w || frame_.Height() != h) frame_ = Bitmap(w, h);
    // Composing paints the pictures drawn for the first time, so the set is read after it.
    const DrawList& list = Compose(engine);
    rasterizer_.Render(list, art_.Images(), glyphs_, frame_, Bitmap::Rgba(0, 0, 0));
    return frame_;
}

const DrawList& GameView::ComposeBanner(int& height) {
    bannerList_.Clear();
    height = 0;
    if (!adCard_.BannerShown()) return bannerList_;
    height = static_cast<int>(AdCard::BannerHeight(static_cast<float>(composedWidth_)));
    adCard_.DrawBanner(static_cast<float>(composedWidth_), bannerList_);
    return bannerList_;
}

const Bitmap& GameView::RenderBanner() {
    int h = 0;
    const DrawList& strip = ComposeBanner(h);
    if (h <= 0) {
        // Dropping the last strip keeps RenderWithBanner from appending a banner that is no longer
        // shown.
        banner_ = Bitmap();
        return banner_;
    }
    const int w = composedWidth_;
    if (banner_.Width() != w || banner_.Height() != h) banner_ = Bitmap(w, h);
    rasterizer_.Render(strip, art_.Images(), glyphs_, banner_);
    return banner_;
}

Bitmap GameView::RenderWithBanner(Engine& engine) {
    // Render comes first because its Compose sets the width RenderBanner uses. Equal widths let
    // the pixel blocks be stacked whole: a 540 × 960 game fills 518400 pixels, and the strip
    // starts at that index.
    const Bitmap& game = Render(engine);
    const Bitmap& strip = RenderBanner();
    Bitmap out(game.Width(), game.Height() + strip.Height());
    std::copy(game.Pixels().begin(), game.Pixels().end(), out.Pixels().begin());
    std::copy(strip.Pixels().begin(), strip.Pixels().end(),
              out.Pixels().begin() + static_cast<std::ptrdiff_t>(game.Pixels().size()));
    return out;
}

bool GameView::HandlePointer(Engine& engine, const PointerEvent& e) {
    if (adCard_.HandlePointer(engine, e)) return true;
    return inspector_.HandlePointer(engine, e);
}

bool GameView::HandleWheel(Engine& engine, Vec2 position, float steps) {
    return inspector_.HandleWheel(engine, position, steps);
}

bool GameView::HandleKey(Engine& engine, ViewKey key) {
    // While the ad card shows, Escape belongs to it and does not reach the inspector, whatever
    // Close returns.
    if (key == ViewKey::Escape && adCard_.Showing()) return adCard_.Close(engine);
    return inspector_.HandleKey(engine, key);
}

bool GameView::ToggleInspector(const Engine& engine) {
    if (!engine.DevKeys() && !inspector_.IsOpen()) return false;
    inspector_.Toggle();
    return true;
}

bool GameView::HandleText(std::string_view text) { return inspector_.HandleText(text); }

void GameView::Notice(Engine& engine, std::string text) {
    notice_ = std::move(text);
    // Unscaled time keeps the two seconds independent of the game's time scale; a new notice
    // replaces the old one and restarts the count.
    noticeUntil_ = engine.UnscaledTime() + RealSeconds(2);
}

}  // namespace pt
