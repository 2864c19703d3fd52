/*
 * Turns the engine's safe area from pixels into fractions of the screen and sets them as the
 * panel's anchors.
 */
#include "camera/SaveArea.h"

#include "platform/Engine.h"

void SaveArea::Fit() {
    rectTransform = Object().GetComponent<pt::RectTransform>();
    const pt::SafeArea safe = GetEngine().GetSafeArea();
    const pt::Vec2 screen = GetEngine().ScreenSize();
    safeAreaPosition = {safe.x, safe.y};
    safeAreaSize = {safe.width, safe.height};
    minAnchor = {safe.x, safe.y};
    maxAnvhor = {safe.x + safe.width, safe.y + safe.height};
    // On a screen 1000 pixels wide, a safe area from 50 to 950 gives anchors 0.05 and 0.95.
    if (screen.x > 0 && screen.y > 0) {
        minAnchor = {minAnchor.x / screen.x, minAnchor.y / screen.y};
        maxAnvhor = {maxAnvhor.x / screen.x, maxAnvhor.y / screen.y};
    }
    if (rectTransform) {
        rectTransform->anchorMin = minAnchor;
        rectTransform->anchorMax = maxAnvhor;
    }
}
