// The player's side of an ad stand-in: what it is showing, and the viewer ending a showing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pt {

// Without a real ad SDK nobody watches a full-screen ad: the drawn ad card (or the driver)
// reads what the stand-in shows and ends the showing as a viewer would. Both the headless
// stand-in and the desktop's threaded one offer this, so the card works with either.
class AdViewer {
public:
    virtual ~AdViewer() = default;

    // One (slot, state) pair for each of "banner", "interstitial", "reward", "rewardBoost",
    // "reward2X" in that order; the state is "loaded", "loading", "showing" or "none".
    virtual std::vector<std::pair<std::string, std::string>> Status() const = 0;
    // Ends the full-screen ad on screen; with `rewarded` a rewarded ad pays first. False if
    // no full-screen ad is showing.
    virtual bool FinishShowing(bool rewarded) = 0;

protected:
    AdViewer() = default;
    AdViewer(const AdViewer&) = default;
    AdViewer& operator=(const AdViewer&) = default;
};

}  // namespace pt
