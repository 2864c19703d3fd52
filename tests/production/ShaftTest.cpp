// A floor's cooks: activation order, the limit of three, and the second and third cook in step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"

namespace {

// Copies the floor's cook list into raw pointers in list order, so one vector comparison checks
// membership, order and count together: a cook listed twice, or a fourth one, makes the vectors
// differ.
std::vector<ShaftChef*> Listed(const Shaft& floor) {
    std::vector<ShaftChef*> out;
    for (const auto& c : floor.Chefs()) out.push_back(c.Get());
    return out;
}

TEST(Shaft, CooksJoinInOrderAndAFourthCreateChangesNothing) {
    ReturningTower t;
    Shaft& floor = *ShaftManager::Instance().Shafts().at(0);
    // The three places are read before any createChef, so the later comparison also shows that
    // createChef lists these same objects and not new ones.
    ShaftChef* first = floor.chefPrefab1.Get();
    ShaftChef* second = floor.chefPrefab2.Get();
    ShaftChef* third = floor.chefPrefab3.Get();
    EXPECT_EQ(Listed(floor), (std::vector<ShaftChef*>{first}));
    EXPECT_FALSE(second->Object().ActiveSelf());
    EXPECT_FALSE(floor.chefTable2->ActiveSelf());

    // No frame runs between these calls and the checks below, so listing a cook and activating the
    // cook and its table must both be done when createChef returns.
    floor.createChef();
    floor.createChef();
    const std::vector<ShaftChef*> three{first, second, third};
    EXPECT_EQ(Listed(floor), three);
    EXPECT_TRUE(second->Object().ActiveSelf() && floor.chefTable2->ActiveSelf());
    EXPECT_TRUE(third->Object().ActiveSelf() && floor.chefTable3->ActiveSelf());

    floor.createChef();
    // The frame gives anything the fourth call might have put off a chance to show before the list
    // is compared again.
    t.Frames(1);
    EXPECT_EQ(Listed(floor), three);
    EXPECT_TRUE(third->Object().ActiveSelf() && floor.chefTable3->ActiveSelf());
}

TEST(Shaft, TheOtherCooksTakeTheFirstCooksFiguresWithinAFrame) {
    ReturningTower t;
    Shaft& floor = *ShaftManager::Instance().Shafts().at(0);
    // The floor's first frame sets the first cook's own figures, so it has to pass before the test
    // writes 99, 7 and 1.5, or it would overwrite them.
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

// The pass is left out while the cooks are alike, so every way they can stop being alike must
// bring it back: a figure written by code or by the driver, or another cook named in a place.
TEST(Shaft, ACookWhoseFiguresDifferIsMadeAlikeAgainWithinAFrame) {
    // Finds a field by its exact name and returns what its set reports. An unknown name gives
    // false, which the callers expect not to happen; otherwise a renamed field would leave the
    // cooks alike and the case would pass without testing anything.
    auto setField = [](pt::Behaviour& b, const std::string& name, pt::FieldValue value) {
        for (pt::FieldHandle& f : b.FieldList())
            if (f.name == name) return f.set(value);
        return false;
    };
    struct Case {
        const char* name;
        std::function<ShaftChef*(Shaft& floor, ShaftChef& spare)> change;  // the cook to check
    };
    const Case cases[] = {{"the second's load by code",
                           [](Shaft& f, ShaftChef&) {
                               f.chefPrefab2->SetCollectCapacity(1);
                               return f.chefPrefab2.Get();
                           }},
                          {"the third's walk time by the driver",
                           [&](Shaft& f, ShaftChef&) {
                               EXPECT_TRUE(setField(*f.chefPrefab3, "moveSpeed", 9.0f));
                               return f.chefPrefab3.Get();
                           }},
                          {"the second's rate by the driver",
                           [&](Shaft& f, ShaftChef&) {
                               EXPECT_TRUE(setField(*f.chefPrefab2, "CollectPerSecond", 0.5f));
                               return f.chefPrefab2.Get();
                           }},
                          {"another cook named the third", [](Shaft& f, ShaftChef& spare) {
                               // The handle now points at the first cook of the other floor, so
                               // the figures must follow whoever holds the place, not the cook
                               // that was there at the start.
                               f.chefPrefab3 = &spare;
                               return &spare;
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReturningTower t;
        // The second floor is there only to supply the spare cook.
        ShaftManager::Instance().AddShaft();
        t.Frames(1);  // past the floors' first frames, which set the first cook's figures
        Shaft& floor = *ShaftManager::Instance().Shafts().at(0);
        ShaftChef& spare = *ShaftManager::Instance().Shafts().at(1)->chefPrefab1;
        floor.createChef();
        ShaftChef& first = *floor.chefPrefab1;
        first.SetCollectCapacity(99);
        first.SetCollectPerSecond(7);
        first.setSpeed(1.5f);
        // Speed 4 makes sure the spare differs from the first cook's 1.5 when it is named the
        // third.
        spare.setSpeed(4);
        // These frames let the cooks become alike first, so the change arrives while the pass is
        // being left out.
        t.Frames(2);
        ShaftChef* cook = c.change(floor, spare);
        t.Frames(1);
        EXPECT_EQ(cook->CollectCapacity(), 99.0f);
        EXPECT_EQ(cook->CollectPerSecond(), 7.0f);
        EXPECT_EQ(cook->MoveSpeed(), 1.5f);
    }
}

}  // namespace
