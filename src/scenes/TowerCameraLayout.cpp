#include "scenes/TowerCameraLayout.h"

#include "camera/Cam.h"
#include "camera/CameraControler.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "scenes/SceneParts.h"

void TowerCameraLayout::Build(pt::Engine& e, const TowerObjects& tower) {
    // Both sit on the main camera, so the drag, the buttons and the clamp move the same view.
    pt::GameObject* view = e.FindWithTag("MainCamera");
    if (!view) {
        pt::Log::Error("scenes", "the tower has no object tagged MainCamera; the view cannot move");
        return;
    }
    view->AddComponent<Cam>();
    auto* controls = view->AddComponent<CameraControler>();
    controls->speed = 5;

    // Held buttons on the right edge, right of the floors' stars and clear of their widgets.
    pt::Button* up = SceneParts::Button(e, "CameraUp", tower.mainPanel, {0.88f, 0.5f}, {0.98f, 0.56f}, "^");
    up->onPress.push_back(SceneParts::Call(controls, &CameraControler::StartUp));
    up->onRelease.push_back(SceneParts::Call(controls, &CameraControler::EndUp));
    pt::Button* down = SceneParts::Button(e, "CameraDown", tower.mainPanel, {0.88f, 0.42f}, {0.98f, 0.48f}, "v");
    down->onPress.push_back(SceneParts::Call(controls, &CameraControler::StartDown));
    down->onRelease.push_back(SceneParts::Call(controls, &CameraControler::EndDown));
    // Beneath every panel and under the roof's sign when the tower scrolls past them.
    for (pt::Button* b : {up, down}) b->Object().GetComponent<pt::RectTransform>()->lowered = true;
}
