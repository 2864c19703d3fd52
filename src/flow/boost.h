// The speed boost: the whole game at 2.5 times speed for a while, the reward of the boost ad.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Seconds.h"

// Not a single-instance manager: the ad manager finds the live one by type. It belongs to the
// tower scene, so leaving the tower ends a boost under way.
class boost : public pt::Behaviour {
    PT_BEHAVIOUR(boost)
    static constexpr float kTimeScale = 2.5f;
    // The longest a boost lasts, in game seconds (1 h 36 min of the player's time at 2.5x): a
    // grown tower's total would otherwise buy days of boost with one ad.
    static constexpr float kLongestSeconds = 4 * 3600;

    // The boost control: asks for the boost ad unless a boost runs.
    void Boost();
    // The boost ad's reward: starts a boost unless one runs (a boost is never stacked or lengthened).
    void boosting();
    bool IsBoosting() const { return isboost; }
    // Game seconds the running boost has still to go; 0 when none runs.
    float SecondsLeft() const;
    // Game seconds a boost started now lasts: 8, or a quarter of the stored total from 36 up,
    // never more than kLongestSeconds. The total itself keeps growing.
    static float Duration(int32_t totalBoosting);

    // Ending with its object must not leave the whole game running fast.
    void OnDestroy() override;
    void Reflect(pt::Fields& f) override;

private:
    pt::Routine IEBoost();
    void End();

    bool isboost = false;
    pt::GameSeconds endsAt_;  // when the running boost ends
};
