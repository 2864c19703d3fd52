// The cook's work cycle: its start, its timing, and what one cycle carries.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Deposit.h"
#include "core/StoreWorld.h"
#include "platform/GameObject.h"
#include "production/GameFlags.h"
#include "production/ShaftChef.h"

namespace {

// AtStove compares with this exactly. The counter front stands at x = 0, so a walk covers one
// unit.
constexpr float kStoveX = 1.0f;

// A cook between a stove and a counter front, with nothing else in the world.
struct Kitchen {
    ShaftChef* cook;
    Deposit* counter;
    pt::GameObject* arrow;
};

GameFlags* MakeFlags(pt::Engine& e) { return e.CreateObject("GameManager")->AddComponent<GameFlags>(); }

// `number` is both the height of the row and the counter's id, so two kitchens in one world need
// different numbers. Each test calls this inside the load callback, after MakeFlags.
Kitchen MakeKitchen(pt::Engine& e, int number, float moveSpeed = 2) {
    const float y = static_cast<float>(number);
    pt::GameObject* stove = e.CreateObject("Stove");
    stove->SetPosition({kStoveX, y, 0});
    pt::GameObject* front = e.CreateObject("CounterFront");
    front->SetPosition({0, y, 0});
    auto* counter = e.CreateObject("Counter")->AddComponent<Deposit>();
    counter->SetId(number);
    pt::GameObject* o = e.CreateObject("Cook");
    // Halfway between front and stove, so the cycle test can show that a shorter first walk still
    // takes the full walk time.
    o->SetPosition({0.5f, y, 0});
    auto* cook = o->AddComponent<ShaftChef>();
    cook->miningLocation = stove;
    cook->depositLocation = front;
    cook->FloorDeposit = counter;
    // The speed is the seconds one walk takes, not a rate: 2 gives a two-second walk, and 10 a
    // slower cook than 2.
    cook->setSpeed(moveSpeed);
    cook->SetCollectCapacity(12);
    cook->Arrow = e.CreateObject("Arrow", o);
    return {cook, counter, cook->Arrow.Get()};
}

// When (in frames from the call) and by how much one counter's stock grew.
struct Deposits {
    const Deposit* counter;
    double last = 0;
    std::vector<int> frames;
    std::vector<double> amounts;
};

// Runs until every watched counter has grown `count` times (or `limit` frames have run).
std::vector<Deposits> Watch(StoreWorld& w, std::vector<const Deposit*> counters, size_t count, int limit = 60 * 120) {
    std::vector<Deposits> out;
    // Each counter starts from the gold it already holds, so stock from before the call is not
    // taken for a deposit.
    for (const Deposit* c : counters) out.push_back({c, c->CurrentGold(), {}, {}});
    auto done = [&] {
        for (auto& d : out)
            if (d.frames.size() < count) return false;
        return true;
    };
    // Frames count from 1 at the call. A counter that is ahead goes on recording until the slowest
    // has `count` entries, so its lists can end up longer than `count`.
    for (int frame = 1; frame <= limit && !done(); ++frame) {
        w.Frames(1);
        for (auto& d : out) {
            if (d.counter->CurrentGold() == d.last) continue;
            d.frames.push_back(frame);
            d.amounts.push_back(d.counter->CurrentGold() - d.last);
            d.last = d.counter->CurrentGold();
        }
    }
    return out;
}

bool AtStove(const ShaftChef& cook) { return cook.Object().Position().x == kStoveX; }

struct CycleCase {
    std::string name;
    float timeScale;
    float moveSpeed;
};

// googletest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class CookCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CookCycle, TakesTwoSecondsAndTwoWalksOfGameTime) {
    const CycleCase& c = GetParam();
    StoreWorld w;
    Kitchen k{};
    w.Load([&](pt::Engine& e) {
        MakeFlags(e);
        k = MakeKitchen(e, 0, c.moveSpeed);
    });
    w.engine.SetTimeScale(c.timeScale);

    // Three deposits give two full cycles to measure; the first deposit is checked apart, as its
    // walk starts elsewhere.
    const Deposits d = Watch(w, {k.counter}, 3).front();
    ASSERT_EQ(d.frames.size(), 3u);
    // Two seconds of cooking plus a walk each way, shortened by the time scale. Normal: (2 + 4) /
    // 1 = 6 s; Boosted: 6 / 2.5 = 2.4 s; BoostedQuickWalker: (2 + 1) / 2.5 = 1.2 s.
    const double cycle = (2.0 + 2.0 * c.moveSpeed) / c.timeScale;  // real seconds
    for (size_t i = 1; i < d.frames.size(); ++i)
        EXPECT_NEAR((d.frames[i] - d.frames[i - 1]) / 60.0, cycle, 2.5 / 60) << "cycle " << i;
    // The first walk takes as long as every other, though it starts halfway along.
    EXPECT_NEAR(d.frames[0] / 60.0, cycle, 3.5 / 60);
    for (double amount : d.amounts) EXPECT_EQ(amount, 12.0f);
    EXPECT_EQ(k.cook->CurrentGold(), 0.0f) << "the hand-over empties the cook";
}

