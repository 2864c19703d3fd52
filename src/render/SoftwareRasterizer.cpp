/*
 * Paints a DrawList into a Bitmap in two passes, so that pixels which later opaque commands
 * replace are mostly not painted at all. FindOccluders first walks the commands forwards, joining
 * identical neighbouring pictures into runs and noting opaque rows in cover_, and FindCrowdCover
 * then walks the result backwards to narrow pictures to what later ones leave uncovered.
 * RenderList makes the second pass, reading runEnds_, shown_, crowdRuns_ and cover_ by command
 * index, so the measuring has to be complete before the first pixel is drawn. Pictures are drawn
 * from resampled copies in cache_, which shown_ points into until the frame ends; rotated or very
 * large ones are sampled straight from their source.
 */
#include "render/SoftwareRasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#include "render/TextPlacement.h"

namespace pt {
namespace {

// A tint equal to this counts as no tint, which lets rows be copied or blended without
// multiplying.
constexpr Color kWhite{1, 1, 1, 1};

// Sizes a resampled copy may have; larger (or rotated) pictures are sampled directly.
constexpr int64_t kMaxCachedPixels = 4096ll * 4096ll;

// Smaller opaque pictures rarely split what they hide into pieces, and the row cover trims
// them already; keeping them in the occlusion map too would cost more than it saves (2,500
// delivery men would each be looked through for every other).
constexpr int64_t kMinOccluderPixels = 128ll * 128ll;

}  // namespace

// Without a clear colour, whatever the target held stays visible wherever the list paints nothing
// or paints see-through.
void SoftwareRasterizer::Render(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs,
                                Bitmap& target) {
    RenderList(list, images, glyphs, target, nullptr);
}

void SoftwareRasterizer::Render(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs,
                                Bitmap& target, Pixel clear) {
    RenderList(list, images, glyphs, target, &clear);
}

void SoftwareRasterizer::RenderList(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs,
                                    Bitmap& target, const Pixel* clear) {
    const std::vector<DrawCommand>& commands = list.Commands();
    // Fills the tables the loop below reads by index; drawing before this would use the previous
    // frame's runs and cover.
    FindOccluders(commands, images, target);
    const Box whole{0, 0, target.Width(), target.Height()};
    // Clearing is skipped when opaque commands will replace the whole target anyway.
    if (clear && !cover_.Hides(whole, 0, true)) target.Fill(*clear);
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        if (const auto* image = std::get_if<DrawImage>(&command)) {
            Blit blit;
            // FindOccluders asks Prepare the same question with the same arguments. A picture
            // turned down here therefore has no measured run, and one accepted here has one, which
            // the assert below relies on.
            if (!Prepare(*image, images, target, blit)) {
                DrawUnprepared(*image, images, target);
                continue;
            }
            // A crowd standing in step is one picture drawn many times over itself: drawn
            // once, with the repeats folded into the pixels that show them.
            const size_t end = runEnds_[i];
            assert(end > i && "rasterizer: a run of blits was not measured ahead");
            const int times = static_cast<int>(end - i);
            // The results of the first pass are stored under the last copy of a run. With copies
            // at 4, 5 and 6, runEnds_[4] is 7, times is 3 and i becomes 6, which is both the index
            // to look up and the place from which the loop steps to 7.
            i = end - 1;
            if (shown_[i].start != kHidden && !cover_.Hides(Footprint(blit, target), i)) Draw(blit, times, i, target);
        } else if (const auto* rect = std::get_if<DrawRect>(&command)) {
            if (!cover_.Hides(Footprint(*rect, target), i)) Draw(*rect, target);
        } else if (const auto* text = std::get_if<DrawText>(&command)) {
            // Text is neither tested against the cover nor added to it, so it is drawn even where
            // a later picture hides it.
            Draw(*text, glyphs, target);
        }
    }
    // Has to follow the last Draw, since the copies that shown_ points to are only held until
    // here.
    cache_.EndFrame();
}

