#include "render/Letterbox.h"

#include <algorithm>

namespace pt {

Letterbox Letterbox::Fit(int outputW, int outputH, int maxRenderHeight) {
    Letterbox l;
    outputW = std::max(outputW, 1);
    outputH = std::max(outputH, 1);
    // Widest 9:16 that fits: either the height or the width is the limit.
    if (static_cast<long long>(outputW) * kAspectH >= static_cast<long long>(outputH) * kAspectW) {
        l.h = outputH;
        l.w = std::max(1, outputH * kAspectW / kAspectH);
    } else {
        l.w = outputW;
        l.h = std::max(1, outputW * kAspectH / kAspectW);
    }
    l.x = (outputW - l.w) / 2;
    l.y = (outputH - l.h) / 2;
    l.renderH = std::clamp(l.h, 1, std::max(1, maxRenderHeight));
    l.renderW = std::max(1, l.renderH == l.h ? l.w : l.renderH * kAspectW / kAspectH);
    return l;
}

bool Letterbox::Contains(float outputX, float outputY) const {
    return outputX >= static_cast<float>(x) && outputX < static_cast<float>(x + w) && outputY >= static_cast<float>(y) &&
           outputY < static_cast<float>(y + h);
}

Vec2 Letterbox::ToScreen(float outputX, float outputY) const {
    const float u = std::clamp((outputX - static_cast<float>(x)) / static_cast<float>(w), 0.0f, 1.0f);
    const float v = std::clamp((outputY - static_cast<float>(y)) / static_cast<float>(h), 0.0f, 1.0f);
    return {u * static_cast<float>(renderW), (1 - v) * static_cast<float>(renderH)};
}

}  // namespace pt
