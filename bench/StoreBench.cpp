// Benchmarks of the settings store on a real settings file: the game's save of five changed keys, and reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"

namespace {

// A fresh data directory under /tmp (a disk here, not tmpfs), removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/pt-store-bench-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A store filled the way a tower of ten floors fills it.
void FillLikeAGame(pt::SettingsStore& store) {
    store.SetFloat("Gold", 200.0f);
    store.SetString("START_FIRST_TIME", "1");
    store.SetInt("SHAFTS_COUNT", 10);
    store.SetInt("TOTAL_BOOSTING", 40);
    store.SetInt("TOTAL_OFFLINE", 120);
    store.SetString("Elevetor", "0.5_1_1_304_3_1_0_2_627");
    for (int i = 0; i < 10; ++i) {
        store.SetFloat(std::string("Deposit") + std::to_string(i), 0.0f);
        store.SetString(std::string("SHAFT") + std::to_string(i), "10_5_1_12_0_2_1_12_12");
    }
}

// A delivery: the wallet and four other keys change, then one save.
void BM_SaveFiveChangedKeys(benchmark::State& state) {
    ScratchDir dir;
    if (dir.Path().empty()) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dir.Path()));
    FillLikeAGame(store);
    if (!store.Save()) {
        state.SkipWithError("first save failed");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    float gold = 200.0f;
    int32_t offline = 120;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gold += 12.0f;
        store.SetFloat("Gold", gold);
        store.SetFloat("Deposit0", gold * 0.25f);
        store.SetFloat("Deposit1", gold * 0.5f);
        store.SetInt("TOTAL_OFFLINE", ++offline);
        store.SetString("MyGame_Earnings", std::to_string(638000000000000000LL + offline));
        if (!store.Save()) {
            state.SkipWithError("save failed");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty()) return;
    // Single saves, beside the per-iteration mean: WAL checkpoints make a rare save slow.
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SaveFiveChangedKeys)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// What every frame's display does: typed reads with defaults from a filled store.
void BM_ReadThreeKeys(benchmark::State& state) {
    ScratchDir dir;
    if (dir.Path().empty()) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dir.Path()));
    FillLikeAGame(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetFloat("Gold", 200.0f));
        benchmark::DoNotOptimize(store.GetInt("TOTAL_BOOSTING"));
        benchmark::DoNotOptimize(store.GetInt("TOTAL_OFFLINE"));
    }
}
BENCHMARK(BM_ReadThreeKeys);

}  // namespace
