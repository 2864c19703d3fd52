#include "production/ShaftManager.h"

#include <limits>

#include "ads/AdsManager.h"
#include "camera/Responsive.h"
#include "platform/Engine.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "upgrades/ShaftUpgrade.h"

void ShaftManager::Reflect(pt::Fields& f) {
    f.Scene("shaftPrefab", shaftPrefab)
        .Scene("newShaftCostMultiplayer", newShaftCostMultiplayer)
        .Scene("shafts", shafts)
        .Scene("Elevetor", Elevetor)
        .Scene("ElevetorScaleFactor", ElevetorScaleFactor)
        .Code("_currentShaftIndex", _currentShaftIndex)
        .Scene("FloorSprites", FloorSprites)
        .ReadOnly("Shafts", [this] { return shafts; })
        .Method("AddShaft", this, &ShaftManager::AddShaft);
}

int64_t ShaftManager::SaturatingMultiply(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
}

void ShaftManager::AddShaft() {
    const pt::Vec3 s = Elevetor->LocalScale();
    Elevetor->SetLocalScale({s.x, s.y + ElevetorScaleFactor, s.z});

    Shaft& top = *shafts.at(static_cast<size_t>(_currentShaftIndex));
    pt::Engine& engine = GetEngine();
    Responsive* root = engine.FindObjectOfType<Responsive>();
    pt::GameObject* copyObject =
        engine.Instantiate(shaftPrefab->Object(), root ? &root->Object() : nullptr, top.Object().Position());
    copyObject->SetPosition(top.NewFloorPos().Position());
    Shaft& copy = *copyObject->GetComponent<Shaft>();

    copy.SetNewFloorCost(SaturatingMultiply(top.NewFloorCost(), newShaftCostMultiplayer));
    copy.SetOldFloorCost(top.NewFloorCost());
    const int64_t paid = copy.OldFloorCost();
    if (auto* upgrade = copyObject->GetComponent<ShaftUpgrade>()) {
        upgrade->SetBoostingTime(static_cast<float>(paid / 100));
        upgrade->SetOffLineRevenue(static_cast<float>(paid / 800));
    }
    copy.chefPrefab1->SetCollectCapacity(static_cast<float>(paid / 4));
    copy.setNewFloorCost();
    ++_currentShaftIndex;
    copy.SetShaftID(_currentShaftIndex);
    shafts.push_back(&copy);
    AdsManager::Instance().RequestBanner();
}

void ShaftManager::Update() {
    // A free floor: a developer's key, off unless the game runs with developer keys.
    auto& engine = GetEngine();
    if (engine.DevKeys() && engine.GetInput().KeyWentDown(pt::Key::S)) AddShaft();
}
