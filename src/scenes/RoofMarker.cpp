#include "scenes/RoofMarker.h"

#include "platform/GameObject.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"

void RoofMarker::Update() {
    const auto& shafts = ShaftManager::Instance().Shafts();
    if (shafts.empty() || shafts.size() == placedFor_) return;
    placedFor_ = shafts.size();
    // The next floor's place: the elevator turns back 0.45 below it, above the top counter.
    Object().SetPosition(shafts.back()->NewFloorPos().Position());
}
