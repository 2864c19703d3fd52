// Draws a frame's triangles with an SDL_Renderer: the game's textures kept on the device, sent once.
#pragma once

#include <unordered_map>
#include <vector>

#include "backends/sdl/SdlLibrary.h"
#include "render/DrawGeometry.h"

namespace pt {

class SdlGeometryRenderer {
public:
    SdlGeometryRenderer(const SdlLibrary& sdl, SDL_Renderer* renderer) : sdl_(sdl), renderer_(renderer) {}
    ~SdlGeometryRenderer();
    SdlGeometryRenderer(const SdlGeometryRenderer&) = delete;
    SdlGeometryRenderer& operator=(const SdlGeometryRenderer&) = delete;

    // Applies the texture changes, then draws the batches into `area` of the renderer's
    // target, the geometry's pixels scaled to the area. False when the renderer cannot (no
    // geometry support, a texture it would not make): the caller then shows the software
    // rasterizer's pixels instead.
    bool Draw(const DrawGeometry& geometry, const SDL_Rect& area, float scaleX, float scaleY);

private:
    bool Apply(const TextureChange& change);

    const SdlLibrary& sdl_;
    SDL_Renderer* renderer_;
    std::unordered_map<int, SDL_Texture*> textures_;
    std::vector<uint32_t> rows_;
    std::vector<SDL_Vertex> placed_;
};

}  // namespace pt
