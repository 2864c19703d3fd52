// Buying floors: the figures a new floor derives from the one below, and prices at the 64-bit limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "core/Deposit.h"
#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

// The upper edge for prices: 9223372036854775807, a little over 9.2 * 10^18.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Expects the floor to carry a ShaftUpgrade; the result is dereferenced without a check.
ShaftUpgrade& UpgradeOf(const Shaft& floor) { return *floor.Object().GetComponent<ShaftUpgrade>(); }

TEST(ShaftManager, EachNewFloorDerivesItsFiguresFromTheFloorBelow) {
    ReturningTower t;
    ShaftManager& manager = ShaftManager::Instance();
    // Taken before any purchase, since the scale is checked as growth over what the scene starts
    // with.
    const float scaleY = manager.Elevetor->LocalScale().y;
    // The whole table below rests on this price: it is what the first added floor is paid with.
    ASSERT_EQ(manager.Shafts().at(0)->NewFloorCost(), 1000);

    struct Expected {
        int64_t newFloorCost, oldFloorCost;
        float boostingTime, offLineRevenue, capacity;
    };
    // Each price is ten times the one below, and the other figures derive from the price paid. For
    // 1000: 1000 / 100 = 10, 1000 / 800 = 1 and 1000 / 4 = 250; for 10'000 the same divisions give
    // 100, 12 and 2500.
    const Expected floors[] = {{10'000, 1'000, 10, 1, 250}, {100'000, 10'000, 100, 12, 2'500}};
    for (int i = 0; i < 2; ++i) {
        manager.AddShaft();
        const Shaft& floor = *manager.Shafts().back();
        SCOPED_TRACE("floor " + std::to_string(i + 1));
        EXPECT_EQ(floor.ShaftID(), i + 1);
        EXPECT_EQ(floor.NewFloorCost(), floors[i].newFloorCost);
        EXPECT_EQ(floor.OldFloorCost(), floors[i].oldFloorCost);
        // The public fields are compared as well as the getters above, so the two must not drift
        // apart.
        EXPECT_EQ(floor.newFloorCost, floors[i].newFloorCost);
        EXPECT_EQ(floor.oldFloorCost, floors[i].oldFloorCost);
        EXPECT_EQ(UpgradeOf(floor).BoostingTime(), floors[i].boostingTime);
        EXPECT_EQ(UpgradeOf(floor).OffLineRevenue(), floors[i].offLineRevenue);
        EXPECT_EQ(floor.chefPrefab1->CollectCapacity(), floors[i].capacity);
        // Ten units for each added floor, adding up: +10 after the first, +20 after the second.
        EXPECT_EQ(manager.Elevetor->LocalScale().y, scaleY + 10.0f * static_cast<float>(i + 1));
    }
    t.Frames(1);
    // The scene's own floor and the two bought ones; each counter's id equals its floor's index,
    // which starts at 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.Shafts().at(static_cast<size_t>(i))->ShaftDeposit().Id(), i);
}

// The divisions are whole-number ones on the price, converted to a gold amount afterwards.
struct PaidCase {
    // The price for which the new floor is bought, set on the floor below it.
    int64_t paid;
    float boostingTime, offLineRevenue, capacity;
};

void PrintTo(const PaidCase& c, std::ostream* os) { *os << "paid " << c.paid; }

class FloorDivisions : public ::testing::TestWithParam<PaidCase> {};

TEST_P(FloorDivisions, TruncateBeforeBecomingGold) {
    const PaidCase& c = GetParam();
    ReturningTower t;
    ShaftManager& manager = ShaftManager::Instance();
    // Must come before AddShaft(), which takes the price from the floor that is topmost at that
    // moment.
    manager.Shafts().at(0)->SetNewFloorCost(c.paid);
    manager.AddShaft();
    const Shaft& floor = *manager.Shafts().back();
    EXPECT_EQ(floor.OldFloorCost(), c.paid);
    EXPECT_EQ(UpgradeOf(floor).BoostingTime(), c.boostingTime);
    EXPECT_EQ(UpgradeOf(floor).OffLineRevenue(), c.offLineRevenue);
    EXPECT_EQ(floor.chefPrefab1->CollectCapacity(), c.capacity);
}

// The prices sit just below multiples of the divisors: 799 / 100 is 7, 799 / 800 is 0 and 799 / 4
// is 199, where rounding would give 8, 1 and 200. A price of 3 drives all three figures to zero.
INSTANTIATE_TEST_SUITE_P(ShaftManager, FloorDivisions,
                         ::testing::Values(PaidCase{799, 7, 0, 199}, PaidCase{99, 0, 0, 24}, PaidCase{3, 0, 0, 0},
                                           PaidCase{10'000, 100, 12, 2'500}),
                         [](const auto& tc) { return "Paid" + std::to_string(tc.param.paid); });

TEST(ShaftManager, ANextPriceFitsWhileItsProductStaysInSixtyFourBits) {
    // The product is judged, not the price: 922337203685477580 * 10 ends in 5800 and fits below
    // the limit ending in 5807, while one more gives 5810 and does not. The negative case leaves
    // the range at its lower end.
    struct Case {
        int64_t newFloorCost;
        int32_t multiplier;
        bool fits;
    } const kCases[] = {{100'000'000'000'000'000, 10, true},     // 10^17: the next floor costs 10^18
                        {1'000'000'000'000'000'000, 10, false},  // 10^18: 10^19 is beyond the range
                        {922'337'203'685'477'580, 10, true},    {922'337'203'685'477'581, 10, false}, {kMax, 1, true},
                        {-1'000'000'000'000'000'000, 10, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.newFloorCost) + " x " + std::to_string(c.multiplier));
        EXPECT_EQ(ShaftManager::NextPriceFits(c.newFloorCost, c.multiplier), c.fits);
    }
}

TEST(ShaftManager, TheTowerEndsAtTheLastFloorWhoseNextPriceFits) {
    ReturningTower t;
    ShaftManager& manager = ShaftManager::Instance();
    const float scaleY = manager.Elevetor->LocalScale().y;
    // The first floor asks 10^3 and each further one ten times more, so floor index 15 asks 10^18.
    // One more would have to ask 10^19, which leaves 16 floors.
    EXPECT_EQ(manager.LastFloorCount(1000), 16);
    // More attempts than there is room for: 15 add a floor and the last 5 change nothing.
    for (int i = 0; i < 20; ++i) manager.AddShaft();

    ASSERT_EQ(manager.Shafts().size(), 16u);
    EXPECT_TRUE(manager.TowerComplete());
    int64_t expected = 1000;  // the first floor's next-floor price
    for (size_t i = 0; i < manager.Shafts().size(); ++i) {
        const Shaft& floor = *manager.Shafts()[i];
        SCOPED_TRACE("floor " + std::to_string(i));
        // The first floor was not bought from one below, so its old price is left out. For the
        // others the old price is compared before multiplying, because it equals the new price of
        // the previous floor.
        if (i > 0) {
            EXPECT_EQ(floor.OldFloorCost(), expected);
            expected *= 10;
        }
        EXPECT_EQ(floor.NewFloorCost(), expected);
    }
    EXPECT_EQ(manager.Shafts().back()->NewFloorCost(), 1'000'000'000'000'000'000);
    // Only the floors that were added lengthened the elevator.
    EXPECT_EQ(manager.Elevetor->LocalScale().y, scaleY + 10.0f * 15);

    // The tower keeps producing.
    t.Seconds(30);
    // Even the topmost floor, with the largest figures, has gold on its counter; its cook needs no
    // tap because the tower opens as a returning player's.
    EXPECT_GT(manager.Shafts().back()->ShaftDeposit().CurrentGold(), 0.0f);
}

}  // namespace
