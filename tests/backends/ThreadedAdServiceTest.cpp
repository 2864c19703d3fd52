// The desktop's threaded ad stand-in: thousands of ads loaded, shown and watched while its thread raises the events;
// every reward reaches the game once, on the game thread, at the engine's ad phase and never inside a hook. Run under
// ThreadSanitizer by ./check (preset tsan) as well as in the ordinary suite.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "backends/sdl/ThreadedAdService.h"
#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/RunningHook.h"
#include "platform/SettingsStore.h"

namespace {

using namespace std::chrono_literals;

struct Tally {
    std::thread::id gameThread = std::this_thread::get_id();
    int loaded = 0, rewards = 0, closes = 0, showings = 0;
    int offThread = 0, insideAHook = 0, rewardsNotOnce = 0;
    void Check() {
        if (std::this_thread::get_id() != gameThread) ++offThread;
        if (pt::RunningHook::CurrentBehaviour()) ++insideAHook;
    }
};

// Plays the viewer and the game's ad manager at once, from its per-frame hook: loads every
// idle ad, shows a loaded one, and watches what shows to the end.
class Watcher final : public pt::Behaviour {
    PT_BEHAVIOUR(Watcher)
public:
    pt::ThreadedAdService* ads = nullptr;
    Tally* tally = nullptr;
    int wanted = 0;
    struct Ad {
        pt::AdId id = pt::AdId::None;
        enum class State { Idle, Loading, Loaded, Showing, Watched } state = State::Idle;
        int rewardsThisShowing = 0;
    };
    std::vector<Ad> slots;

    void OnLoad() override {
        for (int i = 0; i < 40; ++i) {
            const pt::AdId id = ads->CreateRewarded("unit", "reward");
            slots.push_back({id});
            const size_t at = slots.size() - 1;
            ads->OnLoaded(id, [this, at] {
                tally->Check();
                ++tally->loaded;
                slots[at].state = Ad::State::Loaded;
            });
            ads->OnRewardEarned(id, [this, at] {
                tally->Check();
                ++tally->rewards;
                ++slots[at].rewardsThisShowing;
            });
            ads->OnClosed(id, [this, at] {
                tally->Check();
                ++tally->closes;
                if (slots[at].rewardsThisShowing != 1) ++tally->rewardsNotOnce;
                slots[at].rewardsThisShowing = 0;
                slots[at].state = Ad::State::Idle;
            });
        }
    }
    void Update() override {
        bool showing = false;
        for (Ad& ad : slots) showing = showing || ad.state == Ad::State::Showing;
        if (showing) {
            // The viewer watches to the end; one full-screen ad at a time.
            if (ads->FinishShowing(true))
                for (Ad& ad : slots)
                    if (ad.state == Ad::State::Showing) ad.state = Ad::State::Watched;
            return;
        }
        for (Ad& ad : slots) {
            if (ad.state == Ad::State::Idle) {
                ad.state = Ad::State::Loading;
                ads->Load(ad.id);
            } else if (ad.state == Ad::State::Loaded && tally->showings < wanted && !showing && ads->IsLoaded(ad.id)) {
                ads->Show(ad.id);
                ad.state = Ad::State::Showing;
                ++tally->showings;
                showing = true;
            }
        }
    }
};

TEST(ThreadedAdServiceTest, EveryRewardOnceOnTheGameThreadAndNeverInsideAHook) {
    constexpr int kShowings = 1500;
    pt::ThreadedAdService ads(pt::AdFill::Fill, 200us);
    pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>());
    pt::SimulatedClock clock(1'700'000'000'000'000);
    pt::Engine engine(store, clock, ads, 1);
    engine.SetFrameTime(pt::RealSeconds(1.0f / 60.0f));
    Tally tally;
    pt::GameObject* o = engine.CreateObject("Ads", nullptr);
    auto watcher = std::make_unique<Watcher>();
    watcher->ads = &ads;
    watcher->tally = &tally;
    watcher->wanted = kShowings;
    o->AddBehaviour(std::move(watcher));

    const auto start = std::chrono::steady_clock::now();
    while (tally.closes < kShowings && std::chrono::steady_clock::now() - start < 120s) {
        engine.RunFrame();
        // Frames faster than the thread answers, and slower: both orders of arrival happen.
        if (tally.showings % 3 == 0) std::this_thread::sleep_for(100us);
    }
    EXPECT_EQ(tally.closes, kShowings);
    EXPECT_EQ(tally.rewards, kShowings);
    EXPECT_EQ(tally.rewardsNotOnce, 0);
    EXPECT_EQ(tally.offThread, 0);
    EXPECT_EQ(tally.insideAHook, 0);
    EXPECT_GE(tally.loaded, kShowings);
}

// Nothing arrives inside the call that caused it, and nothing before the delay.
TEST(ThreadedAdServiceTest, EventsArriveOnlyAtAPumpAfterTheDelay) {
    pt::ThreadedAdService ads(pt::AdFill::Fill, 50ms);
    int loaded = 0;
    const pt::AdId ad = ads.CreateRewarded("unit", "reward");
    ads.OnLoaded(ad, [&] { ++loaded; });
    ads.Load(ad);
    ads.Pump();
    EXPECT_EQ(loaded, 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(loaded, 0) << "delivered outside a Pump";
    ads.Pump();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ads.IsLoaded(ad));

    // A destroyed ad's events that have arrived but not been delivered are dropped.
    int closed = 0;
    ads.OnClosed(ad, [&] { ++closed; });
    ads.Show(ad);
    ASSERT_TRUE(ads.FinishShowing(false));
    std::this_thread::sleep_for(200ms);
    ads.Destroy(ad);
    ads.Pump();
    EXPECT_EQ(closed, 0);
}

}  // namespace
