// The elevator's trips: what it loads at each floor, how long it stops, and when it turns back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Deposit.h"
#include "core/StoreWorld.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include "platform/SpriteRenderer.h"
#include "platform/StoredValue.h"
#include "platform/Text.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/GameFlags.h"
#include "production/ReturningTower.h"
#include "upgrades/ElevatorUpgrade.h"

namespace {

using pt::StoredValue;

// A shaft with the unloading point at 0 and floor counters at heights 1, 2, 3; the elevator
// turns back at 4. The floors' stocks come from the store, as after a restart.
class Shaftway : public ::testing::Test {
protected:
    // The floor keys and the IDs given below must agree: stocks[0] is saved as "Deposit1" and
    // belongs to the floor with ID 1 at height 1. The store is filled before the world loads, so
    // the floors begin with these stocks. Call it once per test, before any other helper, since
    // the helpers use the pointers it sets.
    void Build(std::vector<double> stocks, float initialCapacity = 100) {
        pt::StoredValues saved;
        for (size_t i = 0; i < stocks.size(); ++i)
            saved["Deposit" + std::to_string(i + 1)] = StoredValue::Float(static_cast<float>(stocks[i]));
        w = std::make_unique<StoreWorld>(saved);
        w->Load([&](pt::Engine& e) {
            flags = e.CreateObject("GameManager")->AddComponent<GameFlags>();
            flags->GameIsStarted = true;
            e.CreateObject("Roof")->SetTag("RoofLocation");
            e.FindWithTag("RoofLocation")->SetPosition({0, 4.45f, 0});
            unloadPoint = e.CreateObject("DepositLocation");
            counter = e.CreateObject("ElevatorCounter")->AddComponent<Deposit>();
            counter->isNotADeposit = true;
            // ID -1 puts this counter under the key "Deposit-1", apart from the floors'
            // "Deposit1", "Deposit2" and so on.
            counter->ID = -1;
            for (size_t i = 0; i < stocks.size(); ++i) {
                pt::GameObject* o = e.CreateObject("FloorCounter");
                o->SetTag("Floor_Manager");
                o->SetPosition({0, static_cast<float>(i + 1), 0});
                auto* area = o->AddComponent<pt::Collider2D>();
                area->SetSize({0.3f, 0.06f});
                area->SetIsTrigger(true);
                auto* floor = o->AddComponent<Deposit>();
                floor->SetId(static_cast<int32_t>(i + 1));
                floors.push_back(floor);
            }
            cabin = e.CreateObject("Elevetor");
            cabin->AddComponent<pt::Collider2D>()->SetSize({0.15f, 0.1f});
            cabin->AddComponent<pt::Rigidbody2D>()->bodyType = pt::Rigidbody2D::Kinematic;
            elevator = cabin->AddComponent<Elevetor>();
            cabin->AddComponent<ElevatorUpgrade>();
            elevator->DepositLocation = unloadPoint;
            elevator->elevetorDeposit = counter;
            elevator->speed = 3;
            // Capacity and loading rate fix the figures the tests expect: with 100 and 50 a
            // second, a full load takes 2 s, or 120 frames.
            elevator->initialCapacity = initialCapacity;
            elevator->initialgoldPerSec = 50;
            // True while the cabin is on its way up and false once it has turned back; RunOutward
            // and the tap test read the direction from this flag.
            elevator->IsTimeToClam = true;
            priceText = e.CreateObject("Price")->AddComponent<pt::Text>();
            elevator->UpdateTxt = priceText;
        });
    }

    // The elevator's own notion of having arrived: within 1e-5 of the point.
    bool AtUnloadPoint() const { return (cabin->Position() - unloadPoint->Position()).SquaredLength() < 1e-10f; }
    float Height() const { return cabin->Position().y; }
    std::vector<double> Stocks() const {
        std::vector<double> out;
        for (Deposit* f : floors) out.push_back(f->CurrentGold());
        return out;
    }
    // Runs until the elevator turns back; returns the length in frames of every stop on the way.
    std::vector<int> RunOutward() {
        // A new entry opens on the first loading frame after a frame without loading, so two stops
        // need at least one frame between them to count apart. That first frame counts too, which
        // is one reason the tests compare lengths with a tolerance.
        std::vector<int> stops;
        bool wasLoading = false;
        const int ran = w->RunUntil([&] {
            if (elevator->IsLoading()) {
                if (!wasLoading) stops.push_back(0);
                ++stops.back();
            }
            wasLoading = elevator->IsLoading();
            return !elevator->IsTimeToClam;
        });
        EXPECT_GT(ran, 0) << "the elevator never turned back";
        return stops;
    }
    // Runs until the elevator's counter has grown; returns the frames spent at the unloading point.
    int RunToUnloaded() {
        const double before = counter->CurrentGold();
        int waited = 0;
        const int ran = w->RunUntil([&] {
            waited += AtUnloadPoint();
            // The wait ends on a change in the counter's gold, so the trip must carry some: an
            // arrival with an empty cabin leaves the figure as it was and does not end the run.
            return counter->CurrentGold() != before;
        });
        EXPECT_GT(ran, 0) << "the elevator never unloaded";
        return waited;
    }

