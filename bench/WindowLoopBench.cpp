// The desktop window's whole frame as the player gets it: events, the game's frame, drawing by
// SDL's renderer and presenting, timed by the window loop itself. Needs a display (run it
// under xvfb-run); without one it reports an error instead of figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/sdl/SdlBackend.h"
#include "backends/sdl/WindowOptions.h"
#include "core/kTagManager.h"
#include "platform/Camera.h"
#include "platform/StoredValue.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "session/GameSession.h"

namespace {

constexpr int kSettleFrames = 180;  // floors bought, cooks walking, pictures first drawn
constexpr int kTimedFrames = 1200;  // 20 s at the loop's 60 frames a second

double Percentile(std::vector<double> ms, double q) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
}

// Arg 1: the whole tower in view; 0: the view as play begins. A returning player's tower with
// as many floors as it takes (up to thirty) and three cooks on each, in a 540 × 960 window.
void BM_WindowLoopFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const bool wholeTower = state.range(0) != 0;
    std::vector<double> timed;
    size_t floors = 0;
    for (auto _ : state) {
        GameSession::Options o;
        o.memoryValues = {{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")}};
        o.seed = 1;
        const std::unique_ptr<GameSession> session = GameSession::Open(std::move(o));
        pt::Engine& engine = session->Engine();
        int frame = 0;
        pt::WindowOptions window;
        window.sound = false;
        window.maxFrames = kSettleFrames + kTimedFrames;
        window.onFrameDone = [&](double seconds) {
            ++frame;
            if (frame == 2) {
                ShaftManager& manager = ShaftManager::Instance();
                for (int i = 1; i < 30; ++i) manager.AddShaft();
                for (const auto& floor : manager.Shafts())
                    for (int c = 1; c < 3; ++c) floor->createChef();
            } else if (frame == 120) {
                const auto& shafts = ShaftManager::Instance().Shafts();
                floors = shafts.size();
                if (!wholeTower) return;
                pt::Camera& cam = *engine.MainCamera();
                const float top = shafts.back()->Object().Position().y + 2.0f, bottom = -5.0f;
                cam.orthographicSize = (top - bottom) / 2;
                cam.Object().SetPosition({0, (top + bottom) / 2, -10});
            } else if (frame > kSettleFrames) {
                timed.push_back(seconds * 1000.0);
            }
        };
        if (pt::SdlBackend::Run(engine, window) != 0) {
            state.SkipWithError("the window did not open");
            return;
        }
        session->Finish();
    }
    state.counters["floors"] = static_cast<double>(floors);
    state.counters["p50_ms"] = Percentile(timed, 0.5);
    state.counters["p99_ms"] = Percentile(timed, 0.99);
    state.counters["max_ms"] = Percentile(timed, 1.0);
    state.counters["frames"] = static_cast<double>(timed.size());
}
BENCHMARK(BM_WindowLoopFrame)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
