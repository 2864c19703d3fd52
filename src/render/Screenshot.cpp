/*
 * Renders the engine through a GameView, temporary or kept by the caller, and passes the finished
 * bitmap to the PNG writer, whose result is returned.
 */
#include "render/Screenshot.h"

#include "render/GameView.h"
#include "render/PngWriter.h"

namespace pt {

bool Screenshot::Write(Engine& engine, const std::string& path, AdViewer* ads) {
    GameView view;
    if (ads) view.Ads().SetStandIn([ads] { return ads; });
    return Write(engine, view, path);
}

bool Screenshot::Write(Engine& engine, GameView& view, const std::string& path) {
    return PngWriter::Write(view.RenderWithBanner(engine), path);
}

}  // namespace pt
