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

    // Adds one floor on top; no payment and no store write happen here. Does nothing once the
    // tower is complete.
    void AddShaft();
    // The top floor is the last one: the floor above it would have a next-floor price beyond
    // the 64-bit range (the 16th floor with the scene's prices, a tenfold step from 1000).
    bool TowerComplete() const;
    // The number of floors of a complete tower, counted from the first floor's next-floor price,
    // and never more than `atMost` (a multiplier of 1 or less never completes it).
    int32_t LastFloorCount(int32_t atMost) const;
    void Update() override;
    void Reflect(pt::Fields& f) override;

    // Whether a floor priced `newFloorCost` can have one above it: that floor's own next price,
    // `newFloorCost` × `multiplier`, must fit in 64 bits.
    static bool NextPriceFits(int64_t newFloorCost, int32_t multiplier) {
        int64_t product;
        return !__builtin_mul_overflow(newFloorCost, int64_t{multiplier}, &product);
    }

private:
    int32_t _currentShaftIndex = 0;
};
