// The simulator's performance bar: a grown tower of its 16 floors against real time and memory, tweens per frame, and a
// save of ten keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessAdService.h"
#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A late-game tower as a returning player opens it: the tower's 16 floors each bought and upgraded to
// level 30 through the game's own operations, the elevator at level 30 and 20 delivery men.
struct GrownTower {
    GrownTower()
        : store(std::make_unique<pt::MemoryStoreBackend>(
              pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}})),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        engine.SetFrameTime(pt::RealSeconds(static_cast<float>(kFrame)));
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        ShaftManager& manager = ShaftManager::Instance();
        for (int i = 1; i < 16; ++i) manager.AddShaft();
        for (int i = 0; i < 120; ++i) engine.RunFrame();  // past the loading screen and every first frame
        GoldManager& wallet = GoldManager::Instance();
        wallet.SetCurrentGold(1e30f);
        for (const auto& floor : manager.Shafts()) {
            auto* upgrade = floor->Object().GetComponent<ShaftUpgrade>();
            while (upgrade->CurrentLevel() < 30) upgrade->Upgrade();
        }
        Elevetor* elevator = engine.FindObjectOfType<Elevetor>();
        while (elevator->upgrade->CurrentLevel() < 30) elevator->upgrade->Upgrade();
        while (elevator->Chefs().size() < 20) elevator->CreateDelivery();
        wallet.SetCurrentGold(0);
        for (int i = 0; i < 600; ++i) engine.RunFrame();  // the new men past their first frames
        men = elevator->Chefs().size();
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
    size_t men = 0;
};

// Ten simulated minutes per iteration at 1/60 s, the economy exactly as a player gets it.
void BM_GrownTowerTenMinutes(benchmark::State& state) {
    const pt::LogLevel level = pt::Log::MinimumLevel();
    pt::Log::SetMinimumLevel(pt::LogLevel::Warning);
    constexpr int kFrames = 10 * 60 * 60;
    GrownTower tower;
    const double goldBefore = static_cast<double>(GoldManager::Instance().CurrentGold());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i) tower.engine.RunFrame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double simulated = static_cast<double>(state.iterations()) * kFrames * kFrame;
    state.counters["x_real_time"] = simulated / wall;
    state.counters["us_per_frame"] = wall * 1e6 / (static_cast<double>(state.iterations()) * kFrames);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    state.counters["delivery_men"] = static_cast<double>(tower.men);
    state.counters["gold_per_min"] =
        (static_cast<double>(GoldManager::Instance().CurrentGold()) - goldBefore) / (simulated / 60);
    pt::Log::SetMinimumLevel(level);
}
BENCHMARK(BM_GrownTowerTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tweens that never end within the run: what is measured is the frame's advance of each.
void BM_FrameOfTweens(benchmark::State& state) {
    pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>());
    pt::SimulatedClock clock(1'700'000'000'000'000);
    pt::HeadlessAdService ads;
    pt::Engine engine(store, clock, ads, 1);
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        pt::GameObject* o = engine.CreateObject("walker");
        engine.MoveTo(*o, {1e6f, static_cast<float>(i), 0}, pt::GameSeconds(1e9f), [] {});
    }
    engine.RunFrame();  // a tween begun before a frame advances from the next one
    for (auto _ : state) engine.RunFrame();
    state.counters["per_tween_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tweens"] = static_cast<double>(engine.TweenCount());
}
BENCHMARK(BM_FrameOfTweens)->Arg(100)->Arg(1000);

// A purchase that touches ten keys, then one save, on a real settings file under /tmp.
void BM_SaveTenChangedKeys(benchmark::State& state) {
    char pattern[] = "/tmp/pt-sim-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = pattern;
    {
        pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dir));
        for (int i = 0; i < 30; ++i) store.SetString("SHAFT" + std::to_string(i), "10_5_1_12_0_2_1_12_12");
        store.SetFloat("Gold", 200.0f);
        if (!store.Save()) {
            state.SkipWithError("first save failed");
            return;
        }
        float gold = 200.0f;
        for (auto _ : state) {
            gold += 1.0f;
            store.SetFloat("Gold", gold);
            for (int k = 0; k < 9; ++k)
                store.SetString("SHAFT" + std::to_string(k), std::to_string(gold) + "_5_1_12_0_2_1_12_12");
            if (!store.Save()) {
                state.SkipWithError("save failed");
                break;
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveTenChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
