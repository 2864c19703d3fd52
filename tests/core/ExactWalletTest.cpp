// The wallet and the counters hold gold exactly at every size the tower reaches, and keep it across a restart.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "core/StoreWorld.h"
#include "platform/StoredValue.h"
#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeTower.h"

namespace {

using pt::StoredValue;

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// What a minute of the tower pays in, from a wallet of `start`, after a floor upgrade bought
// with it: the price taken and the minute's gain, each as the wallet saw it.
struct Minute {
    double price = 0;
    double paid = 0;    // the wallet before the upgrade minus after it
    double gained = 0;  // the wallet after the minute minus before it
};

Minute PlayAMinute(double start) {
    UpgradeTower t;
    t.Seconds(5);
    t.Wallet().SetCurrentGold(start);
    t.FloorUi(0).OpenUpgrade();
    const double price = t.FloorUpgrade(0).UpgradeCost();
    const double before = t.Wallet().CurrentGold();
    t.Panel().Upgrade();
    const double after = t.Wallet().CurrentGold();
    t.Seconds(60);
    return {price, before - after, t.Wallet().CurrentGold() - after};
}

// At 1e12 a float wallet kept a price of 16 and a minute of deliveries from moving it at all.
// Up to 1e15 a double holds every whole amount, so the wallet moves by exactly what a small
// wallet moves by.
TEST(ExactWallet, APriceAndAMinuteOfDeliveriesMoveTheWalletExactlyAtEveryMagnitude) {
    const Minute small = PlayAMinute(1000);
    ASSERT_EQ(small.paid, small.price);
    ASSERT_GT(small.gained, 0);
    for (const double start : {1e6, 1e9, 1e12, 1e15}) {
        SCOPED_TRACE(start);
        const Minute big = PlayAMinute(start);
        EXPECT_EQ(big.price, small.price);
        EXPECT_EQ(big.paid, big.price);
        EXPECT_EQ(big.gained, small.gained);
    }
}

// Beyond 2^53 whole amounts round too, but only at the double's own last place: a price or a
// delivery of a millionth of the wallet moves it by that amount to the rounding of one operation.
TEST(ExactWallet, SpendsAndGainsAMillionthOfTheWalletAtLateGameMagnitudes) {
    for (const double start : {1e18, 1e20, 1e22, 1e25, 1e30}) {
        SCOPED_TRACE(start);
        StoreWorld w({{"Gold", StoredValue::Float(static_cast<float>(start))},
                      {"ExactGold", StoredValue::Text(ExactGold::Text(static_cast<float>(start)))}});
        GoldManager* wallet = w.engine.CreateObject("GameManager")->AddComponent<GoldManager>();
        w.Frames(1);
        const double held = wallet->CurrentGold();
        const double amount = held * 1e-6;
        wallet->RemoveGold(amount);
        EXPECT_EQ(Bits(wallet->CurrentGold()), Bits(held - amount));
        wallet->AddGold(amount / 3);
        EXPECT_EQ(Bits(wallet->CurrentGold()), Bits(held - amount + amount / 3));
        EXPECT_LT(wallet->CurrentGold(), held);
    }
}

// A counter's stock and the wallet come back from the store to the last bit, and the float keys
// an older build reads hold the same figures rounded.
TEST(ExactWallet, ARestartKeepsTheWalletAndTheCountersToTheLastBit) {
    UpgradeTower t;
    t.Seconds(20);
    const double gold = 123456789012345.625;
    t.Wallet().SetCurrentGold(gold);
    t.Wallet().AddGold(0.25);
    Deposit& counter = t.Floor(0).ShaftDeposit();
    const double stock = 98765432109876.5;
    counter.SetCurrentGold(stock);
    counter.DepositGold(0.125);
    const std::string key = counter.Key();
    t.store.Save();
    t.Restart();

    EXPECT_EQ(Bits(t.Wallet().CurrentGold()), Bits(gold + 0.25));
    EXPECT_EQ(t.store.GetFloat("Gold"), static_cast<float>(gold + 0.25));
    EXPECT_EQ(t.store.GetString("ExactGold"), "1.2345678901234588e+14");
    EXPECT_EQ(Bits(t.Floor(0).ShaftDeposit().CurrentGold()), Bits(stock + 0.125));
    EXPECT_EQ(t.store.GetFloat(key), static_cast<float>(stock + 0.125));
}

struct StoredCase {
    const char* what;
    pt::StoredValues saved;
    double wallet;
    double stock;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.what; }

class StoredGold : public ::testing::TestWithParam<StoredCase> {};

// An older save has only the float keys; an older build that wrote the float keys after a newer
// one leaves exact texts that no longer agree with them. Either way the float keys hold.
TEST_P(StoredGold, IsReadFromTheExactTextOnlyWhenItAgreesWithTheFloatKey) {
    const StoredCase& c = GetParam();
    StoreWorld w(c.saved);
    GoldManager* wallet = w.engine.CreateObject("GameManager")->AddComponent<GoldManager>();
    Deposit* counter = w.engine.CreateObject("Counter")->AddComponent<Deposit>();
    counter->SetId(0);
    w.Frames(1);
    EXPECT_EQ(Bits(wallet->CurrentGold()), Bits(c.wallet));
    EXPECT_EQ(Bits(counter->CurrentGold()), Bits(c.stock));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredGold,
                         ::testing::Values(StoredCase{"an older save: float keys only",
                                                      {{"Gold", StoredValue::Float(1.5e20f)},
                                                       {"Deposit0", StoredValue::Float(1234567.875f)}},
                                                      static_cast<double>(1.5e20f),
                                                      1234567.875},
                                           StoredCase{"exact texts that agree",
                                                      {{"Gold", StoredValue::Float(static_cast<float>(1e20 + 16384))},
                                                       {"ExactGold", StoredValue::Text("100000000000000016384")},
                                                       {"Deposit0", StoredValue::Float(static_cast<float>(16777217.0))},
                                                       {"ExactDeposit0", StoredValue::Text("16777217")}},
                                                      1e20 + 16384,
                                                      16777217},
                                           StoredCase{"exact texts an older build left behind",
                                                      {{"Gold", StoredValue::Float(5000.0f)},
                                                       {"ExactGold", StoredValue::Text("123456789012345")},
                                                       {"Deposit0", StoredValue::Float(7.0f)},
                                                       {"ExactDeposit0", StoredValue::Text("7.5")}},
                                                      5000,
                                                      7},
                                           StoredCase{"damaged exact texts",
                                                      {{"Gold", StoredValue::Float(300.0f)},
                                                       {"ExactGold", StoredValue::Text("300 gold")},
                                                       {"Deposit0", StoredValue::Float(2.0f)},
                                                       {"ExactDeposit0", StoredValue::Int(2)}},
                                                      300,
                                                      2},
                                           StoredCase{"an exact text that is no amount",
                                                      {{"Gold", StoredValue::Float(300.0f)},
                                                       {"ExactGold", StoredValue::Text("inf")},
                                                       {"Deposit0", StoredValue::Float(0.0f)},
                                                       {"ExactDeposit0", StoredValue::Text("-0.1")}},
                                                      300,
                                                      0}));

// The shown text of a double is the float's for every value a float holds.
TEST(ExactWallet, TheShortFormatOfADoubleIsTheFloatsForEveryFloat) {
    const float floats[] = {0.0f,           -0.0f,   0.5f,     1e-5f,      12.5f,       999.4f,  999.5f,
                            1000.0f,        1234.0f, 1235.0f,  999999.0f,  1e6f,        2.5e9f,  16777216.0f,
                            16777218.0f,    -100.0f, -999.0f,  -99.0f,     1.5e20f,     3.0e22f, 3.4028235e38f,
                            -3.4028235e38f, 1e-45f,  123.456f, 9.99999e8f, 4.2949673e9f};
    for (const float f : floats)
        EXPECT_EQ(Currency::ToFCurrency(static_cast<double>(f)), Currency::ToFCurrency(f)) << f;
    // Every 4099th float pattern across the finite range.
    for (uint64_t bits = 0; bits < 0x7f800000u; bits += 4099) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        ASSERT_EQ(Currency::ToFCurrency(static_cast<double>(f)), Currency::ToFCurrency(f)) << f;
        ASSERT_EQ(Currency::ToFCurrency(static_cast<double>(-f)), Currency::ToFCurrency(-f)) << -f;
    }
}

