// The wallet: where its total comes from, when the store is written, and what a spend may take.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "core/GoldManager.h"
#include "core/StoreWorld.h"
#include "platform/StoredValue.h"

namespace {

using pt::StoredValue;

// No frame runs here, so a caller can still set fields or use the wallet ahead of its first frame.
GoldManager* AddWallet(StoreWorld& w) { return w.engine.CreateObject("GameManager")->AddComponent<GoldManager>(); }

TEST(GoldManager, AnEmptyStoreGivesTestGoldAndIsNotWrittenUntilTheFirstChange) {
    StoreWorld w;
    GoldManager* wallet = AddWallet(w);
    // Set after the component is attached and still honoured, so the total is not fixed at
    // attachment. 75 also differs from the default 200, which shows that this field was the
    // source.
    wallet->testGold = 75;
    w.Frames(3);

    EXPECT_EQ(wallet->CurrentGold(), 75.0f);
    // Three frames have passed, yet neither the key nor a commit exists: starting up and reading
    // the total leave the store alone.
    EXPECT_FALSE(w.store.HasKey("Gold"));
    EXPECT_EQ(w.backend->Commits(), 0);

    // 75 + 5 = 80. The check reads what the backend has made durable, so the gain must have been
    // saved as well as set in memory.
    wallet->AddGold(5);
    EXPECT_EQ(w.SavedFloat("Gold"), 80.0f);
}

enum class Op { Add, Remove };

struct ChangeCase {
    std::string name;
    Op op;
    float amount;
    float left;    // the total afterwards, from the default 200
    bool written;  // "Gold" written and saved
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class WalletChange : public ::testing::TestWithParam<ChangeCase> {};

// Every case gets its own world with an empty store, so the wallet starts from its default 200 and
// the commit count from 0.
TEST_P(WalletChange, ChangesTheTotalAndSavesOnlyWhatItChanged) {
    const ChangeCase& c = GetParam();
    StoreWorld w;
    GoldManager* wallet = AddWallet(w);
    w.Frames(1);

    if (c.op == Op::Add)
        wallet->AddGold(c.amount);
    else
        wallet->RemoveGold(c.amount);

    // Exact comparison works because the totals are whole numbers that a float holds exactly. It
    // also catches a total turned NaN, since NaN equals nothing.
    EXPECT_EQ(wallet->CurrentGold(), c.left);
    if (c.written) {
        EXPECT_EQ(w.SavedFloat("Gold"), c.left);
        // One change makes exactly one commit, even when the amount is 0 and the total stays at
        // 200.
        EXPECT_EQ(w.backend->Commits(), 1);
    } else {
        // The starting 200 was never stored, so after a refused amount the key must still be
        // absent, not merely unchanged.
        EXPECT_FALSE(w.store.HasKey("Gold"));
        EXPECT_EQ(w.backend->Commits(), 0);
    }
}

// The limits are not symmetrical: adding -50 is accepted and gives 150, while spending -5000 is
// refused. Spending 200 leaves 0, but 200.5 is more than the total and takes nothing, not even a
// part. The names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(GoldManager, WalletChange,
                         ::testing::Values(ChangeCase{"AddNothing", Op::Add, 0, 200, true},
                                           ChangeCase{"AddNegative", Op::Add, -50, 150, true},
                                           ChangeCase{"SpendExactlyTheTotal", Op::Remove, 200, 0, true},
                                           ChangeCase{"SpendPartOfIt", Op::Remove, 50, 150, true},
                                           ChangeCase{"SpendMoreThanTheTotal", Op::Remove, 200.5f, 200, false},
                                           // Amounts that are no gold are refused and write nothing.
                                           ChangeCase{"AddNaN", Op::Add, std::nanf(""), 200, false},
                                           ChangeCase{"AddInfinity", Op::Add, INFINITY, 200, false},
                                           ChangeCase{"AddMinusInfinity", Op::Add, -INFINITY, 200, false},
                                           ChangeCase{"SpendNegative", Op::Remove, -5000, 200, false},
                                           ChangeCase{"SpendNaN", Op::Remove, std::nanf(""), 200, false},
                                           ChangeCase{"SpendInfinity", Op::Remove, INFINITY, 200, false},
                                           ChangeCase{"SpendMinusInfinity", Op::Remove, -INFINITY, 200, false}),
                         [](const auto& tc) { return tc.param.name; });

// Whatever touches the wallet first loads the stored total, so a gain or a spend before the
// wallet's first frame (or through a wallet the lookup makes on the spot) never starts from 0.
enum class FirstUse { Read, Add10, Remove100, Remove600, LookupAdd10 };

struct FirstUseCase {
    std::string name;
    FirstUse use;
    // Expected both in the wallet and in the store, right after the first use and again after two
    // frames.
    float total;
};

void PrintTo(const FirstUseCase& c, std::ostream* os) { *os << c.name; }

class WalletFirstUse : public ::testing::TestWithParam<FirstUseCase> {};

TEST_P(WalletFirstUse, StartsFromTheStoredTotal) {
    const FirstUseCase& c = GetParam();
    // 500 is neither 0 nor the default 200, so a wrong start shows in the sum: adding 10 would
    // give 10 or 210 instead of 510.
    StoreWorld w({{"Gold", StoredValue::Float(500)}});
    // The lookup case makes no wallet, so that Instance() has to create one itself. The pointer
    // stays null there and its switch branch must not touch it.
    GoldManager* wallet = c.use == FirstUse::LookupAdd10 ? nullptr : AddWallet(w);

    switch (c.use) {
        case FirstUse::Read:
            EXPECT_EQ(wallet->CurrentGold(), 500.0f);
            break;
        case FirstUse::Add10:
            wallet->AddGold(10);
            break;
        case FirstUse::Remove100:
            wallet->RemoveGold(100);
            break;
        case FirstUse::Remove600:
            wallet->RemoveGold(600);
            break;
        case FirstUse::LookupAdd10:
            GoldManager::Instance().AddGold(10);
            break;
    }
    // Checked before any frame has run, then again after two, so a load in the wallet's first
    // frame that undid the change would be noticed.
    EXPECT_EQ(w.SavedFloat("Gold"), c.total);
    w.Frames(2);
    EXPECT_EQ(GoldManager::Instance().CurrentGold(), c.total);
    EXPECT_EQ(w.SavedFloat("Gold"), c.total);
}

INSTANTIATE_TEST_SUITE_P(GoldManager, WalletFirstUse,
                         ::testing::Values(FirstUseCase{"Read", FirstUse::Read, 500},
                                           FirstUseCase{"Gain", FirstUse::Add10, 510},
                                           FirstUseCase{"Spend", FirstUse::Remove100, 400},
                                           FirstUseCase{"SpendTooMuch", FirstUse::Remove600, 500},
                                           FirstUseCase{"GainThroughABareLookup", FirstUse::LookupAdd10, 510}),
                         [](const auto& tc) { return tc.param.name; });

}  // namespace
