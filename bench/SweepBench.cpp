// A balance sweep against one of its runs: eight configurations of two simulated hours on the machine's cores take at
// most three times one configuration's wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Wall seconds of one shell command (its output dropped); negative when it failed.
double Seconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? s : -1;
}

// Each iteration times one configuration alone (the slowest of the eight, played on its own),
// then the sweep of all eight; the ratio is the goal's figure.
void BM_SweepOfEightAgainstOneConfiguration(benchmark::State& state) {
    const std::string program = PT_BINARY;
    const std::string values = "ShaftManager.newShaftCostMultiplayer=6,8,10,12";
    // 0: one worker per core (the default), else that many.
    const std::string jobs = state.range(0) > 0 ? " --jobs " + std::to_string(state.range(0)) : "";
    double single = 0, sweep = 0;
    for (auto _ : state) {
        double slowest = 0;
        for (const char* strategy : {"payback", "cheapest"})
            for (const char* step : {"6", "8", "10", "12"})
                slowest = std::max(slowest, Seconds(program + " simulate --hours 2 --strategy " + strategy +
                                                    " --set ShaftManager.newShaftCostMultiplayer=" + step));
        const double all = Seconds(program + " sweep --hours 2 --strategies payback,cheapest --set " + values + jobs);
        if (slowest <= 0 || all <= 0) {
            state.SkipWithError("a run failed");
            return;
        }
        single += slowest;
        sweep += all;
        state.SetIterationTime(all);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["one_configuration_s"] = single / n;
    state.counters["sweep_of_8_s"] = sweep / n;
    state.counters["ratio"] = sweep / single;  // goal: at most 3
    state.counters["workers"] =
        static_cast<double>(state.range(0) > 0 ? state.range(0) : sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_SweepOfEightAgainstOneConfiguration)
    ->Arg(4)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
