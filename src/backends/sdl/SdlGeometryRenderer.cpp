/*
 * Keeps SDL textures by id and draws a frame's triangle batches with them. Draw first destroys the
 * released textures, then creates or updates the changed ones through Apply, and only then submits
 * the batches, clipped to the target area. It returns false as soon as a texture or a batch fails,
 * which the window takes as the sign to draw in software from then on.
 */
#include "backends/sdl/SdlGeometryRenderer.h"

#include <algorithm>
#include <cstddef>

namespace pt {

// The vertices go to SDL as they are.
static_assert(sizeof(GeometryVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(GeometryVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(GeometryVertex, u) == offsetof(SDL_Vertex, tex_coord));

SdlGeometryRenderer::~SdlGeometryRenderer() {
    for (auto& [id, texture] : textures_) sdl_.SDL_DestroyTexture(texture);
}

bool SdlGeometryRenderer::Apply(const TextureChange& change) {
    const Bitmap& pixels = *change.pixels;
    // A new id gets a null entry here, and the reference lets the creation below fill it in place.
    SDL_Texture*& texture = textures_[change.id];
    if (change.create) {
        if (texture) sdl_.SDL_DestroyTexture(texture);
        texture = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.Width(),
                                         pixels.Height());
        if (!texture) return false;
        // SDL's software renderer blends straight alpha only, so every renderer gets straight
        // texels and the ordinary blend: the same picture whichever SDL picks.
        sdl_.SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        sdl_.SDL_SetTextureScaleMode(texture, change.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    // An empty row range uploads nothing and still counts as success if the texture exists.
    if (!texture || change.rowEnd <= change.rowBegin) return texture != nullptr;
    const int w = pixels.Width();
    rows_.resize(static_cast<size_t>(w) * static_cast<size_t>(change.rowEnd - change.rowBegin));
    uint32_t* out = rows_.data();
    for (int y = change.rowBegin; y < change.rowEnd; ++y) {
        const Pixel* row = pixels.Row(y);
        for (int x = 0; x < w; ++x) {
            const Pixel p = row[x];
            const uint32_t a = Bitmap::A(p);
            if (a == 0 || a == 255) {
                *out++ = a == 0 ? 0u : p;
                continue;
            }
            // Undoes the alpha premultiplication with rounding: c = 64 at a = 128 gives (64 * 255
            // + 64) / 128 = 128. A channel greater than its alpha is capped at 255.
            const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            *out++ =
                Bitmap::Rgba(static_cast<uint8_t>(straight(Bitmap::R(p))), static_cast<uint8_t>(straight(Bitmap::G(p))),
                             static_cast<uint8_t>(straight(Bitmap::B(p))), static_cast<uint8_t>(a));
        }
    }
    const SDL_Rect rect{0, change.rowBegin, w, change.rowEnd - change.rowBegin};
    return sdl_.SDL_UpdateTexture(texture, &rect, rows_.data(), w * static_cast<int>(sizeof(uint32_t))) == 0;
}

bool SdlGeometryRenderer::Draw(const DrawGeometry& geometry, const SDL_Rect& area, float scaleX, float scaleY) {
    // Released ids go first, so an id both released and created in one frame ends with its new
    // texture.
    for (int id : geometry.released) {
        auto it = textures_.find(id);
        if (it == textures_.end()) continue;
        sdl_.SDL_DestroyTexture(it->second);
        textures_.erase(it);
    }
    for (const TextureChange& change : geometry.changes)
        if (!Apply(change)) return false;
    const SDL_Vertex* vertices = reinterpret_cast<const SDL_Vertex*>(geometry.vertices.data());
    if (area.x != 0 || area.y != 0 || scaleX != 1 || scaleY != 1) {
        placed_.assign(vertices, vertices + geometry.vertices.size());
        // A vertex at x = 100 with scaleX 0.5 and area.x = 40 lands at 90.
        for (SDL_Vertex& v : placed_) {
            v.position.x = static_cast<float>(area.x) + v.position.x * scaleX;
            v.position.y = static_cast<float>(area.y) + v.position.y * scaleY;
        }
        vertices = placed_.data();
    }
    sdl_.SDL_RenderSetClipRect(renderer_, &area);
    // Batches without a texture blend by this draw mode; textured ones use the mode Apply set on
    // the texture.
    sdl_.SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    bool drawn = true;
    for (const GeometryBatch& batch : geometry.batches) {
        SDL_Texture* texture = nullptr;
        if (batch.texture >= 0) {
            auto it = textures_.find(batch.texture);
            if (it == textures_.end()) continue;
            texture = it->second;
        }
        if (sdl_.SDL_RenderGeometry(renderer_, texture, vertices + batch.first, batch.count, nullptr, 0) != 0) {
            drawn = false;
            break;
        }
    }
    // Reached after a failed batch too, so the clip does not cut off what is drawn next.
    sdl_.SDL_RenderSetClipRect(renderer_, nullptr);
    return drawn;
}

}  // namespace pt
