// The delivery men taken together (Elevetor::Men): kept across frames, and right after every change of a man.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Reflection.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "upgrades/UpgradeTower.h"

namespace {

// The figures as a pass over the men finds them now.
Elevetor::MenFigures Counted(const Elevetor& lift) {
    Elevetor::MenFigures out;
    for (const auto& each : lift.Chefs()) {
        const Delivery_Man* man = each.Get();
        if (!man) continue;
        ++out.count;
        out.load += man->CollectCapacity();
        out.largestLoad = std::max(out.largestLoad, man->CollectCapacity());
        out.slowestWalk = std::max(out.slowestWalk, static_cast<double>(man->MoveSpeed()));
    }
    return out;
}

void ExpectCurrent(const Elevetor& lift) {
    const Elevetor::MenFigures kept = lift.Men();
    const Elevetor::MenFigures fresh = Counted(lift);
    EXPECT_EQ(kept.count, fresh.count);
    EXPECT_EQ(kept.load, fresh.load);
    EXPECT_EQ(kept.largestLoad, fresh.largestLoad);
    EXPECT_EQ(kept.slowestWalk, fresh.slowestWalk);
}

// Writes a man's field by name, as the driver's `set` and the inspector do.
void WriteByName(Delivery_Man& man, const std::string& name, pt::FieldValue value) {
    for (const pt::FieldHandle& f : man.FieldList())
        if (f.name == name) {
            ASSERT_TRUE(f.set && f.set(value)) << name;
            return;
        }
    FAIL() << "no field " << name;
}

// Each way the men change, one after the other on the same tower, with the figures read (and
// so kept) before each: a kept figure that missed the change differs from a fresh count.
TEST(ElevetorMen, FollowEveryChangeOfTheMen) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1e15);
    struct Change {
        const char* what;
        std::function<void()> make;
    } const kChanges[] = {
        {"a load written by name", [&] { WriteByName(*t.Lift().Chefs().at(0), "CollectCapacity", 5000.0); }},
        {"a walk written by name", [&] { WriteByName(*t.Lift().Chefs().at(0), "moveSpeed", 3.5f); }},
        {"a man added", [&] { t.Lift().CreateDelivery(); }},
        {"his first frame", [&] { t.Frames(1); }},
        {"a level that adds a man and loads every one",
         [&] {
             t.LiftUpgrade().SetCurrentLevel(9);
             t.LiftUpgrade().Upgrade();
         }},
        {"a level that only loads them", [&] { t.LiftUpgrade().Upgrade(); }},
        {"a man destroyed", [&] { t.engine.Destroy(&t.Lift().Chefs().back()->Object()); }},
        {"the frame that removes him", [&] { t.Frames(1); }},
        {"a restart restoring them from the store", [&] { t.Restart(); }},
    };
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        (void)t.Lift().Men();
        c.make();
        ExpectCurrent(t.Lift());
    }
}

#ifndef NDEBUG
// The list changed in place, past CreateDelivery and the reflection list: debug builds stop at
// the next read instead of answering with the figures of the men it held.
TEST(ElevetorMen, AListChangedInPlaceStopsTheNextRead) {
    UpgradeTower t;
    Elevetor& lift = t.Lift();
    lift.CreateDelivery();
    t.Frames(1);
    lift.Chefs().at(1)->SetCollectCapacity(1);
    (void)lift.Men();
    EXPECT_DEATH(
        {
            lift.chefs[1] = lift.chefs[0];
            (void)lift.Men();
        },
        "elevator: the men's figures missed a change");
}
#endif

}  // namespace