INSTANTIATE_TEST_SUITE_P(ShaftChef, CookCycle,
                         ::testing::Values(CycleCase{"Normal", 1, 2}, CycleCase{"Boosted", 2.5f, 2},
                                           CycleCase{"BoostedQuickWalker", 2.5f, 0.5f},
                                           CycleCase{"QuickWalker", 1, 0.25f}),
                         [](const auto& tc) { return tc.param.name; });

TEST(ShaftChef, TapsOnAStartedCookChangeNothing) {
    StoreWorld w;
    Kitchen tapped{}, untouched{};
    w.Load([&](pt::Engine& e) {
        MakeFlags(e);
        tapped = MakeKitchen(e, 0);
        untouched = MakeKitchen(e, 1);
    });
    w.Frames(30);  // walking to the stove
    w.engine.Tap(tapped.cook->Object());
    // This ends at frame 150, or 2.5 s: the walk ends at about 2 s and the oven runs until about 4
    // s, so the second tap falls within cooking.
    w.Frames(120);  // cooking
    w.engine.Tap(tapped.cook->Object());

    const auto d = Watch(w, {tapped.counter, untouched.counter}, 2);
    ASSERT_EQ(d[0].frames.size(), 2u);
    // Both cooks start in the same world and frame, so the lists must match exactly, with no
    // tolerance.
    EXPECT_EQ(d[0].frames, d[1].frames);
    EXPECT_EQ(d[0].amounts, d[1].amounts);
}

TEST(ShaftChef, ACycleCarriesTheCapacitySeenWhenCookingBegan) {
    StoreWorld w;
    Kitchen k{};
    w.Load([&](pt::Engine& e) {
        MakeFlags(e);
        k = MakeKitchen(e, 0);
    });
    ASSERT_GT(w.RunUntil([&] { return AtStove(*k.cook); }), 0);
    // Half a second into the two seconds of cooking, so the new capacity comes too late for this
    // load and counts from the next: 12, then 30.
    w.Frames(30);
    k.cook->SetCollectCapacity(30);

    const Deposits d = Watch(w, {k.counter}, 2).front();
    EXPECT_EQ(d.amounts, (std::vector<double>{12, 30}));
}

TEST(ShaftChef, AWalkUnderWayKeepsItsDuration) {
    StoreWorld w;
    Kitchen k{};
    w.Load([&](pt::Engine& e) {
        MakeFlags(e);
        k = MakeKitchen(e, 0);
    });
    // One second into a two-second walk. Arrival is still due at frame 120, whatever speed is set
    // now.
    w.Frames(60);
    k.cook->setSpeed(10);

    const int arrived = 60 + w.RunUntil([&] { return AtStove(*k.cook); });
    EXPECT_NEAR(arrived, 120, 2);
    // The limit of 20 s leaves room for the 12 s expected; if no deposit came, at(0) would throw
    // rather than read past the end.
    const int handedOver = arrived + Watch(w, {k.counter}, 1, 60 * 20).front().frames.at(0);
    EXPECT_NEAR(handedOver - arrived, 60 * (2 + 10), 2) << "cooking, then the first walk at the new speed";
}

TEST(ShaftChef, InAGuidedFirstRunTheCookWaitsForATap) {
    StoreWorld w;
    Kitchen k{};
    w.Load([&](pt::Engine& e) {
        MakeFlags(e)->GameFirstTime = true;
        k = MakeKitchen(e, 0);
    });
    const pt::Vec3 start = k.cook->Object().Position();
    // Ten seconds is longer than a whole six-second cycle, so a cook that had started by itself
    // would have filled the counter by now.
    w.Frames(60 * 10);
    EXPECT_EQ(k.counter->CurrentGold(), 0.0f);
    EXPECT_EQ(k.cook->Object().Position().x, start.x);
    EXPECT_FALSE(k.cook->IsClicked());
    EXPECT_TRUE(k.arrow->ActiveSelf());

    w.engine.Tap(k.cook->Object());
    EXPECT_TRUE(k.cook->IsClicked());
    EXPECT_FALSE(k.arrow->ActiveSelf());
    const Deposits d = Watch(w, {k.counter}, 1).front();
    ASSERT_EQ(d.frames.size(), 1u);
    // Counted from the tap: walk, cook and walk back at 2 s each, or 360 frames.
    EXPECT_NEAR(d.frames[0], 60 * 6, 3);
}

}  // namespace
