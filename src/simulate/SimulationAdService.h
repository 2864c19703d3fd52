// The simulator's ad service: passes everything to the reopenable headless service and counts the gold that reward
// handlers pay.
#pragma once

#include "platform/AdService.h"
#include "session/ReopenableAdService.h"

// Every ad handler runs inside Pump, so the wallet's change across Pump is exactly what ads paid.
class SimulationAdService final : public pt::AdService {
public:
    explicit SimulationAdService(ReopenableAdService& inner) : inner_(inner) {}

    ReopenableAdService& Inner() { return inner_; }
    // Gold paid by ad rewards since the start.
    double AdGold() const { return adGold_; }

    void Initialize(Callback onInitialized) override { inner_.Initialize(std::move(onInitialized)); }
    pt::AdId CreateBanner(std::string unitId, std::string slot) override {
        return inner_.CreateBanner(std::move(unitId), std::move(slot));
    }
    pt::AdId CreateInterstitial(std::string unitId, std::string slot) override {
        return inner_.CreateInterstitial(std::move(unitId), std::move(slot));
    }
    pt::AdId CreateRewarded(std::string unitId, std::string slot) override {
        return inner_.CreateRewarded(std::move(unitId), std::move(slot));
    }
    void Load(pt::AdId ad) override { inner_.Load(ad); }
    bool IsLoaded(pt::AdId ad) const override { return inner_.IsLoaded(ad); }
    void Show(pt::AdId ad) override { inner_.Show(ad); }
    void Hide(pt::AdId ad) override { inner_.Hide(ad); }
    void Destroy(pt::AdId ad) override { inner_.Destroy(ad); }
    void OnLoaded(pt::AdId ad, Callback handler) override { inner_.OnLoaded(ad, std::move(handler)); }
    void OnFailedToLoad(pt::AdId ad, FailureCallback handler) override {
        inner_.OnFailedToLoad(ad, std::move(handler));
    }
    void OnClosed(pt::AdId ad, Callback handler) override { inner_.OnClosed(ad, std::move(handler)); }
    void OnRewardEarned(pt::AdId ad, Callback handler) override { inner_.OnRewardEarned(ad, std::move(handler)); }
    void Pump() override;
    pt::AdViewer* StandIn() override { return inner_.StandIn(); }

private:
    ReopenableAdService& inner_;
    double adGold_ = 0;
};
