#include <gtest/gtest.h>

#include "core/GoldManager.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"

TEST(Tower, GoldFlowsFromTheKitchenToTheWallet) {
    TowerFixture t;
    t.Frames(1);
    // A fresh store is a first run: the first cook waits for the player's tap.
    t.engine.Tap(ShaftManager::Instance().Shafts()[0]->chefPrefab1->Object());
    t.Seconds(120);
    EXPECT_GT(GoldManager::Instance().CurrentGold(), 200.0f);
    EXPECT_EQ(t.store.GetFloat("Gold", 0), GoldManager::Instance().CurrentGold());
}
