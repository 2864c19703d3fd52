// The headless ad service behind a handle the engine keeps, so a restart can start the ads afresh.
#pragma once

#include <memory>
#include <string>

#include "platform/AdService.h"
#include "platform/HeadlessAdService.h"

// The engine holds its ad service by reference for its whole life, but a player who closes
// and reopens the app gets a fresh ad SDK: no ad loaded or showing, and none of the closed
// scene's handlers left to call into behaviours that are gone. Reopen() gives that.
class ReopenableAdService final : public pt::AdService {
public:
    explicit ReopenableAdService(pt::AdFill fill);

    // Drops every ad and pending event of the old service.
    void Reopen();
    pt::HeadlessAdService& Current() { return *current_; }

    void Initialize(Callback onInitialized) override;
    pt::AdId CreateBanner(std::string unitId, std::string slot) override;
    pt::AdId CreateInterstitial(std::string unitId, std::string slot) override;
    pt::AdId CreateRewarded(std::string unitId, std::string slot) override;
    void Load(pt::AdId ad) override;
    bool IsLoaded(pt::AdId ad) const override;
    void Show(pt::AdId ad) override;
    void Hide(pt::AdId ad) override;
    void Destroy(pt::AdId ad) override;
    void OnLoaded(pt::AdId ad, Callback handler) override;
    void OnFailedToLoad(pt::AdId ad, FailureCallback handler) override;
    void OnClosed(pt::AdId ad, Callback handler) override;
    void OnRewardEarned(pt::AdId ad, Callback handler) override;
    void Pump() override;
    pt::HeadlessAdService* StandIn() override { return current_.get(); }

private:
    pt::AdFill fill_;
    std::unique_ptr<pt::HeadlessAdService> current_;
};
