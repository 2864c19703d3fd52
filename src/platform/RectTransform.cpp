/*
 * Works the rectangle out afresh on each call, recursing to the nearest ancestor that has one; the
 * whole screen is the outermost parent.
 */
#include "platform/RectTransform.h"

#include "platform/Engine.h"

namespace pt {

ScreenRect RectTransform::ScreenRectangle() const {
    ScreenRect parent{{0, 0}, GetEngine().ScreenSize()};
    for (GameObject* p = Object().Parent(); p; p = p->Parent()) {
        if (auto* r = p->GetComponent<RectTransform>()) {
            parent = r->ScreenRectangle();
            break;
        }
    }
    const Vec2 size{parent.max.x - parent.min.x, parent.max.y - parent.min.y};
    // In a parent spanning 100 to 500, anchor 0.5 with offset 10 gives 310.
    return {{parent.min.x + anchorMin.x * size.x + offsetMin.x, parent.min.y + anchorMin.y * size.y + offsetMin.y},
            {parent.min.x + anchorMax.x * size.x + offsetMax.x, parent.min.y + anchorMax.y * size.y + offsetMax.y}};
}

}  // namespace pt
