// The browser's frame as triangles for WebGL: the game and the banner strip, as records the page reads from memory.
#pragma once

#include <cstdint>
#include <vector>

#include "render/DrawGeometry.h"
#include "render/GeometryBuilder.h"

namespace pt {

class Engine;
class GameView;

// The page (web/device-drawing.js) reads each part through Field after a frame and applies its
// texture changes even when it draws nothing of it, so no texture is ever left unsent.
class WebGeometry {
public:
    enum Field : int32_t {
        kVertices,  // address of the GeometryVertex array
        kVertexCount,
        kBatches,  // address of int32 triples: texture, first vertex, vertex count
        kBatchCount,
        kReleased,  // address of int32 texture ids to delete
        kReleasedCount,
        // Address of int32 records: id, pixels, width, height, rowBegin, rowEnd, create, smooth;
        // create 2: a transparent texture with only rows [rowBegin, rowEnd) sent.
        kChanges,
        kChangeCount,
        kTargetWidth,  // the pixels the part is drawn at
        kTargetHeight,
    };
    static constexpr int kGame = 0, kBanner = 1;

    // WebGL samples linearly by the bilinear blend, so it enlarges pictures itself.
    WebGeometry();

    // Composes the view's frame and banner strip and turns both into geometry.
    void Build(GameView& view, Engine& engine);
    int32_t Answer(int part, int field) const;

private:
    struct Part {
        GeometryBuilder builder;
        DrawGeometry geometry;
        std::vector<int32_t> batches, changes;
        int width = 0, height = 0;
    };
    static void Flatten(Part& part);

    Part parts_[2];
};

}  // namespace pt
