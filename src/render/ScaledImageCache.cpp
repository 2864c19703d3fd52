#include "render/ScaledImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pt {
namespace {

constexpr size_t kBudgetBytes = 96u << 20;
constexpr uint64_t kKeepFrames = 90;

struct Tap {
    int index;
    float weight;
};

// For each destination coordinate, the source pixels it averages and their weights.
std::vector<std::vector<Tap>> Weights(int sourceSize, int destSize) {
    std::vector<std::vector<Tap>> out(static_cast<size_t>(destSize));
    const float ratio = static_cast<float>(sourceSize) / static_cast<float>(destSize);
    const float radius = std::max(1.0f, ratio);
    for (int d = 0; d < destSize; ++d) {
        const float centre = (static_cast<float>(d) + 0.5f) * ratio - 0.5f;
        const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + radius)) - 1;
        float total = 0;
        auto& taps = out[static_cast<size_t>(d)];
        for (int s = lo; s <= hi; ++s) {
            const float w = 1.0f - std::fabs(static_cast<float>(s) - centre) / radius;
            if (w <= 0) continue;
            taps.push_back({std::clamp(s, 0, sourceSize - 1), w});
            total += w;
        }
        if (taps.empty())
            taps.push_back({std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1), 1});
        else
            for (Tap& t : taps) t.weight /= total;
    }
    return out;
}

}  // namespace

Bitmap ScaledImageCache::Resample(const Bitmap& source, int width, int height) {
    if (width == source.Width() && height == source.Height() && !source.Empty()) {
        // At its own size every pixel is its one tap of weight 1, so the filter below would
        // only copy it (and clamp colour to alpha); the backdrops drawn at their painted size
        // (the sky, the splash) are the largest pictures, and this spares their first frame.
        Bitmap out = source;
        for (Pixel& p : out.Pixels()) {
            const uint8_t a = Bitmap::A(p);
            p = Bitmap::Rgba(std::min(Bitmap::R(p), a), std::min(Bitmap::G(p), a), std::min(Bitmap::B(p), a), a);
        }
        return out;
    }
    Bitmap out(width, height);
    if (source.Empty() || out.Empty()) return out;
    const auto wx = Weights(source.Width(), width);
    const auto wy = Weights(source.Height(), height);
    // Horizontal pass into floats, then vertical.
    std::vector<float> mid(static_cast<size_t>(width) * static_cast<size_t>(source.Height()) * 4);
    for (int y = 0; y < source.Height(); ++y) {
        const Pixel* row = source.Row(y);
        float* m = &mid[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Tap& t : wx[static_cast<size_t>(x)]) {
                const Pixel p = row[t.index];
                r += t.weight * static_cast<float>(Bitmap::R(p)), g += t.weight * static_cast<float>(Bitmap::G(p)),
                    b += t.weight * static_cast<float>(Bitmap::B(p)), a += t.weight * static_cast<float>(Bitmap::A(p));
            }
            float* cell = m + static_cast<ptrdiff_t>(x) * 4;
            cell[0] = r, cell[1] = g, cell[2] = b, cell[3] = a;
        }
    }
    // std::lround, clamped to a byte, without its library call per channel (in the browser's
    // module that call was most of a first frame). In double, v + 0.5 is exact, so the
    // truncation rounds halves away from zero as lround does.
    const auto byte = [](float v) -> uint8_t {
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): positive, and exact in double, as said above
        return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
    };
    for (int y = 0; y < height; ++y) {
        Pixel* row = out.Row(y);
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Tap& t : wy[static_cast<size_t>(y)]) {
                const float* m =
                    &mid[(static_cast<size_t>(t.index) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                r += t.weight * m[0], g += t.weight * m[1], b += t.weight * m[2], a += t.weight * m[3];
            }
            const uint8_t ab = byte(a);
            // Premultiplied channels never exceed alpha, also after rounding.
            row[x] = Bitmap::Rgba(std::min(byte(r), ab), std::min(byte(g), ab), std::min(byte(b), ab), ab);
        }
    }
    return out;
}

const ScaledImage& ScaledImageCache::Get(int id, const Bitmap& source, int width, int height, bool flipX) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 40) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(width)) << 20) ^
                         static_cast<uint64_t>(static_cast<uint32_t>(height)) ^ (flipX ? (1ull << 63) : 0);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        ScaledImage entry;
        entry.pixels = Resample(source, width, height);
        if (flipX)
            for (int y = 0; y < height; ++y) std::reverse(entry.pixels.Row(y), entry.pixels.Row(y) + width);
        entry.rows.resize(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const Pixel* row = entry.pixels.Row(y);
            ScaledImage::Span span;
            int first = 0, end = width;
            while (first < end && Bitmap::A(row[first]) == 0) ++first;
            while (end > first && Bitmap::A(row[end - 1]) == 0) --end;
            span.first = first;
            span.end = end;
            span.opaque = first < end;
            for (int x = first; x < end && span.opaque; ++x) span.opaque = Bitmap::A(row[x]) == 255;
            for (int x = first; x < end;) {
                if (Bitmap::A(row[x]) != 255) {
                    ++x;
                    continue;
                }
                const int solid = x;
                while (x < end && Bitmap::A(row[x]) == 255) ++x;
                if (x - solid > span.solidEnd - span.solidFirst) span.solidFirst = solid, span.solidEnd = x;
            }
            entry.rows[static_cast<size_t>(y)] = span;
        }
        bytes_ += entry.pixels.Pixels().size() * sizeof(Pixel);
        it = entries_.emplace(key, std::move(entry)).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

void ScaledImageCache::EndFrame() {
    ++frame_;
    if (bytes_ <= kBudgetBytes) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            bytes_ -= it->second.pixels.Pixels().size() * sizeof(Pixel);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pt
