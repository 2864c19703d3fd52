// Frame time of the desktop window's work: a game frame plus drawing it in software at 540 × 960, and the late game's
// tower drawn in software on a phone's screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/kTagManager.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "render/GameView.h"
#include "scenes/SceneCatalog.h"

namespace {

// Scene 0 as a returning player opens it, the tower's 16 floors with three cooks each, on a 540 × 960
// screen. With `wholeTower` the camera is pulled back until every floor and worker is in view
// (the most there ever is to draw); otherwise it looks at the foot of the tower as play begins.
struct Window {
    explicit Window(bool wholeTower)
        : store(std::make_unique<pt::MemoryStoreBackend>(
              pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}})),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        engine.SetScreen({540, 960}, {0, 0, 540, 960});
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
        ShaftManager& manager = ShaftManager::Instance();
        for (int i = 1; i < 16; ++i) manager.AddShaft();
        for (const auto& floor : manager.Shafts())
            for (int c = 1; c < 3; ++c) floor->createChef();
        for (int i = 0; i < 120; ++i) engine.RunFrame();
        if (wholeTower) {
            pt::Camera& cam = *engine.MainCamera();
            const float top = manager.Shafts().back()->Object().Position().y + 2.0f;
            const float bottom = -5.0f;
            cam.orthographicSize = (top - bottom) / 2;
            cam.Object().SetPosition({0, (top + bottom) / 2, -10});
        }
        // Warm the resampled pictures as the window's first frames do.
        for (int i = 0; i < 10; ++i) Frame();
    }
    void Frame() {
        engine.RunFrame();
        view.Render(engine);
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
    pt::GameView view;
};

// FNV-1a over a frame's pixels: two drawings of one frame agree pixel for pixel when these do.
uint64_t FrameHash(const pt::Bitmap& frame) {
    uint64_t h = 1469598103934665603ull;
    for (pt::Pixel p : frame.Pixels()) h = (h ^ p) * 1099511628211ull;
    return h;
}

// With PT_DRAW_FRAMES=FILE, BM_DrawLateTower writes each timed frame's hash to FILE, one a line,
// and the last frame's RGBA bytes to FILE.rgba, so two builds' drawings can be compared
// pixel for pixel (bench/compare-frames.py).
void WriteFrames(const std::vector<uint64_t>& hashes, const pt::Bitmap& last) {
    const char* path = std::getenv("PT_DRAW_FRAMES");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "w")) {
        for (uint64_t h : hashes) std::fprintf(f, "%016llx\n", static_cast<unsigned long long>(h));
        std::fclose(f);
    }
    if (FILE* f = std::fopen((std::string(path) + ".rgba").c_str(), "wb")) {
        std::fprintf(f, "%d %d\n", last.Width(), last.Height());
        std::fwrite(last.Pixels().data(), sizeof(pt::Pixel), last.Pixels().size(), f);
        std::fclose(f);
    }
}

double Percentile(std::vector<double> ms, double q) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
}

void BM_WindowFrame(benchmark::State& state) {
    Window w(state.range(0) != 0);
    std::vector<double> total, update, draw;
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        w.engine.RunFrame();
        update.push_back(since(start));
        const auto drawn = Clock::now();
        w.view.Render(w.engine);
        draw.push_back(since(drawn));
        total.push_back(since(start));
    }
    state.counters["p50_ms"] = Percentile(total, 0.5);
    state.counters["p99_ms"] = Percentile(total, 0.99);
    state.counters["max_ms"] = Percentile(total, 1.0);
    state.counters["update_p50_ms"] = Percentile(update, 0.5);
    state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
    state.counters["draw_commands"] = static_cast<double>(w.view.LastDrawList().Size());
}
// Arg 1: the whole tower in view; 0: the view at the start of play.
BENCHMARK(BM_WindowFrame)->Arg(1)->Arg(0)->Iterations(2000)->Unit(benchmark::kMillisecond);

// The payback player's tower at hour 24 (16 floors of three cooks, 2,500 delivery men) as a
// returning player sees it on a phone: 390 × 844 at a device scale of 2, the view at the foot
// of the tower where the men walk. Only the drawing is timed, in this thread's processor time.
void BM_DrawLateTower(benchmark::State& state) {
    pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>(
        pt::StoredValues{{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}}));
    pt::SimulatedClock clock(1'700'000'000'000'000);
    pt::HeadlessAdService ads;
    pt::Engine engine(store, clock, ads, 1);
    engine.SetScreen({780, 1688}, {0, 0, 780, 1688});
    SceneCatalog::RegisterAll(engine);
    engine.LoadSceneNow(0);
    ShaftManager& manager = ShaftManager::Instance();
    for (int i = 1; i < 16; ++i) manager.AddShaft();
    for (int i = 0; i < 120; ++i) engine.RunFrame();
    for (const auto& floor : manager.Shafts())
        while (floor->Chefs().size() < 3) floor->createChef();
    Elevetor* elevator = engine.FindObjectOfType<Elevetor>();
    // Hired all at once, the men walk in step; hired a frame apart, as a long game hires them
    // over hours, they spread along the way and few pictures lie exactly on one another.
    const bool spread = state.range(1) != 0;
    while (static_cast<int>(elevator->Chefs().size()) < state.range(0)) {
        elevator->CreateDelivery();
        if (spread) engine.RunFrame();
    }
    for (int i = 0; i < 720; ++i) engine.RunFrame();  // every new man under way
    pt::GameView view;
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame();
        view.Render(engine);
    }
    double seconds = 0;
    const bool keepHashes = std::getenv("PT_DRAW_FRAMES") != nullptr;
    std::vector<uint64_t> hashes;
    pt::Bitmap last;
    for (auto _ : state) {
        engine.RunFrame();
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        const pt::Bitmap& frame = view.Render(engine);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        seconds += static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9;
        if (keepHashes) hashes.push_back(FrameHash(frame)), last = frame;
    }
    WriteFrames(hashes, last);
    state.counters["draw_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["men"] = static_cast<double>(elevator->Chefs().size());
    state.counters["draw_commands"] = static_cast<double>(view.LastDrawList().Size());
}
BENCHMARK(BM_DrawLateTower)
    ->ArgNames({"men", "spread"})
    ->Args({2500, 0})
    ->Args({2500, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