    // The world holds the objects that the raw pointers below refer to, so those are valid from
    // Build until w is released.
    std::unique_ptr<StoreWorld> w;
    GameFlags* flags = nullptr;
    pt::GameObject* unloadPoint = nullptr;
    pt::GameObject* cabin = nullptr;
    Deposit* counter = nullptr;
    std::vector<Deposit*> floors;
    Elevetor* elevator = nullptr;
    pt::Text* priceText = nullptr;
};

TEST_F(Shaftway, ATripLoadsFloorByFloorUpToItsCapacityAndTurnsBackFull) {
    Build({30, 50, 40});
    const std::vector<int> stops = RunOutward();

    // Each stop lasts what it loads at 50 a second: 30, 50, then the 20 that still fit.
    ASSERT_EQ(stops.size(), 3u);
    // At 60 frames a second, 30 gold takes 30 / 50 = 0.6 s, or 36 frames; 50 takes 60 frames and
    // the last 20 take 24.
    EXPECT_NEAR(stops[0], 36, 1);
    EXPECT_NEAR(stops[1], 60, 1);
    EXPECT_NEAR(stops[2], 24, 1);
    EXPECT_EQ(elevator->CurrentGold(), 100.0f);
    // Capacity() is the room left on this trip, yet a full cabin reads 1 and not 0. That one unit
    // is what the first tap lets the elevator fetch in the tap test below.
    EXPECT_EQ(elevator->Capacity(), 1.0f);
    EXPECT_EQ(Stocks(), (std::vector<double>{0, 0, 20}));
    EXPECT_EQ(w->StoreFloat("Deposit3"), 20.0f);
    EXPECT_LT(Height(), 3.0f) << "it turned back at the third floor, not at the far end";

    // Unloading runs at the loading rate: 100 gold at 50 a second keeps the cabin at the point for
    // 2 s.
    EXPECT_NEAR(RunToUnloaded(), 2 * 60, 2);
    EXPECT_EQ(counter->CurrentGold(), 100.0f);
    EXPECT_EQ(w->StoreFloat("Deposit-1"), 100.0f);
    EXPECT_EQ(elevator->CurrentGold(), 0.0f);
    EXPECT_EQ(elevator->Capacity(), 100.0f);
    EXPECT_TRUE(elevator->IsTimeToClam);
}

TEST_F(Shaftway, AStopLoadsWhatItSawOnArrivalAndLeavesLaterGoldOnTheCounter) {
    Build({30});
    ASSERT_GT(w->RunUntil([&] { return elevator->IsLoading(); }), 0);
    floors[0]->DepositGold(5);  // a cook hands over during the stop
    ASSERT_GT(w->RunUntil([&] { return !elevator->IsLoading(); }), 0);

    // The amount was fixed at 30 on arrival, so the 5 handed over meanwhile neither join the load
    // nor get lost: room left is 100 - 30 = 70, and the 5 stay on the counter and in the store.
    EXPECT_EQ(elevator->CurrentGold(), 30.0f);
    EXPECT_EQ(elevator->Capacity(), 70.0f);
    EXPECT_EQ(floors[0]->CurrentGold(), 5.0f);
    EXPECT_EQ(w->StoreFloat("Deposit1"), 5.0f);
}

TEST_F(Shaftway, AnEmptyArrivalUnloadsNothingAndSetsOutAgainAtOnce) {
    Build({0});
    RunOutward();
    ASSERT_GT(w->RunUntil([&] { return AtUnloadPoint(); }), 0);
    // The counter reads 0 before and after an empty unloading, so the key's presence is what tells
    // them apart: it is missing on arrival and holds 0 one frame later.
    EXPECT_FALSE(w->store.HasKey("Deposit-1"));

    w->Frames(1);  // the zero wait ends
    EXPECT_EQ(w->StoreFloat("Deposit-1"), 0.0f);
    EXPECT_TRUE(elevator->IsTimeToClam);
    w->Frames(1);
    EXPECT_GT(Height(), 0.0f);
}

TEST_F(Shaftway, AFirstTapTurnsAFullElevatorAboutForOneMoreUnit) {
    // The first floor alone fills the cabin: 100 of its 150 are taken, 50 stay, and the second
    // floor is not reached.
    Build({150, 50});
    RunOutward();
    ASSERT_EQ(elevator->CurrentGold(), 100.0f);
    w->Frames(10);  // on its way down, clear of the first floor
    ASSERT_FALSE(elevator->IsTimeToClam);

    w->engine.Tap(*cabin);
    EXPECT_TRUE(elevator->IsTimeToClam);
    RunOutward();
    EXPECT_EQ(elevator->CurrentGold(), 101.0f);
    // The extra unit comes from the first floor, met again on the renewed climb: 50 - 1 = 49,
    // while the second floor keeps its 50.
    EXPECT_EQ(Stocks(), (std::vector<double>{49, 50}));

    w->engine.Tap(*cabin);
    w->Frames(1);
    EXPECT_FALSE(elevator->IsTimeToClam) << "only the first tap counts";
    RunToUnloaded();
    EXPECT_EQ(counter->CurrentGold(), 101.0f);
}

TEST_F(Shaftway, NothingMovesBeforeTheGameHasStarted) {
    Build({30});
    flags->GameIsStarted = false;
    // Three seconds would be ample for a running elevator at speed 3 to reach the floor at height
    // 1 and load its 30, so the unchanged figures below show that it stood still.
    for (int i = 0; i < 3 * 60; ++i) {
        w->Frames(1);
        flags->GameIsStarted = false;  // the loading screen stays up
    }
    EXPECT_EQ(Height(), 0.0f);
    EXPECT_EQ(priceText->text, "");
    EXPECT_EQ(floors[0]->CurrentGold(), 30.0f);

    flags->GameIsStarted = true;
    w->Frames(1);
    EXPECT_GT(Height(), 0.0f);
    EXPECT_NE(priceText->text, "");
}

TEST_F(Shaftway, ACapacityUpgradeWaitsForTheNextTrip) {
    Build({30, 1100}, 1000);
    ASSERT_GT(w->RunUntil([&] { return elevator->CurrentGold() == 30.0f; }), 0);
    // SetCapacity adds to the base capacity, 1000 + 250 = 1250, while the trip under way keeps its
    // old limit: 1000 - 30 leaves room for 970.
    elevator->SetCapacity(250);
    EXPECT_EQ(elevator->InitialCapacity(), 1250.0f);
    EXPECT_EQ(elevator->Capacity(), 970.0f);

    RunOutward();
    EXPECT_EQ(elevator->CurrentGold(), 1000.0f);
    // The second floor gives the remaining 970 of its 1100, which leaves 130. The larger capacity
    // takes effect once this load is handed over.
    EXPECT_EQ(floors[1]->CurrentGold(), 130.0f);
    RunToUnloaded();
    EXPECT_EQ(elevator->Capacity(), 1250.0f);
}

TEST_F(Shaftway, AContactDuringAStopIsIgnoredAndTheElevatorGoesOn) {
    Build({30, 0, 20});
    ASSERT_GT(w->RunUntil([&] { return elevator->IsLoading(); }), 0);
    // The third floor's area is moved over the standing cabin: a second contact begins.
    floors[2]->Object().SetPosition(cabin->Position());
    w->Frames(1);
    ASSERT_TRUE(elevator->IsLoading());

    RunOutward();
    EXPECT_EQ(elevator->ElevatorSpeed(), 3.0f);
    EXPECT_EQ(elevator->CurrentGold(), 30.0f);
    // The third floor's contact began during the stop and was passed over, so its 20 stay put and
    // the trip ends with the first floor's 30 alone.
    EXPECT_EQ(floors[2]->CurrentGold(), 20.0f);
    RunToUnloaded();
    EXPECT_EQ(counter->CurrentGold(), 30.0f);
}

// Men added later stand over the earlier ones and over the counters: orders above the first
// man's, and equal orders draw in creation order.
TEST(ElevatorDrawing, DeliveryMenAddedLaterAreDrawnOverEarlierOnes) {
    ReturningTower t;
    Elevetor& elevator = *t.engine.FindObjectOfType<Elevetor>();
    elevator.CreateDelivery();
    elevator.CreateDelivery();
    // Reads the first sprite found on the object or below it, so each object passed in must have
    // one.
    auto order = [](const pt::GameObject& o) { return o.GetComponentInChildren<pt::SpriteRenderer>()->sortingOrder; };
    const int counter = order(elevator.elevetorDeposit->Object());
    const auto& men = elevator.Chefs();
    ASSERT_EQ(men.size(), 3u);
    EXPECT_GT(order(men[0]->Object()), counter);
    for (size_t i = 1; i < men.size(); ++i) {
        SCOPED_TRACE(i);
        // Later men must be strictly above the first but may tie with each other: orders 5, 6, 6
        // would pass, while 5, 5, 6 would fail at the second man.
        EXPECT_GT(order(men[i]->Object()), order(men[0]->Object()));
        EXPECT_GE(order(men[i]->Object()), order(men[i - 1]->Object()));
    }
}

}  // namespace
