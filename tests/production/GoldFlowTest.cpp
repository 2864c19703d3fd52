#include <gtest/gtest.h>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"

TEST(Tower, GoldFlowsFromTheKitchenToTheWallet) {
    TowerFixture t;
    t.Seconds(120);
    EXPECT_GT(GoldManager::Instance().CurrentGold(), 200.0f);
    EXPECT_EQ(t.store.GetFloat("Gold", 0), GoldManager::Instance().CurrentGold());
}
