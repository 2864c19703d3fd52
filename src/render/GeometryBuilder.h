// Turns a DrawList into triangles and textures for a graphics device (SDL_Renderer, WebGL).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "render/Bitmap.h"
#include "render/DrawGeometry.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/GlyphPages.h"
#include "render/TextPlacement.h"

namespace pt {

// The device draws what the software rasterizer would, within a level or so per channel:
// a picture drawn upright is a texture resampled once to its drawn size (the rasterizer's
// own filter) and copied texel for pixel, a turned one is sampled bilinearly from the picture
// as painted, texts are the atlas's glyphs at the rasterizer's pixel positions, rectangles
// are triangles with their colours at the corners (rounded corners lose only their
// anti-aliased edge). So a frame costs the device's time, not the CPU's: the CPU builds a
// few thousand vertices and sends a texture only when a picture is first drawn at a size.
class GeometryBuilder {
public:
    // The frame for a target of `width` × `height` pixels into `out` (cleared first). The
    // texture changes point into this builder and into `images` (pictures sent as painted);
    // apply them before the next Build and before the picture set grows (the next Compose
    // may paint), or keep only the pixels' addresses, which a growing set does not move.
    void Build(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs, int width, int height,
               DrawGeometry& out);
    // The device lost its textures (a new renderer, a lost WebGL context): each is sent anew.
    void Forget();
    // Pictures drawn larger than painted go to the device as painted and are sampled
    // bilinearly there instead of resampled first: enlarging, the rasterizer's filter is that
    // same bilinear blend (texel centres on pixel centres, edges clamped), and the full-screen
    // backdrops then cost neither their resampling nor a texture the size of the drawing.
    // For devices whose linear sampling is bilinear (WebGL); off by default.
    void SetDeviceEnlarges(bool on) { deviceEnlarges_ = on; }
    size_t TextureBytes() const { return bytes_ + glyphPages_.Bytes(); }

private:
    struct Texture {
        int id = -1;
        // The resampled copy; a smooth texture is sent from the picture itself (copying a
        // full-screen backdrop cost more than sending it).
        Bitmap pixels;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
        bool sent = false;
        bool smooth = false;
    };
    const Texture* Picture(uint64_t key, const Bitmap& source, int width, int height, bool smooth);
    void Draw(const DrawImage& c, std::span<const Bitmap> images);
    void DrawTurned(const DrawImage& c, int image, const Bitmap& source);
    void Draw(const DrawRect& c);
    void Draw(const DrawText& c, GlyphAtlas& glyphs);
    void Quad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              GeometryVertex color);
    void Clipped(int texture, GeometryVertex a, GeometryVertex b, GeometryVertex e, GeometryVertex d);
    const Glyph& CornerMask(float radius, int size);
    void Triangle(int texture, const GeometryVertex& a, const GeometryVertex& b, const GeometryVertex& c);
    void EndFrame();

    DrawGeometry* out_ = nullptr;
    int width_ = 0, height_ = 0;
    int nextId_ = 0;
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
    std::unordered_map<uint64_t, Texture> textures_;
    GlyphPages glyphPages_;
    std::vector<PlacedGlyph> placed_;
    bool deviceEnlarges_ = false;
    std::unordered_map<uint64_t, std::unique_ptr<Glyph>> cornerMasks_;
};

}  // namespace pt