// Returns the index just past the neighbouring commands that prepare to the same blit. Prepared
// blits are compared rather than commands, so positions that land on the same pixels can match. A
// rectangle, a text or a picture Prepare turns down ends the run, because folding copies across it
// would change the painting order.
size_t SoftwareRasterizer::EndOfRun(const std::vector<DrawCommand>& commands, size_t first, const Blit& blit,
                                    std::span<const Bitmap> images, const Bitmap& target) {
    // The first command counts without a test, so the result is at least first + 1.
    size_t end = first + 1;
    for (; end < commands.size(); ++end) {
        const auto* next = std::get_if<DrawImage>(&commands[end]);
        Blit same;
        if (!next || !Prepare(*next, images, target, same) || !(same == blit)) break;
    }
    return end;
}

// The part of the target a blit can touch. The right edge comes from fillEnd and not x1, so a bar
// 100 wide at x 10 with fillEnd 25 ends at 35, and the unfilled columns neither hide anything nor
// get drawn.
OcclusionMap::Box SoftwareRasterizer::Footprint(const Blit& b, const Bitmap& target) {
    return {std::max(0, b.x0), std::max(0, b.y0), std::min(target.Width(), b.x0 + b.fillEnd),
            std::min(target.Height(), b.y1)};
}

// Uses the same edges as Draw for rectangles; if the two differed, a rectangle could claim to hide
// pixels it never paints.
OcclusionMap::Box SoftwareRasterizer::Footprint(const DrawRect& c, const Bitmap& target) {
    return {std::max(0, ToPixel(c.x)), std::max(0, ToPixel(c.y)), std::min(target.Width(), ToPixel(c.x + c.w)),
            std::min(target.Height(), ToPixel(c.y + c.h))};
}

// Collects what hides what, front to back in command order. Large opaque rows go to cover_, while
// drawn_ keeps prepared pictures and solid rectangles of whatever size for FindCrowdCover.
void SoftwareRasterizer::FindOccluders(const std::vector<DrawCommand>& commands, std::span<const Bitmap> images,
                                       const Bitmap& target) {
    cover_.Clear();
    drawn_.clear();
    // Only the first index of a run receives a real end; the others stay 0.
    runEnds_.assign(commands.size(), 0);
    for (size_t i = 0; i < commands.size(); ++i) {
        if (const auto* image = std::get_if<DrawImage>(&commands[i])) {
            Blit blit;
            if (!Prepare(*image, images, target, blit)) continue;
            // Of a crowd's copies only the last can hide anything outside the crowd.
            const size_t first = i;
            i = (runEnds_[first] = EndOfRun(commands, i, blit, images, target)) - 1;
            // Recorded before the opacity and size tests, because a see-through or small picture
            // hides nothing in cover_ but can still be trimmed by what lies over it. The empty box
            // marks the entry as a picture and not a rectangle.
            drawn_.push_back({i, blit, {}});
            // A part-transparent tint makes even the opaque pixels of the picture see-through, so
            // it cannot hide what is below.
            if (blit.tinted && Bitmap::A(blit.tint) != 255) continue;
            const Box box = Footprint(blit, target);
            if (box.Area() < kMinOccluderPixels) continue;
            const ScaledImage& scaled = Scaled(blit);
            cover_.Begin(i, box.y0);
            for (int y = box.y0; y < box.y1; ++y) {
                const ScaledImage::Span& span = scaled.rows[static_cast<size_t>(SourceRow(blit, y))];
                // A row that is not fully opaque still adds an empty run: AddRow is given no y, so
                // leaving a row out would shift the ones after it.
                OcclusionMap::Run run;
                if (span.opaque) run = {std::max(box.x0, blit.x0 + span.first), std::min(box.x1, blit.x0 + span.end)};
                cover_.AddRow(run);
            }
            cover_.End();
        } else if (const auto* rect = std::get_if<DrawRect>(&commands[i])) {
            // Square and opaque from top to bottom: every pixel of it is replaced.
            const bool solid = rect->color.a >= 1 && (!rect->gradient || rect->bottom.a >= 1);
            const Box box = Footprint(*rect, target);
            if (!solid || rect->radius > 0 || box.Empty()) continue;
            // Small solid rectangles stop here for cover_ but still count in the row cover.
            drawn_.push_back({i, {}, box});
            if (box.Area() < kMinOccluderPixels) continue;
            cover_.Begin(i, box.y0);
            for (int y = box.y0; y < box.y1; ++y) cover_.AddRow({box.x0, box.x1});
            cover_.End();
        }
    }
    FindCrowdCover(target);
}