TEST(ExactWallet, TheShortFormatOfADoubleBeyondAFloat) {
    struct Case {
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {1e12 - 16, "1T"},       {123456789.123, "123.46M"}, {999.4000001, "999.4"},
        {1e20 + 16384, "100ab"}, {3.0e22 + 4e6, "30ac"},     {1e30 + 1e15, "1af"},
        {1e40, "10000000000af"}, {-1e12 - 1, "-1T"},         {1.234567891e50, "1.234568E+50"},
    };
    for (const Case& c : cases) EXPECT_EQ(Currency::ToFCurrency(c.value), c.shown) << c.value;
}

}  // namespace

namespace {

// The records keep a cook's load and the elevator's capacity at 7 digits; both come back from
// a restart to the last bit, and a record an older build rewrote without them is read as it is.
TEST(ExactWallet, ARestartKeepsTheLoadsTheRecordsRound) {
    UpgradeTower t;
    for (int i = 0; i < 8; ++i) t.BuyFloor();
    t.Wallet().SetCurrentGold(1e30);
    t.FloorUi(8).OpenUpgrade();
    for (int i = 0; i < 49; ++i) t.Panel().Upgrade();
    t.LiftUi().OpenElevatorUpgrade();
    for (int i = 0; i < 299; ++i) t.Panel().Upgrade();
    const double load = t.Floor(8).Chefs().front()->CollectCapacity();
    const double capacity = t.Lift().InitialCapacity();
    // Beyond 7 digits, so the records alone would round them.
    ASSERT_GT(load, 1e7);
    ASSERT_GT(capacity, 1e7);
    t.store.Save();
    t.Restart();
    EXPECT_EQ(Bits(t.Floor(8).Chefs().front()->CollectCapacity()), Bits(load));
    EXPECT_EQ(Bits(t.Lift().InitialCapacity()), Bits(capacity));
    EXPECT_EQ(Bits(t.Lift().Chefs().front()->CollectCapacity()), Bits(capacity * 0.5));

    // An older build's upgrade rewrote the record with another load and left the text.
    t.store.SetString("SHAFT0", "10_5_1_12_0_2_1_12_12");
    t.store.Save();
    t.Restart();
    EXPECT_EQ(t.Floor(0).Chefs().front()->CollectCapacity(), 12);
}

}  // namespace
