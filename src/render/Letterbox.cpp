/*
 * Fits the game into the output by comparing aspect ratios and then derives a drawing size capped
 * in height. With a banner, the same fit runs on a reduced height and the result is moved to make
 * room below. The point functions rely on the fitted area being at least one pixel each way.
 */
#include "render/Letterbox.h"

#include <algorithm>

#include "render/AdCard.h"

namespace pt {

Letterbox Letterbox::Fit(int outputW, int outputH, int maxRenderHeight) {
    Letterbox l;
    outputW = std::max(outputW, 1);
    outputH = std::max(outputH, 1);
    const long long ow = outputW, oh = outputH;
    // Cross-multiplied in 64 bits, so there is no rounding. 1920 × 1080 gives 30720 against 9720:
    // the area is 607 wide at x 656.
    if (ow * kAspectH >= oh * kAspectW) {
        // Wider than 9:16 (a desktop): the height is the limit, bars at the sides.
        l.h = outputH;
        l.w = std::max(1, outputH * kAspectW / kAspectH);
    } else if (ow * kTallestH >= oh * kTallestW) {
        // A phone held upright: the whole screen. The world and the interface follow the
        // screen's width, so a taller screen shows more sky above the tower.
        l.w = outputW;
        l.h = outputH;
    } else {
        l.w = outputW;
        l.h = std::max(1, outputW * kTallestH / kTallestW);
    }
    l.x = (outputW - l.w) / 2;
    l.y = (outputH - l.h) / 2;
    l.renderH = std::clamp(l.h, 1, std::max(1, maxRenderHeight));
    // Width shrinks in proportion: 1080 × 2340 is drawn at 886 × 1920.
    l.renderW = l.renderH == l.h ? l.w : std::max(1, static_cast<int>(static_cast<long long>(l.w) * l.renderH / l.h));
    return l;
}

Letterbox Letterbox::FitAboveBanner(int outputW, int outputH, bool bannerShowing, int& bannerHeight) {
    outputW = std::max(outputW, 1);
    outputH = std::max(outputH, 1);
    if (!bannerShowing) {
        bannerHeight = 0;
        return Fit(outputW, outputH);
    }
    // The final width depends on the reserve, so the reserve uses the width at full height; the
    // strip is then measured from the fitted width.
    const int widest = std::min(outputW, outputH * kAspectW / kAspectH);
    const int reserve = static_cast<int>(AdCard::BannerHeight(static_cast<float>(widest)));
    Letterbox l = Fit(outputW, std::max(1, outputH - reserve));
    const int strip = static_cast<int>(AdCard::BannerHeight(static_cast<float>(l.w)));
    l.y = std::max(0, (outputH - l.h - strip) / 2);
    bannerHeight = bannerShowing ? strip : 0;
    return l;
}

bool Letterbox::Contains(float outputX, float outputY) const {
    return outputX >= static_cast<float>(x) && outputX < static_cast<float>(x + w) &&
           outputY >= static_cast<float>(y) && outputY < static_cast<float>(y + h);
}

Vec2 Letterbox::ToScreen(float outputX, float outputY) const {
    const float u = std::clamp((outputX - static_cast<float>(x)) / static_cast<float>(w), 0.0f, 1.0f);
    const float v = std::clamp((outputY - static_cast<float>(y)) / static_cast<float>(h), 0.0f, 1.0f);
    // Flips y. Clamped points can equal renderW or renderH, one past the last pixel.
    return {u * static_cast<float>(renderW), (1 - v) * static_cast<float>(renderH)};
}

}  // namespace pt
