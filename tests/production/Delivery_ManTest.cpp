// Delivery men: how much each pick-up takes, when a man starts, and what the store holds meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "core/StoreWorld.h"
#include "platform/GameObject.h"
#include "platform/StoredValue.h"
#include "production/Delivery_Man.h"

namespace {

using pt::StoredValue;

// Men walking between a pick-up point at 0 and a hand-over point at 1; each man draws from the
// elevator counter of his row (Deposit-1, Deposit-2, ...), whose stock comes from the store.
class DeliveryArea : public ::testing::Test {
protected:
    struct Row {
        Delivery_Man* man;
        Deposit* counter;
        pt::GameObject* arrow;
        std::vector<double> pickUps;  // what each pick-up took, in order
        bool headingForPickUp = true;
    };

    // `menPerCounter[i]` men share counter i.
    void Build(const std::vector<double>& stocks, const std::vector<int>& menPerCounter) {
        pt::StoredValues saved;
        for (size_t i = 0; i < stocks.size(); ++i)
            saved["Deposit-" + std::to_string(i + 1)] = StoredValue::Float(static_cast<float>(stocks[i]));
        w = std::make_unique<StoreWorld>(saved);
        w->Load([&](pt::Engine& e) {
            e.CreateObject("GameManager")->AddComponent<GoldManager>();
            for (size_t i = 0; i < stocks.size(); ++i) {
                const float y = static_cast<float>(i);
                auto* counter = e.CreateObject("ElevatorCounter")->AddComponent<Deposit>();
                counter->isNotADeposit = true;
                counter->ID = -static_cast<int32_t>(i + 1);
                pt::GameObject* pickUp = e.CreateObject("PickUp");
                pickUp->SetPosition({0, y, 0});
                pt::GameObject* handOver = e.CreateObject("HandOver");
                handOver->SetPosition({1, y, 0});
                for (int m = 0; m < menPerCounter[i]; ++m) {
                    pt::GameObject* o = e.CreateObject("DeliveryMan");
                    o->SetPosition({0.5f, y, 0});
                    auto* man = o->AddComponent<Delivery_Man>();
                    man->depositLocation = pickUp;
                    man->miningLocation = handOver;
                    man->BrickDeposit = counter;
                    man->SetSpeed(2);
                    man->Arrow = e.CreateObject("Arrow", o);
                    rows.push_back({man, counter, man->Arrow.Get(), {}});
                }
            }
        });
    }

    // One frame, noting every pick-up that ended in it.
    void Step() {
        w->Frames(1);
        for (Row& r : rows) {
            if (r.headingForPickUp && !r.man->IsTimeToCollect()) r.pickUps.push_back(r.man->CurrentGold());
            r.headingForPickUp = r.man->IsTimeToCollect();
        }
    }
    // Steps until row `i` has made `count` pick-ups; the frames that took, or -1.
    int StepUntilPickUps(size_t i, size_t count, int limit = 60 * 120) {
        for (int n = 1; n <= limit; ++n) {
            Step();
            if (rows[i].pickUps.size() >= count) return n;
        }
        return -1;
    }

    std::unique_ptr<StoreWorld> w;
    std::vector<Row> rows;
};

TEST_F(DeliveryArea, EachPickUpTakesUpToTheCapacityAndAnEmptyCounterGivesNothing) {
    Build({1000}, {1});
    ASSERT_GT(StepUntilPickUps(0, 4), 0);
    EXPECT_EQ(rows[0].pickUps, (std::vector<double>{360, 360, 280, 0}));
    EXPECT_EQ(rows[0].counter->CurrentGold(), 0.0f);
    EXPECT_EQ(GoldManager::Instance().CurrentGold(), 1200.0f);
    EXPECT_FALSE(rows[0].arrow->ActiveSelf());
}

TEST_F(DeliveryArea, TwoMenAtOneCounterShareItInTheOrderTheirWaitsEnd) {
    Build({500}, {2});
    ASSERT_GT(StepUntilPickUps(1, 1), 0);
    EXPECT_EQ(rows[0].pickUps, (std::vector<double>{360}));
    EXPECT_EQ(rows[1].pickUps, (std::vector<double>{140}));
}

TEST_F(DeliveryArea, ATapInTheFirstHalfSecondStartsAManAtOnceAndLaterTapsDoNothing) {
    Build({1000, 1000}, {1, 1});
    w->Frames(5);
    w->engine.Tap(rows[0].man->Object());
    w->Frames(55);
    w->engine.Tap(rows[0].man->Object());
    w->engine.Tap(rows[1].man->Object());  // after his own start

    int tapped = -1, waited = -1;
    for (int n = 61; n < 60 * 10 && (tapped < 0 || waited < 0); ++n) {
        Step();
        if (tapped < 0 && !rows[0].pickUps.empty()) tapped = n;
        if (waited < 0 && !rows[1].pickUps.empty()) waited = n;
    }
    ASSERT_GT(tapped, 0);
    ASSERT_GT(waited, 0);
    // Each starts with a walk of 2 s to where he stands, then 2 s at the counter.
    EXPECT_NEAR(waited, 30 + 4 * 60, 2);
    EXPECT_NEAR(tapped, 5 + 4 * 60, 2);
    EXPECT_EQ(rows[0].pickUps, rows[1].pickUps);
}

TEST_F(DeliveryArea, EverySaveHoldsThePickedUpGoldInExactlyOnePlace) {
    Build({1000}, {1});
    w->Frames(1);
    ASSERT_GT(StepUntilPickUps(0, 1), 0);
    EXPECT_EQ(rows[0].man->CurrentGold(), 360.0f);
    EXPECT_EQ(w->StoreFloat("Deposit-1"), 1000.0f) << "the load on its way is still the counter's";

    // From pick-up to pay-in the man's load stays in the counter's stored stock; at every save
    // the wallet and the counter together hold what the counter held at first.
    int saves = w->backend->Commits();
    while (rows[0].pickUps.size() < 4) {
        Step();
        if (w->backend->Commits() == saves) continue;
        saves = w->backend->Commits();
        EXPECT_EQ(w->SavedFloat("Gold").value_or(-1) + w->SavedFloat("Deposit-1").value_or(-1), 1200.0f)
            << "save " << saves;
    }
    EXPECT_GE(saves, 3);
    // An orderly end puts the load back into the counter: the figures stay, nothing counts twice.
    w->engine.Shutdown();
    EXPECT_EQ(rows[0].man->CurrentGold(), 0.0f);
    EXPECT_EQ(w->SavedFloat("Gold").value_or(-1) + w->SavedFloat("Deposit-1").value_or(-1), 1200.0f);
}

}  // namespace
