// The tower scene over a memory store that starts with given values, with the upgrade parts at hand and the log
// captured.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/HeadlessGame.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/GameDataManager.h"
#include "flow/Sounds.h"
#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeManager.h"

// First of the bases, so the log is there before the scene's first on-load hook writes to it.
struct CapturedLog {
    CapturedLog() {
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    ~CapturedLog() { pt::Log::ResetSink(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Game log lines (no "subsystem: " prefix) and diagnostics, in order.
    std::vector<std::string> log;
};

class UpgradeTower : public CapturedLog, public HeadlessGame {
public:
    // A player back after a first run: the guide is over and the first run's totals are there,
    // but nothing of the tower was saved yet.
    static pt::StoredValues AfterFirstRun() {
        return {{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")},
                {kTagManager::TOTAL_BOOSTING_KEY, pt::StoredValue::Int(4)},
                {kTagManager::TOTAL_OFFLINE_KEY, pt::StoredValue::Int(12)}};
    }

    explicit UpgradeTower(pt::StoredValues saved = AfterFirstRun(), uint64_t seed = 1)
        : HeadlessGame(Setup{std::move(saved), seed, true}) {
        UntilStarted();
    }

    // Quits and starts the app again on the same store, as the driver's restart does.
    void Restart() {
        HeadlessGame::Restart();
        UntilStarted();
    }
    // The first frames (start rules, then the widgets' record steps), then the loading screen
    // until it closes and shows the main interface, where the upgrade panel lives.
    void UntilStarted() {
        Frames(2);
        for (int i = 0; i < 180 && !GameDataManager::Instance().GameIsStarted; ++i) Frames(1);
    }

    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (pt::Behaviour* b : engine.LiveBehaviours())
            if (auto* t = dynamic_cast<T*>(b); t && !t->Object().InTemplate()) out.push_back(t);
        return out;
    }

    Shaft& Floor(size_t i) const { return *ShaftManager::Instance().Shafts().at(i); }
    ShaftUpgrade& FloorUpgrade(size_t i) const { return *Floor(i).Object().GetComponent<ShaftUpgrade>(); }
    ShaftUi& FloorUi(size_t i) const { return *Floor(i).Object().GetComponent<ShaftUi>(); }
    Elevetor& Lift() const { return *All<Elevetor>().at(0); }
    ElevatorUpgrade& LiftUpgrade() const { return *All<ElevatorUpgrade>().at(0); }
    ElevetorUI& LiftUi() const { return *All<ElevetorUI>().at(0); }
    UpgradeManager& Panel() const { return *All<UpgradeManager>().at(0); }
    GoldManager& Wallet() const { return GoldManager::Instance(); }
    int32_t UpgradeSounds() const { return Sounds::Instance().Update->playCount; }

    // Buys the next floor from the top one with exactly its price.
    void BuyFloor() {
        const size_t top = ShaftManager::Instance().Shafts().size() - 1;
        // The nearest double at or above the price: a wallet one coin short is refused.
        const int64_t price = Floor(top).NewFloorCost();
        double gold = static_cast<double>(price);
        while (gold < 0x1p63 && static_cast<int64_t>(gold) < price) gold = std::nextafter(gold, 0x1p64);
        Wallet().SetCurrentGold(gold);
        FloorUi(top).AddShaft();
        Frames(1);
    }

    // Game log lines (no "subsystem: " prefix) and diagnostics, in order.
    size_t LogCount(const std::string& line) const {
        size_t n = 0;
        for (const std::string& l : log) n += l == line;
        return n;
    }
    size_t LogContaining(const std::string& part) const {
        size_t n = 0;
        for (const std::string& l : log) n += l.find(part) != std::string::npos;
        return n;
    }
};
