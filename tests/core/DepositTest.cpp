// Counters: the store key a counter uses, the stock it starts with, and which operations write it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "core/Deposit.h"
#include "core/StoreWorld.h"
#include "platform/StoredValue.h"

namespace {

using pt::StoredValue;

// One row of the start test: what the store holds beforehand, the two settings that pick the key,
// and the key and stock expected from them.
struct StartCase {
    std::string name;
    pt::StoredValues saved;
    bool isNotADeposit;
    int32_t fixedId;
    std::string key;  // the key it reads and writes
    float stock;      // what it starts with
};

// GoogleTest finds this by argument-dependent lookup and names the row in its output instead of
// dumping the struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DepositStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(DepositStart, LoadsItsOwnKeyAndWritesItBackWithoutSaving) {
    const StartCase& c = GetParam();
    StoreWorld w(c.saved);
    auto* counter = w.engine.CreateObject("Counter")->AddComponent<Deposit>();
    counter->SetId(4);  // what a floor would have numbered it
    counter->isNotADeposit = c.isNotADeposit;
    counter->ID = c.fixedId;
    // The id and both fixed-number settings must be in place before this frame, since the key and
    // the loaded stock are checked against them right after it.
    w.Frames(1);

    EXPECT_EQ(counter->Key(), c.key);
    EXPECT_EQ(counter->CurrentGold(), c.stock);

    counter->DepositGold(1.5f);
    // The store must hold the whole new stock, not the amount added: the FixedNumber row goes from
    // 9 to 10.5 under "Deposit7".
    EXPECT_EQ(w.StoreFloat(c.key), c.stock + 1.5f);
    if (c.key != "Deposit4") {
        // In the FixedNumber row "Deposit4" must stay at 57.5, though the counter was given the id
        // 4 first.
        EXPECT_EQ(w.StoreFloat("Deposit4"), w.SavedFloat("Deposit4")) << "the number it had before is not used";
    }
    EXPECT_EQ(w.backend->Commits(), 0) << "counters leave the flush to the next save";
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores. The two damaged rows expect a negative or NaN stock to start as 0.
INSTANTIATE_TEST_SUITE_P(
    Deposit, DepositStart,
    ::testing::Values(StartCase{"Absent", {}, false, 0, "Deposit4", 0},
                      StartCase{"Stored", {{"Deposit4", StoredValue::Float(57.5f)}}, false, 0, "Deposit4", 57.5f},
                      StartCase{"FixedNumber",
                                {{"Deposit4", StoredValue::Float(57.5f)}, {"Deposit7", StoredValue::Float(9)}},
                                true,
                                7,
                                "Deposit7",
                                9},
                      StartCase{
                          "NegativeFixedNumber", {{"Deposit-1", StoredValue::Float(3)}}, true, -1, "Deposit-1", 3},
                      StartCase{"DamagedNegative", {{"Deposit4", StoredValue::Float(-5)}}, false, 0, "Deposit4", 0},
                      StartCase{"DamagedNaN",
                                {{"Deposit4", StoredValue::Float(std::numeric_limits<float>::quiet_NaN())}},
                                false,
                                0,
                                "Deposit4",
                                0}),
    [](const auto& tc) { return tc.param.name; });

class DepositWrites : public ::testing::Test {
protected:
    // Each test starts from a counter that has already loaded 57.5 from "Deposit4".
    DepositWrites() : w({{"Deposit4", StoredValue::Float(57.5f)}}) {
        counter = w.engine.CreateObject("Counter")->AddComponent<Deposit>();
        counter->SetId(4);
        w.Frames(1);
    }
    StoreWorld w;
    Deposit* counter = nullptr;
};

TEST_F(DepositWrites, TakeAndResetWriteTheStockAndResetIgnoresItsArgument) {
    counter->TakeGold(7.5f);
    EXPECT_EQ(counter->CurrentGold(), 50.0f);
    EXPECT_EQ(w.StoreFloat("Deposit4"), 50.0f);

    counter->ResetGold(1000);
    EXPECT_EQ(counter->CurrentGold(), 0.0f);
    EXPECT_EQ(w.StoreFloat("Deposit4"), 0.0f);
}

// The second write shows the stock in memory wins over the stored one: 3 - 1 gives 2, not 57.5 -
// 1.
TEST_F(DepositWrites, WritingTheStockDirectlyLeavesTheStoreUntilTheNextOperation) {
    counter->SetCurrentGold(3);
    EXPECT_EQ(w.StoreFloat("Deposit4"), 57.5f);
    counter->TakeGold(1);
    EXPECT_EQ(w.StoreFloat("Deposit4"), 2.0f);
}

}  // namespace

namespace {

// Loads of 1e38 (a capacity the floor record accepts), and loads past the largest amount: the
// store always holds a stock the next start reads back as it was, never an infinity it refuses.
TEST_F(DepositWrites, AStockPastTheLargestFloatIsSavedAsOneTheNextStartReads) {
    struct Case {
        const char* name;
        GoldAmount load;
    };
    const Case cases[] = {{"1e38", 1e38}, {"1e308 (past the largest amount)", 1e308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one counter, so the stock of the first must not carry into the second.
        counter->ResetGold(0);
        // Five loads of 1e38 make 5e38, past the largest float (about 3.4e38) but well within a
        // double; with 1e308 the second load already passes the largest double.
        for (int i = 0; i < 5; ++i) counter->DepositGold(c.load);
        // The sixth load goes in by way of transit, so that path meets the same limits.
        counter->AddToTransit(c.load);
        counter->DepositFromTransit(c.load);
        EXPECT_TRUE(std::isfinite(counter->CurrentGold()));
        EXPECT_TRUE(std::isfinite(w.StoreFloat("Deposit4").value_or(0)));

        // Seeding a second world with the live store's values stands in for a restart, with no
        // save needed.
        StoreWorld next(w.engine.Store().Values());
        auto* again = next.engine.CreateObject("Counter")->AddComponent<Deposit>();
        again->SetId(4);
        next.Frames(1);
        EXPECT_EQ(again->CurrentGold(), counter->CurrentGold());
        // More than a single 1e38 load must survive, so two stocks that both fell back to 0 cannot
        // pass as equal.
        EXPECT_GT(again->CurrentGold(), 1e38);
    }
}

}  // namespace
