// Text glyphs rasterized from TrueType fonts with stb_truetype, cached by size, the same on every backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/DrawList.h"

namespace pt {

struct Glyph {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;   // from the pen position on the baseline to the bitmap's top-left
    float advance = 0;              // pixels to the next pen position
    std::vector<uint8_t> coverage;  // width × height, 0 to 255, rows from the top
};

class GlyphAtlas {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Loads DejaVu Sans and its bold face from the system's font folder. A missing face is
    // one log line; the bold face stands in for a missing regular one and back, and with
    // neither, texts draw nothing (the game still runs).
    bool LoadDefaultFonts();
    bool Load(FontFace face, const std::string& path);
    bool HasFont() const;

    // Sizes are pixel heights (ascent to descent), rounded to whole pixels for the cache.
    const Glyph& Get(FontFace face, uint32_t codepoint, float size);
    float Kerning(FontFace face, uint32_t left, uint32_t right, float size);
    float Ascent(FontFace face, float size);
    float LineHeight(FontFace face, float size);
    // Width of the widest line of a UTF-8 text.
    float Measure(FontFace face, std::string_view text, float size);

    // Decodes the UTF-8 code point at `i` and moves past it; damaged bytes read as U+FFFD.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    struct Font;
    Font* FontFor(FontFace face);
    std::unique_ptr<Font> fonts_[2];
    std::unordered_map<uint64_t, Glyph> cache_;
    std::unordered_map<uint64_t, int> kerning_;  // font units, by face and pair
    Glyph empty_;
};

}  // namespace pt
