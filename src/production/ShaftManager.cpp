#include "production/ShaftManager.h"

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
        .ReadOnly("TowerComplete", [this] { return TowerComplete(); })
        .Method("AddShaft", this, &ShaftManager::AddShaft);
}

bool ShaftManager::TowerComplete() const {
    const Shaft* top = shafts.empty() ? nullptr : shafts.back().Get();
    return top && !NextPriceFits(top->NewFloorCost(), newShaftCostMultiplayer);
}

int32_t ShaftManager::LastFloorCount(int32_t atMost) const {
    const Shaft* first = shafts.empty() ? nullptr : shafts.front().Get();
    if (!first) return atMost;
    int64_t price = first->NewFloorCost();
    int32_t count = 1;
    while (count < atMost && NextPriceFits(price, newShaftCostMultiplayer)) {
        price *= newShaftCostMultiplayer;
        ++count;
    }
    return count;
}

void ShaftManager::AddShaft() {
    // Past the last floor every price would be the same clamped figure and the tower would grow
    // without end; it stops here instead, and the top floor's widget says so.
    if (TowerComplete()) return;
    const pt::Vec3 s = Elevetor->LocalScale();
    Elevetor->SetLocalScale({s.x, s.y + ElevetorScaleFactor, s.z});

    Shaft& top = *shafts.at(static_cast<size_t>(_currentShaftIndex));
    pt::Engine& engine = GetEngine();
    Responsive* root = engine.FindObjectOfType<Responsive>();
    pt::GameObject* copyObject =
        engine.Instantiate(shaftPrefab->Object(), root ? &root->Object() : nullptr, top.Object().Position());
    copyObject->SetPosition(top.NewFloorPos().Position());
    Shaft& copy = *copyObject->GetComponent<Shaft>();

    copy.SetNewFloorCost(top.NewFloorCost() * newShaftCostMultiplayer);
    copy.SetOldFloorCost(top.NewFloorCost());
    const int64_t paid = copy.OldFloorCost();
    if (auto* upgrade = copyObject->GetComponent<ShaftUpgrade>()) {
        // NOLINTNEXTLINE(bugprone-integer-division): whole units of the price paid
        upgrade->SetBoostingTime(static_cast<float>(paid / 100));
        // NOLINTNEXTLINE(bugprone-integer-division): whole units of the price paid
        upgrade->SetOffLineRevenue(static_cast<float>(paid / 800));
    }
    // NOLINTNEXTLINE(bugprone-integer-division): whole units of the price paid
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
