// The browser page's game loop: layout of the canvas, pointer and keys, frames and the pixels to show.
#pragma once

#include <functional>
#include <vector>

#include "backends/PointerRouter.h"
#include "backends/web/WebGeometry.h"
#include "platform/Input.h"
#include "render/GameView.h"
#include "render/Letterbox.h"

namespace pt {

class Engine;
class AdViewer;

// The JavaScript glue owns the clock of the page (requestAnimationFrame) and the canvas; this
// side does what the desktop window does between them, so both builds behave the same.
class WebBackend {
public:
    WebBackend(Engine& engine, std::function<AdViewer*()> adStandIn);

    // The canvas is `outputW` × `outputH` device pixels; the insets are the phone's notch and
    // home bar in the same pixels. Sets the engine's screen and safe area for the game area.
    void Layout(int outputW, int outputH, int insetTop, int insetRight, int insetBottom, int insetLeft);

    // A pointer event in canvas pixels from the top-left.
    void Pointer(PointerEvent::Kind kind, float x, float y);
    void Wheel(float x, float y, float steps);
    // True when an overlay (the ad card, the inspector) took the key.
    bool Key(ViewKey key);
    // The mini-games' keys, held and let go: Escape (when no overlay took it), the arrows, A, D.
    void GameKey(pt::Key key, bool down);
    void Text(std::string_view text) { view_.HandleText(text); }
    // The page's HTML ad card had its button pressed: closes the card as the desktop's pixel
    // card does when it may be closed (false when not). The service only queues the reward
    // and closed events; the game gets them at the engine's ad pump in the next frame.
    bool PressAdButton() { return view_.Ads().Close(engine_); }

    // Advances the game by one frame of `seconds` (clamped like the desktop's) and draws it.
    void Frame(double seconds);
    // Draws without advancing (a page that only ran driver commands).
    void Draw();
    // On: frames are drawn as geometry for the page's WebGL (Geometry), not as pixels.
    void SetDeviceDrawing(bool on) { deviceDrawing_ = on; }
    const WebGeometry& Geometry() const { return geometry_; }
    // The current state rasterized in software into GameFrame, whichever way frames are drawn
    // (the page compares the two).
    void DrawSoftware();

    const Bitmap& GameFrame() const { return *frame_; }
    const Bitmap& BannerFrame() const { return *bannerFrame_; }
    const Letterbox& Box() const { return box_; }
    int BannerHeight() const { return bannerH_; }
    GameView& View() { return view_; }

private:
    void Relayout();

    Engine& engine_;
    GameView view_;
    Letterbox box_;
    int outputW_ = 1, outputH_ = 1;
    int insets_[4] = {0, 0, 0, 0};  // top, right, bottom, left
    bool banner_ = false;
    int bannerH_ = 0;
    const Bitmap* frame_;
    const Bitmap* bannerFrame_;
    Bitmap empty_;
    PointerRouter pointer_;
    bool deviceDrawing_ = false;
    WebGeometry geometry_;
};

}  // namespace pt