// Works from the last drawn picture to the first, so that when one is reached crowd_ holds only
// what is painted over it later. What remains visible is kept row by row in crowdRuns_, with
// shown_ holding the place where a picture's rows start.
void SoftwareRasterizer::FindCrowdCover(const Bitmap& target) {
    crowd_.Reset(target.Height());
    shown_.assign(runEnds_.size(), Shown{});
    crowdRuns_.clear();
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        // A solid rectangle only adds cover; its own drawing is not narrowed here.
        if (!it->solid.Empty()) {
            for (int y = it->solid.y0; y < it->solid.y1; ++y) crowd_.Add(y, {it->solid.x0, it->solid.x1});
            continue;
        }
        const Blit& blit = it->blit;
        const Box box = Footprint(blit, target);
        if (box.Empty()) continue;
        const ScaledImage& scaled = Scaled(blit);
        const bool opaque = !blit.tinted || Bitmap::A(blit.tint) == 255;
        // Row y of this picture is later read at start + (y - box.y0), so exactly one run must be
        // pushed for every row of the box, empty ones included. With start 40 and box.y0 10, row
        // 12 is entry 42.
        const auto start = static_cast<uint32_t>(crowdRuns_.size());
        bool any = false;
        int rowsFirst = box.y1, rowsEnd = box.y0;
        for (int y = box.y0; y < box.y1; ++y) {
            const ScaledImage::Span& span = scaled.rows[static_cast<size_t>(SourceRow(blit, y))];
            const OcclusionMap::Run painted{std::max(box.x0, blit.x0 + span.first),
                                            std::min(box.x1, blit.x0 + span.end)};
            if (painted.first >= painted.end) {
                crowdRuns_.push_back(painted);
                continue;
            }
            // Asked before this picture adds its own row below; the other way round it would count
            // as hidden by itself.
            const OcclusionMap::Run shown = crowd_.Uncovered(y, painted);
            crowdRuns_.push_back(shown);
            // What is all covered already covers nothing new.
            if (shown.first >= shown.end) continue;
            any = true;
            // Rows are visited downwards, so the first visible one sets the minimum and the last
            // one leaves rowsEnd just past it. Hidden rows between them stay in range and are
            // skipped by their empty runs.
            rowsFirst = std::min(rowsFirst, y);
            rowsEnd = y + 1;
            // Only the solid stretch of the row is added, not its soft ends, so what lies beneath
            // still gets painted where the edge lets it show through.
            if (opaque)
                crowd_.Add(y, {std::max(box.x0, blit.x0 + span.solidFirst), std::min(box.x1, blit.x0 + span.solidEnd)});
        }
        // Stored under the last copy's index, as RenderList looks it up. Keeping the address of
        // the copy requires that the cache does not move or drop it while later pictures are
        // fetched in the same frame.
        shown_[it->index] = {any ? start : kHidden, rowsFirst, rowsEnd, &scaled};
    }
}

