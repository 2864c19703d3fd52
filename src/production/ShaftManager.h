// The list of floors from the bottom up, and the purchase of a new floor on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/GameObject.h"

class Shaft;

class ShaftManager : public Singleton<ShaftManager> {
    PT_BEHAVIOUR(ShaftManager)
    pt::Ref<Shaft> shaftPrefab;
    int32_t newShaftCostMultiplayer = 10;
    std::vector<pt::Ref<Shaft>> shafts;
    pt::Ref<pt::GameObject> Elevetor;
    float ElevetorScaleFactor = 10;
    std::vector<std::string> FloorSprites;

    const std::vector<pt::Ref<Shaft>>& Shafts() const { return shafts; }

    // Adds one floor on top; no payment and no store write happen here.
    void AddShaft();
    void Update() override;
    void Reflect(pt::Fields& f) override;

    // Floor prices grow tenfold per floor and would leave the 64-bit range near the 17th
    // floor; they stop at the largest value instead.
    static int64_t SaturatingMultiply(int64_t a, int64_t b);

private:
    int32_t _currentShaftIndex = 0;
};
