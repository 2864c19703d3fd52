// A floor's cooks: activation order, the limit of three, and the second and third cook in step.
#include <gtest/gtest.h>

#include <vector>

#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"

namespace {

std::vector<ShaftChef*> Listed(const Shaft& floor) {
    std::vector<ShaftChef*> out;
    for (const auto& c : floor.Chefs()) out.push_back(c.Get());
    return out;
}

TEST(Shaft, CooksJoinInOrderAndAFourthCreateChangesNothing) {
    ReturningTower t;
    Shaft& floor = *ShaftManager::Instance().Shafts().at(0);
    ShaftChef* first = floor.chefPrefab1.Get();
    ShaftChef* second = floor.chefPrefab2.Get();
    ShaftChef* third = floor.chefPrefab3.Get();
    EXPECT_EQ(Listed(floor), (std::vector<ShaftChef*>{first}));
    EXPECT_FALSE(second->Object().ActiveSelf());
    EXPECT_FALSE(floor.chefTable2->ActiveSelf());

    floor.createChef();
    floor.createChef();
    const std::vector<ShaftChef*> three{first, second, third};
    EXPECT_EQ(Listed(floor), three);
    EXPECT_TRUE(second->Object().ActiveSelf() && floor.chefTable2->ActiveSelf());
    EXPECT_TRUE(third->Object().ActiveSelf() && floor.chefTable3->ActiveSelf());

    floor.createChef();
    t.Frames(1);
    EXPECT_EQ(Listed(floor), three);
    EXPECT_TRUE(third->Object().ActiveSelf() && floor.chefTable3->ActiveSelf());
}

TEST(Shaft, TheOtherCooksTakeTheFirstCooksFiguresWithinAFrame) {
    ReturningTower t;
    Shaft& floor = *ShaftManager::Instance().Shafts().at(0);
    t.Frames(1);
    floor.createChef();  // the second works; the third is still waiting to be activated
    ShaftChef& first = *floor.chefPrefab1;
    first.SetCollectCapacity(99);
    first.SetCollectPerSecond(7);
    first.setSpeed(1.5f);
    t.Frames(1);

    for (ShaftChef* other : {floor.chefPrefab2.Get(), floor.chefPrefab3.Get()}) {
        EXPECT_EQ(other->CollectCapacity(), 99.0f) << other->Object().Name();
        EXPECT_EQ(other->CollectPerSecond(), 7.0f) << other->Object().Name();
        EXPECT_EQ(other->MoveSpeed(), 1.5f) << other->Object().Name();
    }
}

}  // namespace
