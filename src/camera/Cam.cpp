#include "camera/Cam.h"

#include <algorithm>

#include "camera/CameraControler.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void Cam::Reflect(pt::Fields& f) {
    f.Code("dragOrigin", dragOrigin)
        .Code("difference", difference)
        .Code("lastPointer", lastPointer)
        .Method("PanCamera", this, &Cam::PanCamera);
}

void Cam::PanCamera() {
    pt::Engine& engine = GetEngine();
    pt::Camera* camera = engine.MainCamera();
    if (!camera) return;
    const pt::Input& input = engine.GetInput();
    const pt::Vec2 pointer = input.PointerPosition();
    const pt::Vec3 viewport = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
    if (input.PointerWentDown()) {
        // From where the press began, even when the finger already moved within the same frame.
        const pt::Vec2 pressed = input.PointerPressPosition();
        dragOrigin = camera->ScreenToViewportPoint({pressed.x, pressed.y, 0});
        lastPointer = dragOrigin;
    }
    // Within the slop a press is still a tap: the view waits, and once the press becomes a drag
    // it catches up with the finger from where the press began.
    if (!input.PointerHeld() || !input.PointerDragging()) return;
    // The pointer's movement since the last frame, in world units: the view's height is twice
    // the orthographic half-height. Moving the view against the finger keeps the tower under it.
    const float step = (lastPointer.y - viewport.y) * 2.0f * camera->orthographicSize;
    lastPointer = viewport;
    difference = {0, step, 0};
    pt::GameObject& view = camera->Object();
    const pt::Vec3 p = view.Position();
    // The same bounds as the buttons': from the ground floor to 1.5 world units per floor.
    view.SetPosition({p.x, std::clamp(p.y + step, 0.0f, CameraControler::MaxHeight()), p.z});
}
