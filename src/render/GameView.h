// What a window shows: the scene drawn with the procedural art, the ad card, the inspector and notices, as pixels.
#pragma once

#include <string>
#include <string_view>

#include "platform/Input.h"
#include "platform/Seconds.h"
#include "render/AdCard.h"
#include "render/Bitmap.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/Inspector.h"
#include "render/ProceduralArt.h"
#include "render/SceneDrawer.h"
#include "render/SoftwareRasterizer.h"

namespace pt {

class Engine;

// Backend-neutral: a backend feeds it pointer events and keys first (the overlays may take
// them), queues the rest to the engine, runs the frame, then shows Render's pixels. The
// desktop window, screenshots and the browser build all draw through here.
class GameView {
public:
    GameView();

    // The engine's current state as a draw list at its screen size, for a backend that draws
    // lists itself (a graphics device); Render rasterizes the same list into pixels.
    const DrawList& Compose(Engine& engine);
    // Draws the engine's current state at its screen size.
    const Bitmap& Render(Engine& engine);
    const DrawList& LastDrawList() const { return list_; }
    // The banner strip that goes under the game, as wide as the game; empty when no banner
    // is loaded. Valid after Compose or Render; `height` is the strip's pixels, 0 when none.
    const DrawList& ComposeBanner(int& height);
    const Bitmap& RenderBanner();
    // Both in one picture: the game with the banner strip under it (screenshots).
    Bitmap RenderWithBanner(Engine& engine);

    // True when an overlay took the event; otherwise the backend gives it to the engine.
    bool HandlePointer(Engine& engine, const PointerEvent& e);
    bool HandleWheel(Engine& engine, Vec2 position, float steps);
    bool HandleKey(Engine& engine, ViewKey key);
    bool HandleText(std::string_view text);
    // F1. The inspector writes fields, so it opens only in a run started with the developer
    // keys; false when it stayed shut for that reason.
    bool ToggleInspector(const Engine& engine);

    // A short notice at the top of the screen ("Sound off"), for two seconds of real time.
    void Notice(Engine& engine, std::string text);

    AdCard& Ads() { return adCard_; }
    Inspector& GetInspector() { return inspector_; }
    ProceduralArt& Art() { return art_; }
    GlyphAtlas& Glyphs() { return glyphs_; }

private:
    // Member order matters: the art paints its signs with the glyphs.
    GlyphAtlas glyphs_;
    bool fontsLoaded_;
    ProceduralArt art_;
    SceneDrawer drawer_;
    SoftwareRasterizer rasterizer_;
    AdCard adCard_;
    Inspector inspector_;
    DrawList list_;
    DrawList bannerList_;
    int composedWidth_ = 1;
    Bitmap frame_;
    Bitmap banner_;
    std::string notice_;
    RealSeconds noticeUntil_;
};

}  // namespace pt
