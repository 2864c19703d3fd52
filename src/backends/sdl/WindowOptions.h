// How the desktop window starts: size, full screen, a simulated notch, and limits for scripted runs.
#pragma once

#include <functional>
#include <string>

namespace pt {

class AdViewer;

struct WindowOptions {
    int width = 540, height = 960;  // window size at start, in screen points
    bool fullscreen = false;
    // Simulates a phone's notch and home bar: the safe area loses the top 5.4 % and the
    // bottom 4.2 % of the screen (the proportions of a 375 × 812 phone).
    bool simulateNotch = false;
    // Above 0: close by itself after this many frames (scripts, smoke tests).
    int maxFrames = 0;
    // When set: the last frame drawn is written here as a PNG on closing.
    std::string screenshotOnExit;
    bool sound = true;
    // Draws every frame with the software rasterizer and uploads its pixels, as the window
    // does by itself when its renderer cannot draw triangles (comparisons, measurements).
    bool softwareDrawing = false;
    // When set: called after each frame with the seconds it took, from reading events to
    // presenting (the pacing delay excluded), for the frame-time measurement.
    std::function<void(double seconds)> onFrameDone;
    // The advertising stand-in, when the engine holds it behind another service; the window
    // shows its full-screen ads as a card and its banner as a strip under the game.
    std::function<AdViewer*()> adStandIn;
    // When set: called between frames (never inside one, so it may restart the game); a text it
    // returns is shown as a short notice at the top of the window.
    std::function<std::string()> betweenFrames;
};

}  // namespace pt