// Turns a command into whole-pixel terms, or returns false when there is nothing to draw or the
// picture must be sampled directly. On false the blit may be half filled and must not be used.
// DrawUnprepared repeats these tests to tell the two cases apart, so a change here belongs there
// too.
bool SoftwareRasterizer::Prepare(const DrawImage& c, std::span<const Bitmap> images, const Bitmap& target, Blit& out) {
    if (c.image < 0 || static_cast<size_t>(c.image) >= images.size()) return false;
    const Bitmap& source = images[static_cast<size_t>(c.image)];
    if (source.Empty() || c.tint.a <= 0 || c.fill <= 0) return false;
    // Rotation is in degrees; up to a hundredth of one is treated as upright.
    if (std::fabs(c.rotation) > 0.01f) return false;
    out.image = c.image;
    out.source = &source;
    // Both edges are rounded, not the width, so a picture ending at 10.5 and another starting at
    // 10.5 meet on the same pixel without a gap or overlap.
    out.x0 = ToPixel(c.x), out.x1 = ToPixel(c.x + c.w), out.y0 = ToPixel(c.y), out.y1 = ToPixel(c.y + c.h);
    const int w = out.x1 - out.x0, h = out.y1 - out.y0;
    if (w <= 0 || h <= 0) return false;
    if (out.x1 <= 0 || out.y1 <= 0 || out.x0 >= target.Width() || out.y0 >= target.Height()) return false;
    // At least one row, since SourceRow takes a remainder by it. Without tiling the whole height
    // is a single tile.
    out.tile = c.tileHeight > 0 ? std::max(1, ToPixel(c.tileHeight)) : h;
    // The limit is on the resampled copy, not the area drawn: a shaft 100 wide and 50,000 high
    // with a tile of 64 needs only 6,400 pixels. The product is taken in 64 bits so that it cannot
    // overflow.
    if (static_cast<int64_t>(w) * out.tile > kMaxCachedPixels) return false;
    out.flipX = c.flipX;
    out.tinted = !(c.tint == kWhite);
    out.tint = Bitmap::Pack(c.tint);
    // Counted in columns from the left edge of the rectangle, also when the picture is flipped.
    out.fillEnd = c.fill >= 1 ? w : ToPixel(static_cast<float>(w) * c.fill);
    return true;
}

void SoftwareRasterizer::DrawUnprepared(const DrawImage& c, std::span<const Bitmap> images, Bitmap& target) {
    // Rotated pictures and those too large to resample are sampled directly; the rest that
    // Prepare turns down (empty, off the target) draw nothing.
    if (c.image < 0 || static_cast<size_t>(c.image) >= images.size()) return;
    const Bitmap& source = images[static_cast<size_t>(c.image)];
    if (source.Empty() || c.tint.a <= 0 || c.fill <= 0) return;
    if (std::fabs(c.rotation) > 0.01f) return DrawTransformed(c, source, target);
    const int x0 = ToPixel(c.x), x1 = ToPixel(c.x + c.w), y0 = ToPixel(c.y), y1 = ToPixel(c.y + c.h);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    if (x1 <= 0 || y1 <= 0 || x0 >= target.Width() || y0 >= target.Height()) return;
    const int tile = c.tileHeight > 0 ? std::max(1, ToPixel(c.tileHeight)) : h;
    if (static_cast<int64_t>(w) * tile > kMaxCachedPixels) DrawTransformed(c, source, target);
}

// The copy is one tile high and holds no tint, so differently tinted pictures of one size can
// share it; the tint is applied while drawing.
const ScaledImage& SoftwareRasterizer::Scaled(const Blit& blit) {
    return cache_.Get(blit.image, *blit.source, blit.x1 - blit.x0, blit.tile, blit.flipX);
}

int SoftwareRasterizer::SourceRow(const Blit& blit, int y) {
    // Tiles repeat upwards from the bottom edge, so a growing shaft keeps its foot fixed.
    if (blit.tile == blit.y1 - blit.y0) return y - blit.y0;
    // With a tile of 4 over rows 0 to 9, row 9 reads tile row 3 and row 0 reads tile row 2, so the
    // cut-off tile is the one at the top.
    return blit.tile - 1 - (blit.y1 - 1 - y) % blit.tile;
}

