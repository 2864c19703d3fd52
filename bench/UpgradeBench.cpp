// Cost of the floor and elevator widgets' display step for the tower's 16 floors, per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "core/kTagManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

constexpr int kFloors = 16;

// Scene 0 as a returning player opens it, with floors bought up to its 16 and the widgets past
// their first frames, so every text already shows its number.
struct Tower {
    Tower()
        : store(std::make_unique<pt::MemoryStoreBackend>(
              pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}})),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        ShaftManager& manager = ShaftManager::Instance();
        for (int i = 1; i < kFloors; ++i) manager.AddShaft();
        for (int i = 0; i < 90; ++i) engine.RunFrame();
        for (const auto& floor : manager.Shafts()) floors.push_back(floor->Object().GetComponent<ShaftUi>());
        lift = engine.FindObjectOfType<ElevetorUI>();
    }
    // One frame's display step of every widget, as the frame loop calls it.
    void Display() {
        for (ShaftUi* ui : floors) ui->Update();
        lift->Update();
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
    std::vector<ShaftUi*> floors;
    ElevetorUI* lift = nullptr;
};

// Most frames: no number on any widget changed.
void BM_WidgetDisplayNothingChanged(benchmark::State& state) {
    Tower t;
    for (auto _ : state) t.Display();
    state.counters["per_floor_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFloors,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WidgetDisplayNothingChanged)->Unit(benchmark::kMicrosecond);

// A busy frame: one floor's counter took a cook's load.
void BM_WidgetDisplayOneStockChanged(benchmark::State& state) {
    Tower t;
    std::vector<Deposit*> counters;
    for (const auto& floor : ShaftManager::Instance().Shafts()) counters.push_back(&floor->ShaftDeposit());
    size_t next = 0;
    for (auto _ : state) {
        Deposit& counter = *counters[next];
        counter.SetCurrentGold(counter.CurrentGold() + 12.5f);
        next = (next + 1) % counters.size();
        t.Display();
    }
}
BENCHMARK(BM_WidgetDisplayOneStockChanged)->Unit(benchmark::kMicrosecond);

// The worst frame: every counter, the elevator's included, and every upgrade price changed.
void BM_WidgetDisplayEverythingChanged(benchmark::State& state) {
    Tower t;
    std::vector<Deposit*> counters;
    std::vector<ShaftUpgrade*> upgrades;
    for (const auto& floor : ShaftManager::Instance().Shafts()) {
        counters.push_back(&floor->ShaftDeposit());
        upgrades.push_back(floor->Object().GetComponent<ShaftUpgrade>());
    }
    counters.push_back(t.lift->deposit.Get());
    for (auto _ : state) {
        for (Deposit* c : counters) c->SetCurrentGold(c->CurrentGold() + 12.5f);
        for (ShaftUpgrade* u : upgrades) u->SetUpgradeCost(u->UpgradeCost() + 1);
        t.Display();
    }
}
BENCHMARK(BM_WidgetDisplayEverythingChanged)->Unit(benchmark::kMicrosecond);

// For reference: the same texts formatted anew every frame, as a display step without the
// cache would do.
void BM_WidgetDisplayFormattingEverything(benchmark::State& state) {
    Tower t;
    for (auto _ : state) {
        for (ShaftUi* ui : t.floors) {
            const Shaft& floor = *ui->Object().GetComponent<Shaft>();
            const ShaftUpgrade& upgrade = *ui->Object().GetComponent<ShaftUpgrade>();
            ui->DepositText->text = Currency::ToFCurrency(floor.ShaftDeposit().CurrentGold());
            ui->ShaftUpgradeCost->text = Currency::ToFCurrency(upgrade.UpgradeCost());
            ui->LevelText->text = "Floor " + std::to_string(int64_t{floor.ShaftID()} + 1) + " - Level " +
                                  std::to_string(upgrade.CurrentLevel());
            ui->newShaftCost->text = Currency::ToLCurrency(floor.NewFloorCost());
        }
        t.lift->currentGold->text = Currency::ToFCurrency(t.lift->deposit->CurrentGold());
    }
}
BENCHMARK(BM_WidgetDisplayFormattingEverything)->Unit(benchmark::kMicrosecond);

// The whole frame of the same tower, for the simulator's budget.
void BM_TowerFrame16Floors(benchmark::State& state) {
    Tower t;
    for (auto _ : state) t.engine.RunFrame();
}
BENCHMARK(BM_TowerFrame16Floors)->Unit(benchmark::kMicrosecond);

}  // namespace
