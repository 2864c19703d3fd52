#include "upgrades/ShaftUi.h"

#include <bit>
#include <optional>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/Deposit.h"
#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "core/ShaftRecord.h"
#include "core/kTagManager.h"
#include "flow/Sounds.h"
#include "flow/UIManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Reflection.h"
#include "platform/SettingsStore.h"
#include "platform/SpriteRenderer.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeFormula.h"

namespace {

std::string RecordKey(int32_t shaftId) { return "SHAFT" + std::to_string(shaftId); }

// The wallet against a 64-bit price, exactly: above 2^53 a price converted to a double may round
// down onto a wallet one coin short of it.
bool Affords(GoldAmount wallet, int64_t price) {
    if (!(wallet >= 0)) return price <= 0;
    if (wallet >= 9223372036854775808.0) return true;
    return static_cast<int64_t>(wallet) >= price;  // truncation: the price is whole
}

}  // namespace

void ShaftUi::Reflect(pt::Fields& f) {
    f.Scene("DepositText", DepositText)
        .Scene("LevelText", LevelText)
        .Scene("newShaftCost", newShaftCost)
        .Scene("ShaftUpgradeCost", ShaftUpgradeCost)
        .Scene("shaftSection", shaftSection)
        .Code("_shaft", _shaft)
        .Code("_shaftUpgrade", _shaftUpgrade)
        .Scene("Stars", Stars)
        .Scene("OnStar", OnStar)
        .Scene("upgradeReady", upgradeReady)
        .Scene("upgradeTooDear", upgradeTooDear)
        .Scene("buyReady", buyReady)
        .Scene("buyTooDear", buyTooDear)
        .Scene("upgradeButton", upgradeButton)
        .Scene("newShaftButton", newShaftButton)
        .Method("AddShaft", this, &ShaftUi::AddShaft)
        .Method("OpenUpgrade", this, &ShaftUi::OpenUpgrade)
        .Method("ClosePanel", this, &ShaftUi::ClosePanel);
}

void ShaftUi::OnLoad() {
    _shaft = Object().GetComponent<Shaft>();
    _shaftUpgrade = Object().GetComponent<ShaftUpgrade>();
    const pt::Ref<ShaftUi> self(this);
    if (upgradeButton)
        upgradeButton->onClick.push_back([self] {
            if (ShaftUi* ui = self.Get()) ui->OpenUpgrade();
        });
    if (newShaftButton)
        newShaftButton->onClick.push_back([self] {
            if (ShaftUi* ui = self.Get()) ui->AddShaft();
        });
}

void ShaftUi::FirstFrame() {
    Shaft& shaft = *_shaft;
    ShaftUpgrade& upgrade = *_shaftUpgrade;
    const std::string key = RecordKey(shaft.ShaftID());
    const std::string text = GetEngine().Store().GetString(key);
    if (!ShaftRecord::IsAbsent(text)) {
        if (const std::optional<ShaftRecord> record = ShaftRecord::Parse(text)) {
            RestoreRecord(*record, key);
            return;
        }
        pt::Log::Warn("game", "record under " + key + " is damaged; the floor starts as if it had none");
    }
    if (shaft.ShaftID() == 0) {
        // The first floor of a first run.
        upgrade.SetBoostingTime(10);
        upgrade.SetOffLineRevenue(5);
        ShaftChef& first = *shaft.Chefs().front();
        first.SetCollectCapacity(12);
        first.SetCollectPerSecond(4);
        shaft.SetOldFloorCost(12);
        upgrade.SetUpgradeCost(12);
    }
    upgrade.WriteRecord();
}

void ShaftUi::RestoreRecord(const ShaftRecord& record, const std::string& key) {
    Shaft& shaft = *_shaft;
    ShaftUpgrade& upgrade = *_shaftUpgrade;

    upgrade.SetBoostingTime(record.boostingTime);
    upgrade.SetOffLineRevenue(record.offLineRevenue);
    int32_t cooks = record.chefCount;
    const int32_t most = UpgradeFormula::CooksAtLevel(record.currentLevel);
    if (cooks > most) {
        pt::Log::Warn("game", "record under " + key + " asks for " + std::to_string(cooks) + " cooks at level " +
                                  std::to_string(record.currentLevel) + "; the floor gets " + std::to_string(most));
        cooks = most;
    }
    for (int32_t i = 1; i < cooks; ++i) shaft.createChef();
    ShaftChef& first = *shaft.Chefs().front();
    const GoldAmount load =
        ExactGold::ReadBeside(GetEngine().Store(), ShaftRecord::CapacityKey(key), record.firstChefCapacity);
    first.SetCollectCapacity(load);
    // The record keeps no rate; the upgrade always sets it to a quarter of the load.
    first.SetCollectPerSecond(load * 0.25);
    first.setSpeed(record.firstChefMoveSpeed);
    upgrade.SetCurrentLevel(record.currentLevel);
    shaft.SetOldFloorCost(record.oldFloorCost);
    upgrade.SetUpgradeCost(UpgradeFormula::FloorCost(shaft.OldFloorCost(), record.currentLevel));
}

