// The whole game in process over a memory store, a simulated clock and counted headless ads; it can be killed and
// reopened.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AdService.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessAdService.h"
#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "scenes/SceneCatalog.h"

// The headless service, counting what the game asks of it: how many banners it made and how
// many of them are still alive, which its status report cannot tell.
class CountingAds final : public pt::AdService {
public:
    explicit CountingAds(pt::AdFill fill) : inner(fill) {}

    int bannersCreated = 0;
    int initializeCalls = 0;
    std::vector<pt::AdId> liveBanners;
    pt::HeadlessAdService inner;

    // The viewer comes back from the newest banner's click-through: its closed event follows at
    // the next Pump. The stand-in has no such viewer, so this wrapper plays it.
    void ReturnFromBanner() { bannerReturns_.push_back(liveBanners.empty() ? pt::AdId::None : liveBanners.back()); }

    void Initialize(Callback done) override {
        ++initializeCalls;
        inner.Initialize(std::move(done));
    }
    pt::AdId CreateBanner(std::string unit, std::string slot) override {
        ++bannersCreated;
        const pt::AdId id = inner.CreateBanner(std::move(unit), std::move(slot));
        liveBanners.push_back(id);
        return id;
    }
    pt::AdId CreateInterstitial(std::string unit, std::string slot) override {
        const pt::AdId id = inner.CreateInterstitial(std::move(unit), slot);
        live_.emplace(id, std::move(slot));
        return id;
    }
    pt::AdId CreateRewarded(std::string unit, std::string slot) override {
        const pt::AdId id = inner.CreateRewarded(std::move(unit), slot);
        live_.emplace(id, std::move(slot));
        return id;
    }
    void Load(pt::AdId ad) override { inner.Load(ad); }
    bool IsLoaded(pt::AdId ad) const override { return inner.IsLoaded(ad); }
    void Show(pt::AdId ad) override { inner.Show(ad); }
    void Hide(pt::AdId ad) override { inner.Hide(ad); }
    pt::AdViewer* StandIn() override { return inner.StandIn(); }
    void Destroy(pt::AdId ad) override {
        std::erase(liveBanners, ad);
        live_.erase(ad);
        inner.Destroy(ad);
    }
    void OnLoaded(pt::AdId ad, Callback h) override { inner.OnLoaded(ad, std::move(h)); }
    void OnFailedToLoad(pt::AdId ad, FailureCallback h) override { inner.OnFailedToLoad(ad, std::move(h)); }
    void OnClosed(pt::AdId ad, Callback h) override {
        closedHandlers_[ad] = h;
        inner.OnClosed(ad, std::move(h));
    }
    void OnRewardEarned(pt::AdId ad, Callback h) override { inner.OnRewardEarned(ad, std::move(h)); }
    void Pump() override {
        inner.Pump();
        for (pt::AdId ad : std::exchange(bannerReturns_, {}))
            if (std::find(liveBanners.begin(), liveBanners.end(), ad) != liveBanners.end()) {
                Callback handler = closedHandlers_[ad];
                if (handler) handler();
            }
    }

    // The state `ads status` reports for one placement.
    std::string State(std::string_view slot) const {
        for (const auto& [name, state] : inner.Status())
            if (name == slot) return state;
        return "?";
    }

    // Full-screen ads of the placement not yet destroyed, in whatever state.
    size_t LiveCount(std::string_view slot) const {
        return static_cast<size_t>(
            std::count_if(live_.begin(), live_.end(), [slot](const auto& a) { return a.second == slot; }));
    }

private:
    std::map<pt::AdId, std::string> live_;
    std::map<pt::AdId, Callback> closedHandlers_;
    std::vector<pt::AdId> bannerReturns_;
};

struct FlowOptions {
    pt::StoredValues saved;
    uint64_t seed = 1;
    int64_t startUtcMicros = 1'700'000'000'000'000;  // 2023-11-14T22:13:20 UTC
    bool devKeys = false;
    pt::AdFill fill = pt::AdFill::Fill;
};

class FlowWorld {
    FlowOptions options_;  // first: the clock below starts from it

public:
    explicit FlowWorld(FlowOptions options = {}) : options_(std::move(options)), clock(options_.startUtcMicros) {
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { log.emplace_back(line); });
        Open(std::move(options_.saved));
    }
    ~FlowWorld() { pt::Log::ResetSink(); }
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;

    // Frames of 1/60 s unscaled.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Runs until `done` holds; the frames it took, or -1 after `limit` frames.
    template <class Done>
    int RunUntil(Done done, int limit = 60 * 60) {
        for (int i = 1; i <= limit; ++i) {
            engine->RunFrame();
            if (done()) return i;
        }
        return -1;
    }

    // The player closes the app normally and opens it again `awaySeconds` later.
    void Reopen(double awaySeconds = 0) {
        engine->Shutdown();
        Kill(awaySeconds);
    }
    // The app is killed: nothing more is saved, and the next start reads only what was made durable.
    void Kill(double awaySeconds = 0) {
        pt::StoredValues durable = backend->Saved();
        engine.reset();
        store.reset();
        ads.reset();
        clock.AdvanceBy(pt::RealSeconds(awaySeconds));
        Open(std::move(durable));
    }

    // The named scene object, live and active or not; null if there is none.
    pt::GameObject* Named(std::string_view name) const {
        for (pt::GameObject* o : engine->LiveObjects())
            if (o->Name() == name) return o;
        return nullptr;
    }
    template <class T>
    T* Find() const {
        return engine->FindObjectOfType<T>();
    }
    int LogCount(std::string_view part) const {
        int n = 0;
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    std::optional<std::string> SavedText(std::string_view key) const {
        auto it = backend->Saved().find(key);
        if (it == backend->Saved().end() || !it->second.TextIf()) return std::nullopt;
        return *it->second.TextIf();
    }
    std::optional<float> SavedFloat(std::string_view key) const {
        auto it = backend->Saved().find(key);
        if (it == backend->Saved().end() || !it->second.FloatIf()) return std::nullopt;
        return *it->second.FloatIf();
    }

    pt::SimulatedClock clock;
    pt::MemoryStoreBackend* backend = nullptr;
    std::unique_ptr<pt::SettingsStore> store;
    std::unique_ptr<CountingAds> ads;
    std::unique_ptr<pt::Engine> engine;
    std::vector<std::string> log;

private:
    void Open(pt::StoredValues saved) {
        auto made = std::make_unique<pt::MemoryStoreBackend>(std::move(saved));
        backend = made.get();
        store = std::make_unique<pt::SettingsStore>(std::move(made));
        ads = std::make_unique<CountingAds>(options_.fill);
        engine = std::make_unique<pt::Engine>(*store, clock, *ads, options_.seed);
        engine->SetFrameTime(pt::RealSeconds(1.0f / 60.0f));
        engine->SetDevKeys(options_.devKeys);
        SceneCatalog::RegisterAll(*engine);
        engine->LoadSceneNow(0);
    }
};
