#include "render/ScaledImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace pt {
namespace {

constexpr size_t kBudgetBytes = 96u << 20;
constexpr uint64_t kKeepFrames = 90;

// A pixel's red, green, blue and alpha, summed four at a time (a SIMD register where there is one).
using Channels = float __attribute__((vector_size(16)));

// For each destination coordinate, the source pixels it averages and their weights: one
// flat list, destination d's taps at [first[d], first[d + 1]).
struct Taps {
    std::vector<int> index;
    std::vector<float> weight;
    std::vector<size_t> first;
};

Taps Weights(int sourceSize, int destSize) {
    Taps out;
    out.first.reserve(static_cast<size_t>(destSize) + 1);
    const float ratio = static_cast<float>(sourceSize) / static_cast<float>(destSize);
    const float radius = std::max(1.0f, ratio);
    for (int d = 0; d < destSize; ++d) {
        const size_t begin = out.index.size();
        out.first.push_back(begin);
        const float centre = (static_cast<float>(d) + 0.5f) * ratio - 0.5f;
        const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + radius)) - 1;
        float total = 0;
        for (int s = lo; s <= hi; ++s) {
            const float w = 1.0f - std::fabs(static_cast<float>(s) - centre) / radius;
            if (w <= 0) continue;
            out.index.push_back(std::clamp(s, 0, sourceSize - 1));
            out.weight.push_back(w);
            total += w;
        }
        if (out.index.size() == begin) {
            out.index.push_back(std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1));
            out.weight.push_back(1);
        } else {
            for (size_t i = begin; i < out.index.size(); ++i) out.weight[i] /= total;
        }
    }
    out.first.push_back(out.index.size());
    return out;
}

}  // namespace