// Draws a run of identical blits as one, where times is the number of copies and index is that of
// the last. RenderList has already turned away runs marked kHidden; that mark would be used here
// as an offset into crowdRuns_.
void SoftwareRasterizer::Draw(const Blit& blit, int times, size_t index, Bitmap& target) {
    const int x0 = blit.x0;
    // Found already when the crowd's cover was worked out (valid until the frame's end).
    const Shown& shown = shown_[index];
    const ScaledImage& scaled = shown.scaled ? *shown.scaled : Scaled(blit);
    const Box box = Footprint(blit, target);
    // Large pictures leave out the columns that later opaque ones paint over (the backdrop
    // under the kitchens); for small ones the looking would cost more than the drawing.
    bool trim = false;
    // Narrows the cover to the occluders that matter for this box once, so the row loop does not
    // search them again.
    if (box.Area() >= kMinOccluderPixels) {
        cover_.Select(box, index);
        trim = cover_.AnySelected();
    }
    const uint32_t crowd = shown.start;
    // Rows the crowd hides whole at the top and bottom are not visited.
    const int rowsFirst = crowd == kAllRows ? box.y0 : shown.first;
    const int rowsEnd = crowd == kAllRows ? box.y1 : shown.end;
    for (int y = rowsFirst; y < rowsEnd; ++y) {
        const int sy = SourceRow(blit, y);
        const ScaledImage::Span& span = scaled.rows[static_cast<size_t>(sy)];
        const OcclusionMap::Run painted =
            crowd == kAllRows ? OcclusionMap::Run{std::max(box.x0, x0 + span.first), std::min(box.x1, x0 + span.end)}
                              : crowdRuns_[crowd + static_cast<size_t>(y - box.y0)];
        if (painted.first >= painted.end) continue;
        // Shifted left by x0 so that one target column indexes both rows: with x0 at 30, column 35
        // reads pixel 5 of the copy.
        const Pixel* srcRow = scaled.pixels.Row(sy) - x0;
        Pixel* dstRow = target.Row(y);
        OcclusionMap::Run runs[OcclusionMap::kMaxRuns];
        // Occluders can split a row into several visible pieces; without trimming the row is one
        // piece.
        const int n = trim ? cover_.Visible(y, painted, runs) : (runs[0] = painted, 1);
        for (int r = 0; r < n; ++r) {
            const Pixel* src = srcRow + runs[r].first;
            Pixel* dst = dstRow + runs[r].first;
            const int count = runs[r].end - runs[r].first;
            // An opaque row replaces what is under it, so drawing it once equals drawing it any
            // number of times, and times is not consulted.
            if (!blit.tinted && span.opaque) {
                std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(Pixel));
            } else if (times == 1 && !blit.tinted) {
                Bitmap::OverRow(src, dst, count);
            } else if (times == 1) {
                for (int i = 0; i < count; ++i) dst[i] = Bitmap::Over(Bitmap::Multiply(src[i], blit.tint), dst[i]);
            } else {
                // Repeats are folded per pixel, which touches the target once instead of times
                // over.
                for (int i = 0; i < count; ++i) {
                    const Pixel p = blit.tinted ? Bitmap::Multiply(src[i], blit.tint) : src[i];
                    dst[i] = OverRepeated(p, dst[i], times);
                }
            }
        }
    }
}

Pixel SoftwareRasterizer::OverRepeated(Pixel src, Pixel dst, int times) {
    // Opaque and clear pixels give the same result however often they are drawn; a
    // part-covered one moves towards a fixed point (each channel monotonically, so within
    // 256 steps) and stays there.
    const uint32_t a = src >> 24;
    if (a == 255 || a == 0) return Bitmap::Over(src, dst);
    for (int k = 0; k < times; ++k) {
        const Pixel next = Bitmap::Over(src, dst);
        // The next round would blend the same two values again, so a step that changes nothing
        // ends the run however many copies remain.
        if (next == dst) break;
        dst = next;
    }
    return dst;
}

