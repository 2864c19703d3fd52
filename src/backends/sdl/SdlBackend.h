// The desktop window (SDL2): runs the engine's frame loop with real time, input, sound and the drawn frame.
#pragma once

#include <string>

#include "backends/sdl/WindowOptions.h"

namespace pt {

class Engine;

class SdlBackend {
public:
    // Opens the window and runs frames until it is closed (or `maxFrames` have run), then
    // ends the scene and saves the store through Engine::Shutdown. Give it an engine with its
    // scenes registered and none loaded: it loads scene 0 once the screen has the window's
    // size and safe area. Returns the process exit code: 0, or 1 (with a log line) when no
    // window could be opened.
    static int Run(Engine& engine, const WindowOptions& options);
    // A player who started the game from a menu sees no standard error: a game refused before
    // its window opens (another copy on the same store, say) shows its one line in a message
    // box too, which stays until it is closed. Also printed to standard error.
    static void ShowRefusal(const std::string& line);
};

}  // namespace pt
