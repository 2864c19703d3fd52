// Cost of one contact step with a field of moving bodies, against testing every pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/ContactSolver.h"

namespace {

using pt::BodyKind;
using pt::ContactProxy;
using pt::ContactSolver;

// A level-sized field (60 x 30 world units) of bodies 0.25 to 1.5 units across, a third of them
// trigger areas, drifting with fixed velocities and bouncing off the field's edges. Placement
// comes from a fixed LCG so every run measures the same scene.
class Field {
public:
    explicit Field(std::size_t count) {
        std::uint32_t state = 2024;
        const auto unit = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / 16777216.0f;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const pt::Vec2 centre{unit() * kWidth, unit() * kHeight};
            const bool circle = i % 4 == 3;
            ContactProxy proxy;
            proxy.id = static_cast<std::uint32_t>(i + 1);
            proxy.isTrigger = i % 3 == 0;
            proxy.body = i % 5 == 0 ? BodyKind::Kinematic : BodyKind::Dynamic;
            if (circle) {
                proxy.shape = pt::Circle{centre, 0.125f + unit() * 0.625f};
            } else {
                proxy.shape = pt::Box{centre, {0.125f + unit() * 0.625f, 0.125f + unit() * 0.625f}};
            }
            proxies_.push_back(proxy);
            velocities_.push_back({(unit() - 0.5f) * 0.2f, (unit() - 0.5f) * 0.2f});
        }
    }

    void Move() {
        for (std::size_t i = 0; i < proxies_.size(); ++i) {
            pt::Vec2& c = CentreOf(proxies_[i]);
            pt::Vec2& v = velocities_[i];
            c.x += v.x;
            c.y += v.y;
            if (c.x < 0 || c.x > kWidth) v.x = -v.x;
            if (c.y < 0 || c.y > kHeight) v.y = -v.y;
        }
    }

    const std::vector<ContactProxy>& Proxies() const { return proxies_; }

private:
    static constexpr float kWidth = 60;
    static constexpr float kHeight = 30;

    static pt::Vec2& CentreOf(ContactProxy& proxy) {
        if (auto* box = std::get_if<pt::Box>(&proxy.shape)) return box->centre;
        return std::get_if<pt::Circle>(&proxy.shape)->centre;
    }

    std::vector<ContactProxy> proxies_;
    std::vector<pt::Vec2> velocities_;
};

void BM_ContactStep(benchmark::State& state) {
    Field field(static_cast<std::size_t>(state.range(0)));
    ContactSolver solver;
    std::size_t began = 0;
    for (auto _ : state) {
        field.Move();
        const auto events = solver.Step(field.Proxies());
        began += events.size();
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["began/step"] = benchmark::Counter(static_cast<double>(began), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContactStep)->Arg(200)->Arg(1000);

// The same scene tested pair by pair, to show what the sweep saves. Only the shape tests are
// counted here, no bookkeeping, so it flatters the brute-force side.
void BM_AllPairsOverlapOnly(benchmark::State& state) {
    Field field(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        field.Move();
        const auto& proxies = field.Proxies();
        std::size_t overlapping = 0;
        for (std::size_t i = 0; i < proxies.size(); ++i) {
            for (std::size_t j = i + 1; j < proxies.size(); ++j) {
                overlapping += ContactSolver::Overlap(proxies[i].shape, proxies[j].shape);
            }
        }
        benchmark::DoNotOptimize(overlapping);
    }
}
BENCHMARK(BM_AllPairsOverlapOnly)->Arg(200)->Arg(1000);

}  // namespace
