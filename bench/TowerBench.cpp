// Cost of one simulated hour of the tower scene with ten floors, as a long headless run plays it.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr int kFramesPerHour = 60 * 60 * 60;  // at 1/60 s per frame

// Scene 0 as a returning player opens it (no first-run guide holding the cooks back), on a
// memory store, a simulated clock and the headless ads, with floors bought up to `floors` and
// `cooks` cooks on each.
struct Tower {
    Tower(int floors, int cooks)
        : store(std::make_unique<pt::MemoryStoreBackend>(
              pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}})),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        ShaftManager& manager = ShaftManager::Instance();
        for (int i = 1; i < floors; ++i) manager.AddShaft();
        for (const auto& floor : manager.Shafts())
            for (int c = 1; c < cooks; ++c) floor->createChef();
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
};

void BM_TowerHour(benchmark::State& state) {
    const int cooks = static_cast<int>(state.range(0));
    double paidIn = 0;  // shows the chain ran: what reached the wallet over the hour
    for (auto _ : state) {
        state.PauseTiming();
        auto tower = std::make_unique<Tower>(10, cooks);
        state.ResumeTiming();
        for (int i = 0; i < kFramesPerHour; ++i) tower->engine.RunFrame();
        state.PauseTiming();
        paidIn += static_cast<double>(GoldManager::Instance().CurrentGold()) - 200;
        tower.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerHour, benchmark::Counter::kIsRate);
    state.counters["gold/hour"] = benchmark::Counter(paidIn, benchmark::Counter::kAvgIterations);
}
// One cook per floor is the tower as bought; three per floor is a fully upgraded one.
BENCHMARK(BM_TowerHour)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
