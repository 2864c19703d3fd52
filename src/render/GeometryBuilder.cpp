/*
 * Translates draw commands into batched triangles, plus the texture uploads and releases that go
 * with them. Build walks the list in order: images go through Picture, which finds or makes their
 * texture, while text and rounded corners get places on glyph pages, and all of it ends in
 * Triangle. Textures persist between frames, so a picture drawn again at the same size sends no
 * pixels. Build sets out_, width_ and height_ first because the helpers read them. EndFrame drops
 * long unused textures when memory exceeds the budget.
 */
#include "render/GeometryBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/ScaledImageCache.h"

namespace pt {
namespace {

// The same budget and patience as the rasterizer's resampled copies.
constexpr size_t kBudgetBytes = 96u << 20;
// Counted in builds: a texture goes at the end of the 90th build in a row that did not use it, and
// then only if the total is over budget.
constexpr uint64_t kKeepFrames = 90;
// Sizes a resampled copy may have; larger (or turned) pictures are sampled from the painting.
constexpr int64_t kMaxCopyPixels = 4096ll * 4096ll;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

GeometryVertex Colour(const Color& c) {
    GeometryVertex v;
    v.r = Byte(c.r), v.g = Byte(c.g), v.b = Byte(c.b), v.a = Byte(c.a);
    return v;
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Packs image, width and height into bit ranges that do not overlap while width and height stay
// below 2^20. Callers flip bit 63 for textures sent as painted, which keeps them apart from
// resampled copies of the same image.
uint64_t Key(int image, int width, int height) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(image)) << 40) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 20) ^
           static_cast<uint64_t>(static_cast<uint32_t>(height));
}

}  // namespace

void GeometryBuilder::Build(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs, int width,
                            int height, DrawGeometry& out) {
    out.Clear();
    out_ = &out;
    width_ = width;
    height_ = height;
    glyphPages_.BeginFrame(out);
    for (const DrawCommand& command : list.Commands()) {
        if (const auto* image = std::get_if<DrawImage>(&command))
            Draw(*image, images);
        else if (const auto* rect = std::get_if<DrawRect>(&command))
            Draw(*rect);
        else if (const auto* text = std::get_if<DrawText>(&command))
            Draw(*text, glyphs);
    }
    glyphPages_.Flush(out);
    // Runs after the commands have stamped their textures as used, and while out_ is still set,
    // because released ids are written there.
    EndFrame();
    out_ = nullptr;
}

// nextId_ is not reset, so textures made afterwards get fresh ids. No releases are written, as the
// device's copies are already gone.
void GeometryBuilder::Forget() {
    textures_.clear();
    bytes_ = 0;
    glyphPages_.Forget();
}

// Returns the texture stored under key, creating it on first use. A smooth one ignores width and
// height and sends the source itself; otherwise a copy is resampled to that size. The upload entry
// may point at a bitmap inside the map, which holds because unordered_map elements do not move
// when others are inserted, and EndFrame does not erase one used in the same build.
const GeometryBuilder::Texture* GeometryBuilder::Picture(uint64_t key, const Bitmap& source, int width, int height,
                                                         bool smooth) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        t.id = nextId_++;
        if (!smooth) t.pixels = ScaledImageCache::Resample(source, width, height);
        t.smooth = smooth;
        t.bytes = (smooth ? source : t.pixels).Pixels().size() * sizeof(Pixel);
        bytes_ += t.bytes;
        it = textures_.emplace(key, std::move(t)).first;
    }
    Texture& t = it->second;
    t.lastUsed = frame_;
    if (!t.sent) {
        const Bitmap& sent = t.smooth ? source : t.pixels;
        out_->changes.push_back({t.id, &sent, 0, sent.Height(), true, t.smooth});
        t.sent = true;
    }
    return &t;
}

