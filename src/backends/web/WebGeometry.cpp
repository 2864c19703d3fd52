/*
 * Turns the view's game picture and banner strip into triangles, then into flat int32 records that
 * can be read straight from the module's memory. Build fills both parts, Flatten repacks each
 * part's batches and texture changes, and Answer gives out addresses and counts one field at a
 * time. The addresses point into storage that the next Build may rewrite or move, so they have to
 * be fetched again after each one.
 */
#include "backends/web/WebGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "render/GameView.h"

namespace pt {
namespace {

// The module is 32-bit: an address is an int32 the page reads as an offset into its memory.
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

WebGeometry::WebGeometry() {
    for (Part& part : parts_) part.builder.SetDeviceEnlarges(true);
}

void WebGeometry::Build(GameView& view, Engine& engine) {
    const DrawList& list = view.Compose(engine);
    const Vec2 screen = engine.ScreenSize();
    Part& game = parts_[kGame];
    // Rounded to the nearest whole pixel and never below 1: 539.6 becomes 540, and 0 becomes 1.
    game.width = static_cast<int>(std::lround(std::max(1.0f, screen.x)));
    game.height = static_cast<int>(std::lround(std::max(1.0f, screen.y)));
    game.builder.Build(list, view.Art().Images(), view.Glyphs(), game.width, game.height, game.geometry);
    Flatten(game);

    Part& banner = parts_[kBanner];
    int stripH = 0;
    const DrawList& strip = view.ComposeBanner(stripH);
    banner.width = stripH > 0 ? game.width : 0;
    banner.height = stripH;
    if (stripH > 0)
        banner.builder.Build(strip, view.Art().Images(), view.Glyphs(), banner.width, stripH, banner.geometry);
    else
        banner.geometry.Clear();
    // Runs without a banner too, so the records of an earlier strip do not linger.
    Flatten(banner);
}

void WebGeometry::Flatten(Part& part) {
    part.batches.clear();
    for (const GeometryBatch& b : part.geometry.batches)
        part.batches.insert(part.batches.end(), {b.texture, b.first, b.count});
    part.changes.clear();
    for (const TextureChange& c : part.geometry.changes) {
        // Create 2: made transparent, then rows [rowBegin, rowEnd) sent (a glyph page's
        // four megabytes are mostly empty at first).
        const bool blank = c.create && c.blankFrom >= 0;
        // Eight values a record, which the division in Answer relies on. A created picture 1024
        // rows high with blankFrom 300 gives rows 0 to 300 and create 2; with blankFrom -1 it
        // keeps its own row range and gives create 1.
        part.changes.insert(part.changes.end(),
                            {c.id, Address(c.pixels->Pixels().data()), c.pixels->Width(), c.pixels->Height(),
                             blank ? 0 : c.rowBegin, blank ? std::min(c.blankFrom, c.pixels->Height()) : c.rowEnd,
                             blank      ? 2
                             : c.create ? 1
                                        : 0,
                             c.smooth ? 1 : 0});
    }
}

int32_t WebGeometry::Answer(int part, int field) const {
    // Any part but 0 or 1 answers 0, as an unknown field does, instead of indexing outside
    // `parts_`.
    if (part < 0 || part > 1) return 0;
    const Part& p = parts_[part];
    switch (field) {
        case kVertices:
            return Address(p.geometry.vertices.data());
        case kVertexCount:
            return static_cast<int32_t>(p.geometry.vertices.size());
        case kBatches:
            return Address(p.batches.data());
        case kBatchCount:
            // Three values a batch, so 6 stored integers are 2 batches.
            return static_cast<int32_t>(p.batches.size() / 3);
        case kReleased:
            return Address(p.geometry.released.data());
        case kReleasedCount:
            return static_cast<int32_t>(p.geometry.released.size());
        case kChanges:
            return Address(p.changes.data());
        case kChangeCount:
            return static_cast<int32_t>(p.changes.size() / 8);
        case kTargetWidth:
            return p.width;
        case kTargetHeight:
            return p.height;
        default:
            return 0;
    }
}

}  // namespace pt
