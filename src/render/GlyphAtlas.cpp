/*
 * Reads two font files and renders glyphs from them on demand with stb_truetype. Load fills a
 * face's slot; Get rasterizes a character at a whole pixel size and caches the bitmap, while
 * Kerning caches pair values separately. Lookups go through FontFor, so either face can stand in
 * for the other, and with no font at all the methods fall back to an empty glyph or simple
 * estimates. Measure combines decoding, kerning and advances into a text width.
 */
#include "render/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace pt {

struct GlyphAtlas::Font {
    std::vector<unsigned char> data;  // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::LoadDefaultFonts() {
    // Both loads run before the results are combined, so a regular font that loads does not keep
    // the bold one from being tried.
    const bool regular = Load(FontFace::Regular, kRegularPath);
    const bool bold = Load(FontFace::Bold, kBoldPath);
    return regular || bold;
}

// The slot is assigned after the file has parsed, so a failed load leaves the face's earlier font
// and the caches as they were.
bool GlyphAtlas::Load(FontFace face, const std::string& path) {
    auto font = std::make_unique<Font>();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::Warn("render", "font " + path + " not found (install fonts-dejavu-core)");
        return false;
    }
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        font->data.insert(font->data.end(), buffer, buffer + n);
    std::fclose(file);
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (font->data.size() < 12 || offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        Log::Warn("render", "font " + path + " could not be read");
        return false;
    }
    stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
    fonts_[face == FontFace::Bold ? 1 : 0] = std::move(font);
    // Glyphs cached for the face before belong to the old font.
    cache_.clear();
    kerning_.clear();
    return true;
}

bool GlyphAtlas::HasFont() const { return fonts_[0] || fonts_[1]; }

GlyphAtlas::Font* GlyphAtlas::FontFor(FontFace face) {
    const int i = face == FontFace::Bold ? 1 : 0;
    if (fonts_[i]) return fonts_[i].get();
    return fonts_[1 - i].get();
}

const Glyph& GlyphAtlas::Get(FontFace face, uint32_t codepoint, float size) {
    Font* font = FontFor(face);
    // Sizes share whole-pixel entries, so 24.4 uses the glyph for 24. The limit of 512 also keeps
    // px inside the key's bits below the codepoint.
    const int px = std::clamp(static_cast<int>(std::lround(size)), 1, 512);
    if (!font) return empty_;
    const uint64_t key = (static_cast<uint64_t>(codepoint) << 20) | (static_cast<uint64_t>(px) << 1) |
                         (face == FontFace::Bold ? 1u : 0u);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;

    int index = stbtt_FindGlyphIndex(&font->info, static_cast<int>(codepoint));
    // Index 0 means the font lacks the character, and a question mark is drawn instead.
    if (index == 0 && codepoint != ' ') index = stbtt_FindGlyphIndex(&font->info, '?');
    const float scale = stbtt_ScaleForPixelHeight(&font->info, static_cast<float>(px));
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, index, scale, scale, &x0, &y0, &x1, &y1);
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.offsetX = x0;
    g.offsetY = y0;
    // A space has an empty box: it keeps its advance but gets no coverage.
    if (g.width > 0 && g.height > 0) {
        g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
        stbtt_MakeGlyphBitmap(&font->info, g.coverage.data(), g.width, g.height, g.width, scale, scale, index);
    }
    return cache_.emplace(key, std::move(g)).first->second;
}

float GlyphAtlas::Kerning(FontFace face, uint32_t left, uint32_t right, float size) {
    Font* font = FontFor(face);
    if (!font) return 0;
    // Every text is laid out again each frame, so each pair's kerning is looked up in the font once.
    const uint64_t key =
        (static_cast<uint64_t>(left) << 22) | (static_cast<uint64_t>(right) << 1) | (face == FontFace::Bold ? 1u : 0u);
    // The stored value is in font units, so one entry serves a pair at every size.
    auto it = kerning_.find(key);
    if (it == kerning_.end())
        it = kerning_
                 .emplace(key,
                          stbtt_GetCodepointKernAdvance(&font->info, static_cast<int>(left), static_cast<int>(right)))
                 .first;
    const float scale = stbtt_ScaleForPixelHeight(&font->info, std::round(std::max(size, 1.0f)));
    return static_cast<float>(it->second) * scale;
}

float GlyphAtlas::Ascent(FontFace face, float size) {
    Font* font = FontFor(face);
    if (!font) return size * 0.8f;
    const float scale = stbtt_ScaleForPixelHeight(&font->info, std::round(std::max(size, 1.0f)));
    return static_cast<float>(font->ascent) * scale;
}

float GlyphAtlas::LineHeight(FontFace face, float size) {
    Font* font = FontFor(face);
    if (!font) return size;
    const float scale = stbtt_ScaleForPixelHeight(&font->info, std::round(std::max(size, 1.0f)));
    return static_cast<float>(font->ascent - font->descent + font->lineGap) * scale;
}

float GlyphAtlas::Measure(FontFace face, std::string_view text, float size) {
    float widest = 0, pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            // Clearing this prevents kerning between the last character of one line and the first
            // of the next.
            previous = 0;
            continue;
        }
        if (previous) pen += Kerning(face, previous, cp, size);
        pen += Get(face, cp, size).advance;
        previous = cp;
    }
    return std::max(widest, pen);
}

// Decodes one UTF-8 character at i, which must be inside text, and moves i past it. The bytes C3
// A9 give 3, then 3 * 64 + 41 = 233.
uint32_t GlyphAtlas::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[k])); };
    const uint32_t b0 = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const size_t at = i + static_cast<size_t>(k);
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) {
            // i stops at the byte that broke the sequence, so that byte is read next as a start of
            // its own. It has still moved forward by at least one, which keeps Measure's loop
            // finite.
            i = at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(at) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace pt
