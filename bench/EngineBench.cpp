// Cost of the frame loop's hot paths: per-frame hooks of many behaviours and resuming waiting routines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/Routine.h"
#include "platform/SettingsStore.h"

namespace {

// Does nothing in its per-frame hook: what is left is the loop's own cost per call.
class Idle : public pt::Behaviour {
    PT_BEHAVIOUR(Idle)
    void Update() override {}
};

// The idle shape of most of the game's routines: wake every frame, check, sleep.
class Waiter : public pt::Behaviour {
    PT_BEHAVIOUR(Waiter)
    pt::Routine EveryFrame() {
        for (;;) co_await pt::WaitFrame();
    }
};

// An engine on a memory store, a simulated clock and the headless ads, as the tests run it.
struct World {
    World()
        : store(std::make_unique<pt::MemoryStoreBackend>()),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {}
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
};

// The frame with nothing in it: the fixed cost the two benchmarks below spread over their calls.
void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

// One frame of N live objects, each with one behaviour whose per-frame hook is empty.
// "per_hook" is the whole frame's time divided by N.
void BM_FrameOfIdleBehaviours(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) w.engine.CreateObject("Idle")->AddComponent<Idle>();
    w.engine.RunFrame();  // first frames out of the way
    for (auto _ : state) w.engine.RunFrame();
    state.counters["per_hook"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfIdleBehaviours)->Arg(1000)->Arg(10000);

// N routines, all on one behaviour so the per-frame phase adds one hook, each waiting one
// frame at a time. "per_resume" is the whole frame's time divided by N.
void BM_FrameOfWaitingRoutines(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    World w;
    auto* owner = w.engine.CreateObject("Waiter")->AddComponent<Waiter>();
    for (int i = 0; i < n; ++i) owner->StartRoutine(owner->EveryFrame());
    w.engine.RunFrame();
    for (auto _ : state) w.engine.RunFrame();
    if (w.engine.RoutineCount() != static_cast<size_t>(n)) state.SkipWithError("routines were lost");
    state.counters["per_resume"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfWaitingRoutines)->Arg(1000)->Arg(10000);

}  // namespace