void SoftwareRasterizer::DrawTransformed(const DrawImage& c, const Bitmap& source, Bitmap& target) {
    // Inverse mapping: each target pixel in the rotated rectangle's bounds finds its point in
    // the picture and samples it bilinearly.
    const float px = c.x + c.pivotX * c.w, py = c.y + c.pivotY * c.h;
    // Screen y points down, so a counter-clockwise turn on screen is a negative angle here.
    const float angle = -c.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    // The turned corners give the upright bounds to scan; the pixels inside the bounds but outside
    // the picture are rejected one by one below.
    for (const auto& corner : {std::pair{c.x, c.y}, {c.x + c.w, c.y}, {c.x, c.y + c.h}, {c.x + c.w, c.y + c.h}}) {
        const float dx = corner.first - px, dy = corner.second - py;
        const float rx = px + dx * cs - dy * sn, ry = py + dx * sn + dy * cs;
        minX = std::min(minX, rx), maxX = std::max(maxX, rx), minY = std::min(minY, ry), maxY = std::max(maxY, ry);
    }
    // One pixel is added on either side so that rounding cannot cut off the edge, then the bounds
    // are clipped to the target.
    const int bx0 = std::max(0, ToPixel(minX) - 1), bx1 = std::min(target.Width(), ToPixel(maxX) + 1);
    const int by0 = std::max(0, ToPixel(minY) - 1), by1 = std::min(target.Height(), ToPixel(maxY) + 1);
    // A height above 0 also guarantees a tile above 0, which the division and fmod below need.
    if (bx0 >= bx1 || by0 >= by1 || c.w <= 0 || c.h <= 0) return;
    const bool tinted = !(c.tint == kWhite);
    const Pixel tint = Bitmap::Pack(c.tint);
    const float sw = static_cast<float>(source.Width()), sh = static_cast<float>(source.Height());
    const float tile = c.tileHeight > 0 ? c.tileHeight : c.h;
    for (int y = by0; y < by1; ++y) {
        Pixel* row = target.Row(y);
        for (int x = bx0; x < bx1; ++x) {
            // Measured from the pixel's centre.
            const float dx = static_cast<float>(x) + 0.5f - px, dy = static_cast<float>(y) + 0.5f - py;
            // Back into the unrotated rectangle.
            const float ux = px + dx * cs + dy * sn - c.x, uy = py - dx * sn + dy * cs - c.y;
            // The fill is cut before the flip below, so it runs from the rectangle's left side
            // either way, as in Prepare.
            if (ux < 0 || uy < 0 || ux >= c.w * c.fill || uy >= c.h) continue;
            float u = ux / c.w;
            if (c.flipX) u = 1 - u;
            // Tiles are counted up from the bottom edge, as in SourceRow. With a height of 100 and
            // a tile of 40, the top is 100 from the bottom, the remainder is 20 and v is 0.5, so
            // the picture starts halfway down a tile. Where the remainder is 0, v is exactly 1 and
            // is held just below it on the next lines.
            const float fromBottom = c.h - uy;
            const float v = 1 - std::fmod(fromBottom, tile) / tile;
            // Half a pixel is taken off because pixel centres lie at halves: in a source 10 wide,
            // u of 0.05 gives 0, exactly the first pixel.
            const float sx = u * sw - 0.5f, sy = std::min(v, 0.99999f) * sh - 0.5f;
            // Floor and not a plain cast, which rounds towards zero: -0.3 has to become pixel -1
            // with a weight of 0.7, not pixel 0 with a weight of -0.3, since mix expects weights
            // from 0 to 1.
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
            // Neighbours beyond the picture repeat its edge pixel, so index -1 reads 0.
            auto at = [&](int ax, int ay) {
                return source.At(std::clamp(ax, 0, source.Width() - 1), std::clamp(ay, 0, source.Height() - 1));
            };
            const auto mix = [](Pixel a, Pixel b, float t) {
                // NOLINTNEXTLINE(bugprone-incorrect-roundings): t is never negative, so this rounds.
                const uint32_t k = static_cast<uint32_t>(t * 255.0f + 0.5f);
                // The two weights add up to 255, so equal pixels keep their brightness: t of 0.25
                // gives 64 and 191.
                return Bitmap::Scale(a, 255 - k) + Bitmap::Scale(b, k);
            };
            Pixel p = mix(mix(at(ix, iy), at(ix + 1, iy), fx), mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
            if (tinted) p = Bitmap::Multiply(p, tint);
            row[x] = Bitmap::Over(p, row[x]);
        }
    }
}

// Works row by row: the row's colour, then the soft rims if it crosses rounded corners, then one
// fill for the columns between a and b.
void SoftwareRasterizer::Draw(const DrawRect& c, Bitmap& target) {
    const int x0 = std::max(0, ToPixel(c.x)), x1 = std::min(target.Width(), ToPixel(c.x + c.w));
    const int y0 = std::max(0, ToPixel(c.y)), y1 = std::min(target.Height(), ToPixel(c.y + c.h));
    if (x0 >= x1 || y0 >= y1) return;
    // Held to half the shorter side so that opposite corners cannot overlap: a 100 by 20 box with
    // radius 30 gets 10.
    const float r = std::clamp(c.radius, 0.0f, std::min(c.w, c.h) / 2);
    const float left = c.x, right = c.x + c.w, top = c.y, bottom = c.y + c.h;
    for (int y = y0; y < y1; ++y) {
        Color color = c.color;
        if (c.gradient) {
            // Taken at the row's centre, so a box 10 high runs from 0.05 to 0.95 and neither end
            // colour is reached quite.
            const float t = c.h > 0 ? (static_cast<float>(y) + 0.5f - c.y) / c.h : 0;
            color = {c.color.r + (c.bottom.r - c.color.r) * t, c.color.g + (c.bottom.g - c.color.g) * t,
                     c.color.b + (c.bottom.b - c.color.b) * t, c.color.a + (c.bottom.a - c.color.a) * t};
        }
        const Pixel p = Bitmap::Pack(color);
        if (Bitmap::A(p) == 0) continue;
        Pixel* row = target.Row(y);
        const float cy = static_cast<float>(y) + 0.5f;
        // With the top at 0 and a radius of 8, rows 0 to 7 are in the band, as row 7 has its
        // centre at 7.5.
        const bool inCornerBand = r > 0 && (cy < top + r || cy > bottom - r);
        // In a corner band only the columns within the radius of a side are rounded; the
        // columns between are drawn as in any other row.
        const auto rounded = [&](int x) {
            const float cx = static_cast<float>(x) + 0.5f;
            return cx < left + r || cx > right - r;
        };
        int a = x0, b = x1;
        if (inCornerBand) {
            while (a < b && rounded(a)) ++a;
            while (b > a && rounded(b - 1)) --b;
            // Cover falls from 1 to 0 across one pixel around the arc: 1 at half a pixel inside,
            // 0.5 on it, 0 at half a pixel outside. It holds only for columns that rounded
            // accepts; between the corners the horizontal distance would be measured from the
            // wrong place.
            const auto cover = [&](int x) {
                const float cx = static_cast<float>(x) + 0.5f;
                const float ox = cx < left + r ? left + r - cx : cx - (right - r);
                const float oy = cy < top + r ? top + r - cy : cy - (bottom - r);
                const float d = std::sqrt(ox * ox + oy * oy) - r;
                return std::clamp(0.5f - d, 0.0f, 1.0f);
            };
            const auto blend = [&](int x, float k) {
                row[x] = Bitmap::Over(Bitmap::Scale(p, static_cast<uint32_t>(k * 255)), row[x]);
            };
            if (a >= b) {
                // Every column rounded (the radius fills the box): each pixel on its own.
                for (int x = x0; x < x1; ++x)
                    if (const float k = cover(x); k > 0) blend(x, k);
                continue;
            }
            // The cover of a corner's pixels only grows towards the middle columns (every step
            // of it is monotonic, in floats too): the fully covered ones are found by halving,
            // join the middle run (a cover of 1 blends as the plain colour), and only the rim
            // out from them to where the cover reaches 0 is worked out pixel by pixel.
            int lo = x0, hi = a;
            // Ends with lo at the first fully covered column, or at a when the left corner has
            // none in this row.
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (cover(mid) >= 1)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            for (int x = lo - 1; x >= x0; --x) {
                const float k = cover(x);
                if (k <= 0) break;
                blend(x, k);
            }
            // Has to be saved before lo is used again for the right side.
            a = lo;
            lo = b, hi = x1;
            // Mirrored: cover shrinks to the right here, so the search ends at the first column
            // that is not fully covered, or at x1 when there is none.
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (cover(mid) >= 1)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            for (int x = lo; x < x1; ++x) {
                const float k = cover(x);
                if (k <= 0) break;
                blend(x, k);
            }
            b = lo;
        }
        if (a >= b) continue;
        if (Bitmap::A(p) == 255)
            std::fill(row + a, row + b, p);
        else
            Bitmap::OverRow(p, row + a, b - a);
    }
}

// Breaks a text into lines and settles its size: split at newlines, shrink to the box if asked,
// then wrap what is still too wide. Wrapping comes last because widths depend on the final size.
SoftwareRasterizer::TextLayout SoftwareRasterizer::LayOut(const DrawText& text, GlyphAtlas& glyphs) {
    TextLayout out;
    out.size = std::max(1.0f, text.size);
    std::vector<std::string> paragraphs;
    size_t start = 0;
    // Runs one step past the text so that the last paragraph is added as well. An empty text gives
    // one empty paragraph, and a trailing newline gives an empty last one.
    for (size_t i = 0; i <= text.text.size(); ++i) {
        if (i == text.text.size() || text.text[i] == '\n') {
            paragraphs.push_back(text.text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (text.shrinkToFit && text.w > 0) {
        float widest = 0;
        for (const auto& p : paragraphs) widest = std::max(widest, glyphs.Measure(text.face, p, out.size));
        // Shrinks to half the size at most: at size 40 in a box 200 wide, a line of 300 gives
        // about 26.7, while one of 1,000 would need 8 and is held at 20.
        if (widest > text.w) out.size = std::max(out.size * 0.5f, out.size * text.w / widest);
        // Measured at the size the width left, so the height can shrink it by up to half once
        // more.
        const float tall = glyphs.LineHeight(text.face, out.size) * static_cast<float>(paragraphs.size());
        if (text.h > 0 && tall > text.h) out.size = std::max(out.size * 0.5f, out.size * text.h / tall);
    }
    for (const auto& p : paragraphs) {
        if (!text.shrinkToFit || text.w <= 0 || glyphs.Measure(text.face, p, out.size) <= text.w) {
            out.lines.push_back(p);
            continue;
        }
        // Greedy wrap at spaces; a single word wider than the box stays whole.
        std::string line;
        size_t i = 0;
        while (i < p.size()) {
            size_t next = p.find(' ', i);
            if (next == std::string::npos) next = p.size();
            const std::string word = p.substr(i, next - i);
            std::string candidate = line;
            if (!candidate.empty()) candidate.append(1, ' ');
            candidate += word;
            // The test for an empty line keeps an overlong first word from pushing a blank line
            // ahead of itself.
            if (!line.empty() && glyphs.Measure(text.face, candidate, out.size) > text.w) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            // Steps over the space; after the last word it goes past the end and stops the loop.
            i = next + 1;
        }
        out.lines.push_back(line);
    }
    out.lineHeight = glyphs.LineHeight(text.face, out.size);
    return out;
}

// Glyphs are painted in the order Place lists them, shadows among them, so that order decides what
// lies on top. The list is a member and is refilled for each text.
void SoftwareRasterizer::Draw(const DrawText& c, GlyphAtlas& glyphs, Bitmap& target) {
    TextPlacement::Place(c, glyphs, placed_);
    if (placed_.empty()) return;
    const Pixel color = Bitmap::Pack(c.color);
    const Pixel shadow = Bitmap::Pack(TextPlacement::ShadowColor(c));
    for (const PlacedGlyph& p : placed_) {
        const Glyph& g = *p.glyph;
        const Pixel ink = p.shadow ? shadow : color;
        const int ya = std::max(0, p.y), yb = std::min(target.Height(), p.y + g.height);
        const int xa = std::max(0, p.x), xb = std::min(target.Width(), p.x + g.width);
        for (int y = ya; y < yb; ++y) {
            // Coverage holds one byte per pixel in rows of exactly the glyph's width. For a glyph
            // at y -3, target row 0 reads glyph row 3.
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - p.y) * static_cast<size_t>(g.width);
            // A glyph wholly to one side of the target has xa at or past xb, and the count passed
            // on would be zero or negative.
            if (xa < xb) Bitmap::CoverRow(ink, cov + (xa - p.x), target.Row(y) + xa, xb - xa);
        }
    }
}

}  // namespace pt