void GeometryBuilder::Draw(const DrawImage& c, std::span<const Bitmap> images) {
    if (c.image < 0 || static_cast<size_t>(c.image) >= images.size()) return;
    const Bitmap& source = images[static_cast<size_t>(c.image)];
    if (source.Empty() || c.tint.a <= 0 || c.fill <= 0) return;
    if (std::fabs(c.rotation) > 0.01f) return DrawTurned(c, c.image, source);

    // Whole pixels exactly as the rasterizer places them.
    const int x0 = ToPixel(c.x), x1 = ToPixel(c.x + c.w), y0 = ToPixel(c.y), y1 = ToPixel(c.y + c.h);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    if (x1 <= 0 || y1 <= 0 || x0 >= width_ || y0 >= height_) return;
    const int tile = c.tileHeight > 0 ? std::max(1, ToPixel(c.tileHeight)) : h;
    if (static_cast<int64_t>(w) * tile > kMaxCopyPixels) return DrawTurned(c, c.image, source);

    // Neither side may shrink and at least one must grow: a 50 by 50 picture drawn 100 by 50
    // counts as enlarged, 100 by 40 does not.
    const bool enlarged =
        w >= source.Width() && tile >= source.Height() && (w > source.Width() || tile > source.Height());
    const Texture* texture = deviceEnlarges_ && enlarged
                                 ? Picture(Key(c.image, 0, 0) ^ (1ull << 63), source, 0, 0, true)
                                 : Picture(Key(c.image, w, tile), source, w, tile, false);
    // A fill below 1 cuts the picture off on the right instead of squeezing it: 200 pixels wide at
    // 0.25 draws 50 pixels with u from 0 to 0.25, or from 1 to 0.75 when flipped.
    const int fillEnd = c.fill >= 1 ? w : ToPixel(static_cast<float>(w) * c.fill);
    if (fillEnd <= 0) return;
    const float part = static_cast<float>(fillEnd) / static_cast<float>(w);
    const float u0 = c.flipX ? 1 : 0, u1 = c.flipX ? 1 - part : part;
    const GeometryVertex tint = Colour(c.tint);
    const float left = static_cast<float>(x0), right = static_cast<float>(x0 + fillEnd);
    // Tiles repeat upwards from the bottom edge; only those on the target are sent.
    for (int bottom = y1; bottom > y0 && bottom > 0; bottom -= tile) {
        const int top = std::max(y0, bottom - tile);
        // A tile below the target is skipped without leaving the loop, since later tiles lie
        // higher and may be visible.
        if (top >= height_) continue;
        // The topmost tile may be cut and then shows its lower part: height 250 with tiles of 100
        // leaves 50 pixels at the top, so v starts at 0.5.
        const float v0 = static_cast<float>(tile - (bottom - top)) / static_cast<float>(tile);
        Quad(texture->id, left, static_cast<float>(top), right, static_cast<float>(bottom), u0, v0, u1, 1, tint);
    }
}

// Turns the corners around the pivot here and leaves the sampling to the device. Positions are not
// rounded to whole pixels. Upright pictures too large for a resampled copy also come this way.
void GeometryBuilder::DrawTurned(const DrawImage& c, int image, const Bitmap& source) {
    if (c.w <= 0 || c.h <= 0) return;
    const Texture* texture = Picture(Key(image, 0, 0) ^ (1ull << 63), source, 0, 0, true);
    const float px = c.x + c.pivotX * c.w, py = c.y + c.pivotY * c.h;
    // y grows downwards, so the negated angle makes positive rotations turn counterclockwise: at
    // 90 degrees a point 10 right of the pivot lands 10 above it.
    const float angle = -c.rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const auto turned = [&](float x, float y, float u, float v) {
        const float dx = x - px, dy = y - py;
        GeometryVertex out = Colour(c.tint);
        out.x = px + dx * cs - dy * sn;
        out.y = py + dx * sn + dy * cs;
        out.u = u;
        out.v = v;
        return out;
    };
    const float fill = std::min(c.fill, 1.0f);
    const float left = c.x, right = c.x + c.w * fill;
    const float u0 = c.flipX ? 1 : 0, u1 = c.flipX ? 1 - fill : fill;
    const float tile = c.tileHeight > 0 ? c.tileHeight : c.h;
    // The small margin stops rounding errors in the subtraction from adding a sliver of a tile at
    // the top.
    for (float bottom = c.y + c.h; bottom > c.y + 0.001f; bottom -= tile) {
        const float top = std::max(c.y, bottom - tile);
        const float v0 = 1 - (bottom - top) / tile;
        const GeometryVertex a = turned(left, top, u0, v0), b = turned(right, top, u1, v0);
        const GeometryVertex d = turned(left, bottom, u0, 1), e = turned(right, bottom, u1, 1);
        Triangle(texture->id, a, b, e);
        Triangle(texture->id, a, e, d);
    }
}

