// The tower scene over a memory store that starts with given values, with the upgrade parts at hand and the log
// captured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/GameDataManager.h"
#include "flow/Sounds.h"
#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeManager.h"

class UpgradeTower {
public:
    // A player back after a first run: the guide is over and the first run's totals are there,
    // but nothing of the tower was saved yet.
    static pt::StoredValues AfterFirstRun() {
        return {{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")},
                {kTagManager::TOTAL_BOOSTING_KEY, pt::StoredValue::Int(4)},
                {kTagManager::TOTAL_OFFLINE_KEY, pt::StoredValue::Int(12)}};
    }

    explicit UpgradeTower(pt::StoredValues saved = AfterFirstRun(), uint64_t seed = 1)
        : store(Keep(std::move(saved), backend)), clock(1'700'000'000'000'000), engine(store, clock, ads, seed) {
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { log.emplace_back(line); });
        engine.SetFrameTime(1.0f / 60.0f);
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        UntilStarted();
    }
    ~UpgradeTower() { pt::Log::ResetSink(); }
    UpgradeTower(const UpgradeTower&) = delete;
    UpgradeTower& operator=(const UpgradeTower&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Quits and starts the app again on the same store, as the driver's restart does.
    void Restart() {
        engine.Shutdown();
        engine.DestroyEverything();
        engine.LoadSceneNow(0);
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
        Wallet().SetCurrentGold(static_cast<float>(Floor(top).NewFloorCost()));
        FloorUi(top).AddShaft();
        Frames(1);
    }

    // Game log lines (no "subsystem: " prefix) and diagnostics, in order.
    std::vector<std::string> log;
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

    // Declared before the store, which fills it while being constructed.
    pt::MemoryStoreBackend* backend = nullptr;
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;

private:
    static std::unique_ptr<pt::MemoryStoreBackend> Keep(pt::StoredValues saved, pt::MemoryStoreBackend*& out) {
        auto made = std::make_unique<pt::MemoryStoreBackend>(std::move(saved));
        out = made.get();
        return made;
    }
};
