// One frame described for a backend: pictures, rectangles and texts in drawing order.
#pragma once

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "platform/Color.h"

namespace pt {

// All positions are pixels of the target from its top-left corner, y down.

struct DrawImage {
    int image = -1;      // index into the picture set the list is drawn with
    float x = 0, y = 0;  // top-left of the unrotated destination
    float w = 0, h = 0;
    Color tint{};                        // multiplies the picture
    bool flipX = false;                  // mirrored about its vertical centre line
    float rotation = 0;                  // degrees, counter-clockwise on screen, about the pivot
    float pivotX = 0.5f, pivotY = 0.5f;  // fractions of the destination, from its top-left
    float fill = 1;                      // 0 to 1: only the left part is drawn (bars and timers)
    float tileHeight = 0;                // above 0: the picture is this tall and repeats upwards from the bottom
};

struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
    Color color{};
    float radius = 0;  // rounded corners
    Color bottom{};    // the colour at the bottom edge when `gradient` is set
    bool gradient = false;
};

enum class TextAlign { Left, Center, Right };
enum class FontFace { Regular, Bold };

struct DrawText {
    std::string text;                  // UTF-8; '\n' breaks lines
    float x = 0, y = 0, w = 0, h = 0;  // the box it is fitted and aligned in
    float size = 16;                   // pixel height of the font
    Color color{};
    TextAlign align = TextAlign::Center;
    FontFace face = FontFace::Bold;
    bool shadow = false;      // a dark copy under it, one pixel down and right (scaled by size)
    bool shrinkToFit = true;  // smaller, then wrapped, when it is wider than the box
};

using DrawCommand = std::variant<DrawImage, DrawRect, DrawText>;

// The whole pixel a position in a list lands on, the same for every renderer. Far outside any
// target it saturates before converting, so huge or NaN positions are safe.
inline int ToPixel(float v) {
    if (!(v > -1e8f)) return -100000000;
    if (v > 1e8f) return 100000000;
    return static_cast<int>(std::lround(v));
}

class DrawList {
public:
    void Clear() { commands_.clear(); }
    void Add(DrawImage c) { commands_.emplace_back(c); }
    void Add(DrawRect c) { commands_.emplace_back(c); }
    void Add(DrawText c) { commands_.emplace_back(std::move(c)); }
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    size_t Size() const { return commands_.size(); }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace pt