void GeometryBuilder::Draw(const DrawRect& c) {
    // These clipped bounds serve to reject what is off the target; the geometry below uses the
    // full bounds, so gradient and corners stay in place when the target's edge cuts through them.
    const int x0 = std::max(0, ToPixel(c.x)), x1 = std::min(width_, ToPixel(c.x + c.w));
    const int y0 = std::max(0, ToPixel(c.y)), y1 = std::min(height_, ToPixel(c.y + c.h));
    if (x0 >= x1 || y0 >= y1) return;
    if (c.color.a <= 0 && (!c.gradient || c.bottom.a <= 0)) return;
    // The rasterizer's colour of a row is the gradient at the row's centre; the device
    // interpolates from the corners to each pixel's centre, so the corners carry the
    // gradient at the edges drawn.
    const auto at = [&](float x, float y) {
        GeometryVertex v = Colour(c.gradient && c.h > 0 ? Lerp(c.color, c.bottom, (y - c.y) / c.h) : c.color);
        v.x = x;
        v.y = y;
        return v;
    };
    const float r = std::clamp(c.radius, 0.0f, std::min(c.w, c.h) / 2);
    const int left = ToPixel(c.x), right = ToPixel(c.x + c.w), top = ToPixel(c.y), bottom = ToPixel(c.y + c.h);
    // Corner squares take whole pixels and at most half of each side, so they cannot overlap: a 20
    // by 10 rectangle with radius 8 has r capped at 5, and k is 5. The 0.001 keeps float noise
    // just above a whole number from adding a pixel.
    const int k = std::min({static_cast<int>(std::ceil(r - 0.001f)), (right - left) / 2, (bottom - top) / 2});
    const auto quad = [&](int qx0, int qy0, int qx1, int qy1, int texture, float u0, float v0, float u1, float v1) {
        if (qx1 <= qx0 || qy1 <= qy0) return;
        const float fx0 = static_cast<float>(qx0), fx1 = static_cast<float>(qx1);
        const float fy0 = static_cast<float>(qy0), fy1 = static_cast<float>(qy1);
        GeometryVertex a = at(fx0, fy0), b = at(fx1, fy0), d = at(fx0, fy1), e = at(fx1, fy1);
        a.u = d.u = u0, b.u = e.u = u1, a.v = b.v = v0, d.v = e.v = v1;
        Clipped(texture, a, b, e, d);
    };
    if (k <= 0 || r < 0.5f) {
        quad(left, top, right, bottom, -1, 0, 0, 0, 0);
        return;
    }
    // Four anti-aliased corner masks (white, the colour multiplies them) and the cross
    // between them: the rasterizer's soft corners on any device.
    const GlyphPages::Place m = glyphPages_.Find(CornerMask(r, k), nextId_);
    // One top-left mask serves the four corners by swapping u for left and right and v for top and
    // bottom.
    quad(left, top, left + k, top + k, m.texture, m.u0, m.v0, m.u1, m.v1);
    quad(right - k, top, right, top + k, m.texture, m.u1, m.v0, m.u0, m.v1);
    quad(left, bottom - k, left + k, bottom, m.texture, m.u0, m.v1, m.u1, m.v0);
    quad(right - k, bottom - k, right, bottom, m.texture, m.u1, m.v1, m.u0, m.v0);
    quad(left + k, top, right - k, bottom, -1, 0, 0, 0, 0);
    quad(left, top + k, left + k, bottom - k, -1, 0, 0, 0, 0);
    quad(right - k, top + k, right, bottom - k, -1, 0, 0, 0, 0);
}

// Masks are shared by radius in quarter pixels and by size, so a radius of 7.6 uses the mask for
// 7.5. Once made, a mask is kept.
const Glyph& GeometryBuilder::CornerMask(float radius, int size) {
    const int quarters = static_cast<int>(std::lround(radius * 4));
    const uint64_t key = static_cast<uint64_t>(quarters) << 32 | static_cast<uint32_t>(size);
    std::unique_ptr<Glyph>& mask = cornerMasks_[key];
    if (mask) return *mask;
    mask = std::make_unique<Glyph>();
    mask->width = mask->height = size;
    mask->coverage.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 255);
    // The top-left corner; the rasterizer's coverage: half a pixel of soft edge around the arc.
    const float r = static_cast<float>(quarters) / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            if (cx >= r || cy >= r) continue;
            // d is the distance outside the arc. With radius 8, pixel (2, 2) has its centre 7.78
            // from the arc's centre, so d is -0.22 and the coverage 0.72, stored as 184.
            const float d = std::sqrt((r - cx) * (r - cx) + (r - cy) * (r - cy)) - r;
            mask->coverage[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
        }
    return *mask;
}