void ShaftUi::Update() {
    const Shaft& shaft = *_shaft;
    const ShaftUpgrade& upgrade = *_shaftUpgrade;
    const Deposit& counter = shaft.ShaftDeposit();
    // A text written by the driver or the inspector is written again from its figure.
    const bool all = !shown_.any || shown_.writes != pt::FieldWrites::Count();
    shown_.any = true;
    shown_.writes = pt::FieldWrites::Count();

    const GoldAmount deposit = counter.CurrentGold();
    if (all || std::bit_cast<uint64_t>(deposit) != shown_.depositBits) {
        shown_.depositBits = std::bit_cast<uint64_t>(deposit);
        DepositText->text = Currency::ToFCurrency(deposit);
    }
    const GoldAmount cost = upgrade.UpgradeCost();
    if (all || std::bit_cast<uint64_t>(cost) != shown_.upgradeCostBits) {
        shown_.upgradeCostBits = std::bit_cast<uint64_t>(cost);
        ShaftUpgradeCost->text = Currency::ToFCurrency(cost);
    }
    // Grey while the wallet cannot pay, in the pills' own colours once it can.
    // Only this widget sets the pills' pictures, and a write by name redraws all, so each is
    // set again only when the wallet crosses its price.
    const GoldAmount gold = GoldManager::Instance().CurrentGold();
    const int64_t next = shaft.NewFloorCost();
    const bool last = IsLastFloor();
    auto look = [all](ButtonSprite& kept, int8_t& shownReady, bool ready, const pt::Ref<pt::Button>& button,
                      const std::string& readyPicture, const std::string& dearPicture) {
        if (!all && shownReady == static_cast<int8_t>(ready)) return;
        if (auto* sprite = kept.Of(button)) {
            sprite->sprite = ready ? readyPicture : dearPicture;
            shownReady = static_cast<int8_t>(ready);
        }
    };
    look(upgradeLook_, shown_.upgradeReady, gold >= cost, upgradeButton, upgradeReady, upgradeTooDear);
    look(newShaftLook_, shown_.buyReady, !last && Affords(gold, next), newShaftButton, buyReady, buyTooDear);
    const int32_t id = shaft.ShaftID();
    const int32_t level = upgrade.CurrentLevel();
    const bool levelChanged = all || level != shown_.level;
    if (levelChanged || id != shown_.shaftId) {
        shown_.shaftId = id;
        LevelText->text = "Floor " + std::to_string(int64_t{id} + 1) + " - Level " + std::to_string(level);
    }
    // The last floor is judged from the live prices each time: a multiplier changed under a
    // complete tower makes its top floor sell again, and the other way round.
    if (all || next != shown_.newFloorCost || last != shown_.lastFloor) {
        shown_.newFloorCost = next;
        shown_.lastFloor = last;
        newShaftCost->text = last ? std::string(kTowerCompleteText) : Currency::ToLCurrency(next);
    }
    // The band depends on the level alone and stars only ever light up, so it changes with the level.
    if (!levelChanged) return;
    shown_.level = level;
    int band = 0;
    int stars = 0;
    // The last level keeps the picture of 40 to 49, so a floor restored at 50 shows it too.
    if (level == BaseUpgrade::kLastFloorLevel)
        band = 5, stars = 5;
    else if (level >= 40)
        band = 5, stars = 4;
    else if (level >= 30)
        band = 4, stars = 3;
    else if (level >= 20)
        band = 3, stars = 2;
    else if (level >= 10)
        band = 2, stars = 1;
    else if (level >= 5)
        band = 1;
    if (band > 0) shaft.Kitchen->sprite = ShaftManager::Instance().FloorSprites.at(static_cast<size_t>(band));
    StarsActivaiton(stars);
}

void ShaftUi::StarsActivaiton(int lenght) {
    for (int i = 0; i < lenght; ++i) Stars.at(static_cast<size_t>(i))->sprite = OnStar;
}

void ShaftUi::AddShaft() {
    // The last floor sells nothing: its section only says the tower is complete.
    if (IsLastFloor()) return;
    Shaft& shaft = *_shaft;
    GoldManager& wallet = GoldManager::Instance();
    const int64_t price = shaft.NewFloorCost();
    if (!Affords(wallet.CurrentGold(), price)) {
        UIManager::Instance().ShowNoEnoughMoney();
        return;
    }
    Sounds::Instance().PlayNewShaft();
    ShaftManager& floors = ShaftManager::Instance();
    floors.AddShaft();
    shaftSection->SetActive(false);
    // Paid now, saved once at the end with the floor count and both totals.
    // A double holds the price to its nearest; at or above the price in whole numbers the
    // wallet also holds that nearest (rounding keeps order), so the payment never fails here.
    wallet.RemoveGoldWithoutSave(static_cast<GoldAmount>(price));
    if (shaft.ShaftID() >= 3) AdsManager::Instance().ShowInterstitialAfter(kPurchaseFeedback);

    auto& store = GetEngine().Store();
    store.SetInt(kTagManager::SHAFTS_COUNT_KEY, static_cast<int32_t>(floors.Shafts().size()));
    const int64_t basis = shaft.OldFloorCost();
    const int32_t boosting = store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0);
    store.SetInt(
        kTagManager::TOTAL_BOOSTING_KEY,
        UpgradeFormula::AddToTotal(boosting, UpgradeFormula::TruncateToInt64(static_cast<float>(basis) * 0.25f)));
    const int32_t offline = store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 0);
    // NOLINTNEXTLINE(bugprone-integer-division): whole gold, as the restore does
    const float above = ExactGold::Rounded(shaft.Chefs().front()->CollectCapacity()) - static_cast<float>(basis / 70);
    store.SetInt(kTagManager::TOTAL_OFFLINE_KEY,
                 UpgradeFormula::AddToTotal(offline, UpgradeFormula::TruncateToInt64(above / 10.0f)));
    store.Save();
}

bool ShaftUi::IsLastFloor() const {
    return !ShaftManager::NextPriceFits(_shaft->NewFloorCost(), ShaftManager::Instance().newShaftCostMultiplayer);
}

void ShaftUi::OpenUpgrade() {
    Sounds::Instance().PlayClick();
    if (OpenCloseUpgrade.HasListeners()) OpenCloseUpgrade.Raise(*_shaft, *_shaftUpgrade);
}

void ShaftUi::ClosePanel() { Sounds::Instance().PlayClick(); }
