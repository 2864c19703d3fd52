// A tower's frame by its size: the cost per frame, per delivery man and per cook, and the engine against a plain
// object-oriented loop doing the same work, measured in the same run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstddef>
#include <memory>

#include "ReferenceTower.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerBatch = 600;

// This thread's processor time in seconds: the machine is shared, and wall time would count
// the other processes' turns on the core as well.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Scene 0 as a returning player opens it, with floors bought up to `floors`, `cooks` cooks on
// each and `men` delivery men, all through the game's own operations, past every first frame.
struct SizedTower {
    SizedTower(int floors, int cooks, int men)
        : store(std::make_unique<pt::MemoryStoreBackend>(
              pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}})),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        engine.SetFrameTime(pt::RealSeconds(kFrame));
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        ShaftManager& manager = ShaftManager::Instance();
        for (int i = 1; i < floors; ++i) manager.AddShaft();
        for (int i = 0; i < 120; ++i) engine.RunFrame();  // past the loading screen
        for (const auto& floor : manager.Shafts())
            while (static_cast<int>(floor->Chefs().size()) < cooks) floor->createChef();
        Elevetor* elevator = engine.FindObjectOfType<Elevetor>();
        while (static_cast<int>(elevator->Chefs().size()) < men) elevator->CreateDelivery();
        for (int i = 0; i < 720; ++i) engine.RunFrame();  // every new worker under way
        floorCount = manager.Shafts().size();
        menCount = elevator->Chefs().size();
    }
    // Processor seconds for `frames` frames.
    double Time(int frames) {
        const double start = CpuSeconds();
        for (int i = 0; i < frames; ++i) engine.RunFrame();
        return CpuSeconds() - start;
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
    size_t floorCount = 0, menCount = 0;
};

double TimeReference(bench::ReferenceTower& reference, int frames) {
    const double start = CpuSeconds();
    for (int i = 0; i < frames; ++i) reference.RunFrame(kFrame);
    benchmark::DoNotOptimize(reference.Wallet());
    return CpuSeconds() - start;
}

struct QuietLog {
    QuietLog() : level(pt::Log::MinimumLevel()) { pt::Log::SetMinimumLevel(pt::LogLevel::Warning); }
    ~QuietLog() { pt::Log::SetMinimumLevel(level); }
    pt::LogLevel level;
};

// One tower's frame, and the reference loop over a copy of the same tower in the same run,
// batches of the two taking turns so the machine's load falls on both alike.
void BM_TowerFrame(benchmark::State& state) {
    QuietLog quiet;
    SizedTower tower(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)));
    bench::ReferenceTower reference(tower.engine);
    double engineSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        engineSeconds += tower.Time(kFramesPerBatch);
        referenceSeconds += TimeReference(reference, kFramesPerBatch);
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerBatch;
    state.counters["us_per_frame"] = engineSeconds * 1e6 / frames;
    state.counters["reference_us"] = referenceSeconds * 1e6 / frames;
    state.counters["engine_x_reference"] = engineSeconds / referenceSeconds;
    state.counters["objects"] = static_cast<double>(reference.Objects());
    state.counters["updates"] = static_cast<double>(reference.Updaters());
    state.counters["floors"] = static_cast<double>(tower.floorCount);
    state.counters["men"] = static_cast<double>(tower.menCount);
}
// The tower stops at 16 floors. 20 men is the early tower, 200 the payback player's at hour 5 and
// 2,500 at hour 24.
BENCHMARK(BM_TowerFrame)
    ->Args({16, 1, 1})
    ->Args({16, 3, 20})
    ->Args({16, 3, 200})
    ->Args({16, 3, 2500})
    ->ArgNames({"floors", "cooks", "men"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// What one more worker costs a frame: two towers that differ only in that kind of worker, one
// after the other in each iteration (the game has one tower per process at a time), the
// difference in frame time divided by the difference in workers.
void Marginal(benchmark::State& state, int cooks[2], int men[2]) {
    QuietLog quiet;
    constexpr int kFrames = 3000;
    double seconds[2] = {0, 0};
    double extra = 0;
    for (auto _ : state) {
        size_t counts[2][2] = {};
        for (int k = 0; k < 2; ++k) {
            SizedTower tower(16, cooks[k], men[k]);
            seconds[k] += tower.Time(kFrames);
            counts[k][0] = tower.floorCount * static_cast<size_t>(cooks[k]);
            counts[k][1] = tower.menCount;
        }
        extra = cooks[0] != cooks[1] ? static_cast<double>(counts[1][0] - counts[0][0])
                                     : static_cast<double>(counts[1][1] - counts[0][1]);
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["ns_each"] = (seconds[1] - seconds[0]) * 1e9 / frames / extra;
    state.counters["small_us"] = seconds[0] * 1e6 / frames;
    state.counters["large_us"] = seconds[1] * 1e6 / frames;
    state.counters["extra_workers"] = extra;
}

// 16 floors of three cooks: 20 delivery men against 60.
void BM_MarginalPerMan(benchmark::State& state) {
    int cooks[2] = {3, 3}, men[2] = {20, 60};
    Marginal(state, cooks, men);
}
BENCHMARK(BM_MarginalPerMan)->Unit(benchmark::kMillisecond)->Iterations(5);

// 16 floors and 20 delivery men: one cook a floor against three (32 cooks more).
void BM_MarginalPerCook(benchmark::State& state) {
    int cooks[2] = {1, 3}, men[2] = {20, 20};
    Marginal(state, cooks, men);
}
BENCHMARK(BM_MarginalPerCook)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
