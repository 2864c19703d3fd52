// Pictures resampled once to the pixel size they are drawn at, so a frame only copies rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/Bitmap.h"

namespace pt {

// A picture at one drawn size, with each row's painted span so blits skip transparent pixels
// and copy fully opaque rows whole.
struct ScaledImage {
    Bitmap pixels;
    struct Span {
        int first = 0, end = 0;  // painted columns [first, end)
        bool opaque = false;     // every pixel of the span is fully opaque
        // The row's longest run of fully opaque pixels [solidFirst, solidEnd), empty when none:
        // what the picture hides of anything drawn under it.
        int solidFirst = 0, solidEnd = 0;
    };
    std::vector<Span> rows;
    uint64_t lastUsed = 0;
};

class ScaledImageCache {
public:
    // The picture `id` scaled to width × height (mirrored when `flipX`); a reference valid
    // until the next EndFrame.
    const ScaledImage& Get(int id, const Bitmap& source, int width, int height, bool flipX);
    // Forgets sizes not drawn for a while once the cache holds more than its budget.
    void EndFrame();
    size_t Bytes() const { return bytes_; }

    // Resamples with a tent filter as wide as one destination pixel: bilinear when
    // enlarging, an area average when shrinking (so thin lines do not shimmer away).
    static Bitmap Resample(const Bitmap& source, int width, int height);

private:
    std::unordered_map<uint64_t, ScaledImage> entries_;
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
};

}  // namespace pt
