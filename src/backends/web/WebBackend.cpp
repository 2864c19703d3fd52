#include "backends/web/WebBackend.h"

#include <algorithm>

#include "platform/Engine.h"
#include "render/AdCard.h"

namespace pt {
namespace {

// As on the desktop: after a stall (a tab in the background) the game goes on where it was
// instead of running fast to catch up.
constexpr double kMaxFrameSeconds = 0.1;

}  // namespace

WebBackend::WebBackend(Engine& engine, std::function<AdViewer*()> adStandIn)
    : engine_(engine), frame_(&empty_), bannerFrame_(&empty_) {
    if (adStandIn) view_.Ads().SetStandIn(std::move(adStandIn));
    // The page shows the full-screen card as HTML over the canvas (web/pizza-tower.js).
    view_.Ads().SetDrawn(false);
}

void WebBackend::Layout(int outputW, int outputH, int insetTop, int insetRight, int insetBottom, int insetLeft) {
    outputW_ = std::max(outputW, 9);
    outputH_ = std::max(outputH, 16);
    insets_[0] = std::max(insetTop, 0);
    insets_[1] = std::max(insetRight, 0);
    insets_[2] = std::max(insetBottom, 0);
    insets_[3] = std::max(insetLeft, 0);
    Relayout();
}

void WebBackend::Relayout() {
    const int ow = outputW_, oh = outputH_;
    box_ = Letterbox::FitAboveBanner(ow, oh, banner_, bannerH_);
    // The part of the game area clear of the notch and the home bar, in the game's pixels
    // from the bottom-left.
    const float scale = static_cast<float>(box_.renderH) / static_cast<float>(box_.h);
    const float left = std::max(0.0f, static_cast<float>(insets_[3] - box_.x)) * scale;
    const float right = std::max(0.0f, static_cast<float>(box_.x + box_.w - (ow - insets_[1]))) * scale;
    const float top = std::max(0.0f, static_cast<float>(insets_[0] - box_.y)) * scale;
    const float bottomEdge = static_cast<float>(box_.y + box_.h + bannerH_);
    const float bottom = std::max(0.0f, bottomEdge - static_cast<float>(oh - insets_[2])) * scale;
    const float w = static_cast<float>(box_.renderW), h = static_cast<float>(box_.renderH);
    const SafeArea safe{left, bottom, std::max(1.0f, w - left - right), std::max(1.0f, h - top - bottom)};
    engine_.SetScreen({w, h}, safe);
}

void WebBackend::Pointer(PointerEvent::Kind kind, float x, float y) {
    pointer_.Route(engine_, view_, box_, kind, x, y);
}

void WebBackend::Wheel(float x, float y, float steps) { view_.HandleWheel(engine_, box_.ToScreen(x, y), steps); }

bool WebBackend::Key(ViewKey key) { return view_.HandleKey(engine_, key); }

void WebBackend::GameKey(pt::Key key, bool down) {
    // Under an ad the game sees no key; the inspector's typing keeps its letters.
    if (down && (view_.Ads().Showing() || view_.GetInspector().Editing())) return;
    engine_.GetInput().SetKey(key, down);
}

void WebBackend::Frame(double seconds) {
    pointer_.Flush(engine_);
    engine_.SetFrameTime(pt::RealSeconds(std::clamp(seconds, 0.0, kMaxFrameSeconds)));
    engine_.RunFrame();
    Draw();
}

void WebBackend::Draw() {
    if (deviceDrawing_) {
        geometry_.Build(view_, engine_);
    } else {
        frame_ = &view_.Render(engine_);
        bannerFrame_ = &view_.RenderBanner();
    }
    // A banner coming or going changes the room the game has, from the next frame on.
    if (view_.Ads().BannerShown() != banner_) {
        banner_ = !banner_;
        Relayout();
    }
}

void WebBackend::DrawSoftware() {
    frame_ = &view_.Render(engine_);
    bannerFrame_ = &view_.RenderBanner();
}

}  // namespace pt
