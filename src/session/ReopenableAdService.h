// The ad service behind a handle the engine keeps, so a restart can start the ads afresh.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/AdService.h"
#include "platform/HeadlessAdService.h"

// The engine holds its ad service by reference for its whole life, but a player who closes
// and reopens the app gets a fresh ad SDK: no ad loaded or showing, and none of the closed
// scene's handlers left to call into behaviours that are gone. Reopen() gives that.
class ReopenableAdService final : public pt::AdService {
public:
    // Makes the service for each opening; by default the headless stand-in with `fill`.
    using Factory = std::function<std::unique_ptr<pt::AdService>(pt::AdFill)>;
    explicit ReopenableAdService(pt::AdFill fill, Factory make = {});

    // Drops every ad and pending event of the old service.
    void Reopen();
    // The headless stand-in the driver and the simulator play the viewer of. Only when no
    // factory was given: a service of another kind is reached through StandIn().
    pt::HeadlessAdService& Current() { return *headless_; }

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
    pt::AdViewer* StandIn() override { return current_->StandIn(); }

private:
    void Make();

    pt::AdFill fill_;
    Factory make_;
    std::unique_ptr<pt::AdService> current_;
    pt::HeadlessAdService* headless_ = nullptr;  // current_, when it is the headless stand-in
};
