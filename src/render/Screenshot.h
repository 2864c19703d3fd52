// A PNG of the game as the window would show it, drawn without a display.
#pragma once

#include <string>

namespace pt {

class Engine;
class GameView;
class AdViewer;

class Screenshot {
public:
    // Draws the engine's current state at its screen size, with the banner strip under it
    // when a banner is up, as the window shows it, and writes it; false (with a log line)
    // when the file cannot be written. Paints the art afresh: for one picture.
    // `ads` is the advertising stand-in when the engine holds it behind another service, so
    // a showing ad is drawn as its card.
    static bool Write(Engine& engine, const std::string& path, AdViewer* ads = nullptr);
    // The same through a view that is kept (art painted once, walk cycles continuing).
    static bool Write(Engine& engine, GameView& view, const std::string& path);
};

}  // namespace pt
