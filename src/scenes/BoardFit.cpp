/*
 * Keeps each part's 9:16 anchors and recomputes from them on every fit, so repeated screen changes
 * never add up.
 */
#include "scenes/BoardFit.h"

#include "scenes/SceneParts.h"

void BoardFit::KeepFromTop(pt::RectTransform* part) {
    fromTop_.push_back({part, part->anchorMin.y, part->anchorMax.y});
}

void BoardFit::Fit() {
    const float half = SceneParts::BoardHalfHeight(GetEngine());
    for (TopPart& p : fromTop_) {
        if (!p.rect) continue;
        p.rect->anchorMin.y = SceneParts::FromTop(p.low, half);
        p.rect->anchorMax.y = SceneParts::FromTop(p.high, half);
    }
    // Optional; runs after the anchors are set.
    if (fit) fit(half);
}
