#include "camera/CameraControler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"

namespace {

// One decimal, invariant culture, whatever the device's number format.
std::string OneDecimal(float v) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

std::string VectorText(pt::Vec3 v) {
    return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")";
}

}  // namespace

void CameraControler::Reflect(pt::Fields& f) {
    f.Scene("speed", speed)
        .Scene("topBand", topBand)
        .Scene("floorReach", floorReach)
        .Code("Up", Up)
        .Code("Down", Down)
        .Code("dragOrigin", dragOrigin)
        .Code("difference", difference)
        .Method("StartUp", this, &CameraControler::StartUp)
        .Method("EndUp", this, &CameraControler::EndUp)
        .Method("StartDown", this, &CameraControler::StartDown)
        .Method("EndDown", this, &CameraControler::EndDown)
        .Method("fixPos", this, &CameraControler::fixPos)
        .Method("PanCamera", this, &CameraControler::PanCamera);
}

float CameraControler::MaxHeight() {
    // The tower's real extent: the world root scales it to the screen's width, so its height
    // follows the screen's shape. The top floor's roof is where the next floor would stand.
    const auto& shafts = ShaftManager::Instance().Shafts();
    const Shaft* top = shafts.empty() ? nullptr : shafts.back().Get();
    const pt::Camera* camera = pt::Engine::Current().MainCamera();
    if (!top || !camera) return 0;
    const float halfHeight = camera->orthographicSize;
    const auto* self = camera->Object().GetComponent<CameraControler>();
    const float screenHeight = pt::Engine::Current().ScreenSize().y;
    if (!self || !self->topBand || screenHeight <= 0) {
        const float roof = top->NewFloorPos().Position().y;
        return std::max(0.0f, roof + kRoofMargin * 2 * halfHeight - halfHeight);
    }
    // At a view height c, the screen row s pixels up lies at c + (2 s / H - 1) h in the world:
    // the highest c that still shows the floor's reach at or below the band's lower edge.
    const float reach = top->Object().TransformPoint({0, self->floorReach, 0}).y;
    const float bandBottom = self->topBand->ScreenRectangle().min.y;
    return std::max(0.0f, reach - (2 * bandBottom / screenHeight - 1) * halfHeight);
}

void CameraControler::Update() {
    pt::GameObject& self = Object();
    // Scaled by the frame's time, so the pace does not depend on the frame rate: at speed 5 a
    // frame of 0.02 s moves 0.1 units.
    const float step = speed * GetEngine().DeltaTime().count();
    if (Up) {
        self.SetPosition(self.Position() + pt::Vec3{0, step, 0});
        fixPos();
    }
    if (Down) {
        self.SetPosition(self.Position() - pt::Vec3{0, step, 0});
        fixPos();
    }
}

void CameraControler::fixPos() {
    pt::GameObject& self = Object();
    const pt::Vec3 p = self.Position();
    self.SetPosition({p.x, std::clamp(p.y, 0.0f, MaxHeight()), p.z});
}

void CameraControler::PanCamera() {
    pt::Engine& engine = GetEngine();
    pt::Camera* camera = engine.MainCamera();
    const pt::Input& input = engine.GetInput();
    if (camera) {
        const pt::Vec2 pointer = input.PointerPosition();
        if (input.PointerWentDown()) dragOrigin = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
        if (input.PointerHeld()) {
            // Kept as first written: a viewport height less a world height.
            const pt::Vec3 w = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
            difference = {0, dragOrigin.y - w.y, 0};
            // A difference of 0.3 or less leaves the camera where it is.
            if (std::fabs(difference.y) > 0.3f) {
                pt::Log::Game(VectorText(difference) + " : " + VectorText(dragOrigin));
                pt::GameObject& view = camera->Object();
                view.SetPosition(view.Position() + difference);
            }
            fixPos();
        }
    }
    fixPos();
}
