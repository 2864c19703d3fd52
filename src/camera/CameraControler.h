// Scrolls the tower view with the on-screen up and down buttons, held between the ground and the top floor.
#pragma once

#include "platform/Behaviour.h"
#include "platform/RectTransform.h"
#include "platform/Vec.h"

class CameraControler : public pt::Behaviour {
    PT_BEHAVIOUR(CameraControler)
    float speed = 5;  // world units per second of game time
    bool Up = false;
    bool Down = false;
    pt::Vec3 dragOrigin{};
    pt::Vec3 difference{};

    // The interface along the top of the screen, as laid out in the safe area: at the highest
    // view the top floor's label and buttons show below it, so a notch that pushes the row
    // down never leaves a floor's button under the settings button.
    pt::Ref<pt::RectTransform> topBand;
    // How far above a floor's origin its label and buttons reach, in the floor's own units.
    float floorReach = 0.56f;
    // Without a band: the top floor's roof lies this far (a share of the view's height) below
    // the view's top edge at the highest view.
    static constexpr float kRoofMargin = 0.16f;
    // The highest the view may go: up to where the top floor shows below the top interface
    // row, so every floor bought reaches further on every screen shape.
    static float MaxHeight();

    void StartUp() { Up = true; }
    void EndUp() { Up = false; }
    void StartDown() { Down = true; }
    void EndDown() { Down = false; }
    void fixPos();
    // A drag with a dead zone and a log line; the scene does not use it (the drag is Cam's).
    void PanCamera();

    void Update() override;
    // After the world and the panels were fitted again (they were made before this): the
    // bounds moved with them.
    void OnScreenChange() override { fixPos(); }
    void Reflect(pt::Fields& f) override;
};
