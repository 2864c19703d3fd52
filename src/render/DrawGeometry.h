// A frame as triangles for a graphics device: vertices, the texture each run of them samples, and texture changes.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Bitmap.h"

namespace pt {

// Laid out as SDL_Vertex is (the desktop hands the array over as it is) and read by the
// browser's WebGL with a 20-byte stride. Positions are target pixels from the top-left, y
// down; the colour is straight (not premultiplied) RGBA and multiplies the texture.
struct GeometryVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// `count` vertices from `first`, three to a triangle, sampling texture `texture` (-1: none,
// the colour alone).
struct GeometryBatch {
    int texture = -1;
    int first = 0;
    int count = 0;
};

// A texture to create (first time its id is seen) or to update, rows [rowBegin, rowEnd) of
// `pixels` (premultiplied RGBA, as every Bitmap). `smooth`: sampled bilinearly (pictures
// drawn turned), otherwise at the nearest texel (everything drawn at its own pixel size).
struct TextureChange {
    int id = -1;
    const Bitmap* pixels = nullptr;
    int rowBegin = 0, rowEnd = 0;
    bool create = false;
    bool smooth = false;
    // On create: every row from here down is transparent (-1 when not known), so a device
    // whose new textures start transparent need send only the rows above it.
    int blankFrom = -1;
};

struct DrawGeometry {
    std::vector<GeometryVertex> vertices;
    std::vector<GeometryBatch> batches;
    // Applied before drawing, in order: released ids first, then the changes. Ids are never
    // reused, so a backend may keep them in a map.
    std::vector<int> released;
    std::vector<TextureChange> changes;

    void Clear() {
        vertices.clear();
        batches.clear();
        released.clear();
        changes.clear();
    }
};

}  // namespace pt