void GeometryBuilder::Draw(const DrawText& c, GlyphAtlas& glyphs) {
    TextPlacement::Place(c, glyphs, placed_);
    if (placed_.empty()) return;
    const GeometryVertex ink = Colour(c.color), shadow = Colour(TextPlacement::ShadowColor(c));
    for (const PlacedGlyph& p : placed_) {
        const Glyph& g = *p.glyph;
        if (p.x >= width_ || p.y >= height_ || p.x + g.width <= 0 || p.y + g.height <= 0) continue;
        const GlyphPages::Place place = glyphPages_.Find(g, nextId_);
        if (place.texture < 0) continue;
        Quad(place.texture, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.x + g.width),
             static_cast<float>(p.y + g.height), place.u0, place.v0, place.u1, place.v1, p.shadow ? shadow : ink);
    }
}

void GeometryBuilder::Quad(int texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                           GeometryVertex color) {
    const auto corner = [&](float x, float y, float u, float v) {
        GeometryVertex out = color;
        out.x = x, out.y = y, out.u = u, out.v = v;
        return out;
    };
    const GeometryVertex a = corner(x0, y0, u0, v0), b = corner(x1, y0, u1, v0);
    const GeometryVertex d = corner(x0, y1, u0, v1), e = corner(x1, y1, u1, v1);
    Triangle(texture, a, b, e);
    Triangle(texture, a, e, d);
}

void GeometryBuilder::Clipped(int texture, GeometryVertex a, GeometryVertex b, GeometryVertex e, GeometryVertex d) {
    // An upright quad a-b (top) e-d (bottom) with colours per corner, cut to the target.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Past this test the quad reaches across whichever edge cuts it, so the divisions in cutX and
    // cutY are not by zero.
    if (b.x <= 0 || d.y <= 0 || a.x >= w || a.y >= h) return;
    const auto cutX = [](GeometryVertex& l, GeometryVertex& r, float x, bool left) {
        const float t = (x - l.x) / (r.x - l.x);
        GeometryVertex& moved = left ? l : r;
        moved.u = l.u + (r.u - l.u) * t;
        moved.x = x;
    };
    // Colours must be blended along with v, or a gradient would shift when cut: from y -20 to 80 a
    // cut at 0 gives t 0.2, and a channel going from 0 to 100 becomes 20.
    const auto cutY = [](GeometryVertex& t0, GeometryVertex& b0, float y, bool top) {
        const float t = (y - t0.y) / (b0.y - t0.y);
        const auto mix = [t](uint8_t p, uint8_t q) {
            return static_cast<uint8_t>(
                std::lround(static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * t));
        };
        GeometryVertex moved = top ? t0 : b0;
        moved.r = mix(t0.r, b0.r), moved.g = mix(t0.g, b0.g), moved.b = mix(t0.b, b0.b), moved.a = mix(t0.a, b0.a);
        moved.v = t0.v + (b0.v - t0.v) * t;
        moved.y = y;
        (top ? t0 : b0) = moved;
    };
    if (a.x < 0) cutX(a, b, 0, true), cutX(d, e, 0, true);
    if (b.x > w) cutX(a, b, w, false), cutX(d, e, w, false);
    if (a.y < 0) cutY(a, d, 0, true), cutY(b, e, 0, true);
    if (d.y > h) cutY(a, d, h, false), cutY(b, e, h, false);
    Triangle(texture, a, b, e);
    Triangle(texture, a, e, d);
}

// Consecutive triangles with the same texture share a batch; a change starts a new one instead of
// returning to an earlier batch, which preserves the painting order.
void GeometryBuilder::Triangle(int texture, const GeometryVertex& a, const GeometryVertex& b, const GeometryVertex& c) {
    std::vector<GeometryBatch>& batches = out_->batches;
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, static_cast<int>(out_->vertices.size()), 0});
    out_->vertices.push_back(a);
    out_->vertices.push_back(b);
    out_->vertices.push_back(c);
    batches.back().count += 3;
}

void GeometryBuilder::EndFrame() {
    ++frame_;
    if (bytes_ <= kBudgetBytes) return;
    // Each texture past its time goes, not just enough of them to meet the budget; if all were
    // used recently, the total stays above it.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            bytes_ -= it->second.bytes;
            out_->released.push_back(it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pt