Bitmap ScaledImageCache::Resample(const Bitmap& source, int width, int height) {
    if (width == source.Width() && height == source.Height() && !source.Empty()) {
        // At its own size every pixel is its one tap of weight 1, so the filter below would
        // only copy it (and clamp colour to alpha); the backdrops drawn at their painted size
        // (the sky) are the largest pictures, and this spares their first frame.
        Bitmap out = source;
        for (Pixel& p : out.Pixels()) {
            // No channel exceeds an opaque pixel's alpha: most of a backdrop is left as it is.
            const uint8_t a = Bitmap::A(p);
            if (a == 255) continue;
            p = Bitmap::Rgba(std::min(Bitmap::R(p), a), std::min(Bitmap::G(p), a), std::min(Bitmap::B(p), a), a);
        }
        return out;
    }
    Bitmap out(width, height);
    if (source.Empty() || out.Empty()) return out;
    const Taps wx = Weights(source.Width(), width);
    const Taps wy = Weights(source.Height(), height);
    // Horizontal pass into floats, then vertical, the four channels of a pixel as one vector
    // (each lane summed in the same order as channel by channel, so the same bits). The
    // horizontal rows are kept only while a destination row taps them, in a ring as deep as
    // a destination row's taps reach (source rows are tapped in order): a picture's worth of
    // floats, written into fresh memory, was most of a first frame's resampling in the browser.
    const Channels zero{0, 0, 0, 0};
    // How far apart a destination pixel's first and last taps lie, at most, across and down.
    const auto reachOf = [](const Taps& taps, int size) {
        int reach = 1;
        for (size_t d = 0; d < static_cast<size_t>(size); ++d)
            reach = std::max(reach, taps.index[taps.first[d + 1] - 1] - taps.index[taps.first[d]] + 1);
        return reach;
    };
    const int reach = reachOf(wx, width), depth = reachOf(wy, height);
    const auto rowCells = static_cast<size_t>(width);
    const std::unique_ptr<Channels[]> ring(new Channels[static_cast<size_t>(depth) * rowCells]);
    const std::unique_ptr<Channels[]> sourceRow(new Channels[static_cast<size_t>(source.Width())]);
    // Per ring row: the source row it holds, and the destination columns whose taps reach a
    // painted pixel (the rest of the row is zero, as the sums of weighted zeros are). Pictures
    // are mostly transparent around their shape (a logo, a character), so the passes skip that.
    struct Held {
        int sourceY = -1, first = 0, end = 0;
    };
    std::vector<Held> held(static_cast<size_t>(depth));
    const auto horizontal = [&](int y) -> const Held& {
        Held& h = held[static_cast<size_t>(y % depth)];
        if (h.sourceY == y) return h;
        const Pixel* row = source.Row(y);
        Channels* m = &ring[static_cast<size_t>(y % depth) * rowCells];
        int first = 0, end = source.Width();
        while (first < end && row[first] == 0) ++first;
        while (end > first && row[end - 1] == 0) --end;
        Channels* const converted = sourceRow.get();
        for (int x = first; x < end; ++x) {
            const Pixel p = row[x];
            converted[x] = Channels{static_cast<float>(Bitmap::R(p)), static_cast<float>(Bitmap::G(p)),
                                    static_cast<float>(Bitmap::B(p)), static_cast<float>(Bitmap::A(p))};
        }
        // The zeros a column reaching into the span may also tap, on either side of it.
        std::fill(converted + std::max(0, first - reach), converted + first, zero);
        std::fill(converted + end, converted + std::min(source.Width(), end + reach), zero);
        h = {y, width, 0};
        for (int x = 0; x < width; ++x) {
            const size_t tapsBegin = wx.first[static_cast<size_t>(x)], tapsEnd = wx.first[static_cast<size_t>(x) + 1];
            // Taps run left to right, so the first and last bound them.
            if (first >= end || wx.index[tapsEnd - 1] < first || wx.index[tapsBegin] >= end) {
                m[x] = zero;
                continue;
            }
            Channels sum = zero;
            for (size_t t = tapsBegin; t < tapsEnd; ++t) {
                const float w = wx.weight[t];
                sum += Channels{w, w, w, w} * converted[wx.index[t]];
            }
            m[x] = sum;
            h.first = std::min(h.first, x);
            h.end = x + 1;
        }
        return h;
    };
    // std::lround, clamped to a byte, without its library call per channel (in the browser's
    // module that call was most of a first frame). In double, v + 0.5 is exact, so the
    // truncation rounds halves away from zero as lround does.
    const auto byte = [](float v) -> uint8_t {
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): positive, and exact in double, as said above
        return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
    };
    // Premultiplied channels never exceed alpha, also after rounding.
    const auto pixel = [&](Channels v) {
        const uint8_t a = byte(v[3]);
        return Bitmap::Rgba(std::min(byte(v[0]), a), std::min(byte(v[1]), a), std::min(byte(v[2]), a), a);
    };
    std::vector<const Channels*> tapRows;
    for (int y = 0; y < height; ++y) {
        Pixel* row = out.Row(y);
        const size_t tapsBegin = wy.first[static_cast<size_t>(y)], tapsEnd = wy.first[static_cast<size_t>(y) + 1];
        // Outside the rows' painted columns every sum is zero, which the new picture holds already.
        int first = width, end = 0;
        tapRows.clear();
        for (size_t t = tapsBegin; t < tapsEnd; ++t) {
            const int sourceY = wy.index[t];
            const Held& h = horizontal(sourceY);
            first = std::min(first, h.first);
            end = std::max(end, h.end);
            tapRows.push_back(&ring[static_cast<size_t>(sourceY % depth) * rowCells]);
        }
        const float* weights = &wy.weight[tapsBegin];
        for (int x = first; x < end; ++x) {
            Channels sum = zero;
            for (size_t t = 0; t < tapRows.size(); ++t) {
                const float w = weights[t];
                sum += Channels{w, w, w, w} * tapRows[t][x];
            }
            row[x] = pixel(sum);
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
