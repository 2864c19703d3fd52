// A mini-game's start and its pause: an instruction card with a 3-2-1 count before play, and a pause card.
#pragma once

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

// Play starts when the count has run out, in game time, so a driver's `seconds 3` passes it;
// until then the games drop nothing and run no clock. The pause stops game time itself
// (falling pizzas, routines, clocks), so neither game needs a pause of its own; Leave returns
// to the tower, where every win is already in the wallet.
class MiniGameFlow : public pt::Behaviour {
    PT_BEHAVIOUR(MiniGameFlow)
    static constexpr float kCountdownSeconds = 3;

    pt::Ref<pt::GameObject> IntroCard;        // the one-line instruction and the count
    pt::Ref<pt::Text> CountText;              // "3", "2", "1"
    pt::Ref<pt::GameObject> PauseCard;        // Resume and Leave over a cover that takes every tap
    float CountdownLeft = kCountdownSeconds;  // seconds of game time before play starts
    bool IsPaused = false;

    // The count is over: pizzas may fall and clocks run (both stop again while paused).
    bool Started() const { return CountdownLeft <= 0; }
    bool Playing() const { return Started() && !IsPaused; }

    void Pause();
    void Resume();
    void Leave();

    void FirstFrame() override;
    void Update() override;
    // A scene left while paused (the app closed, a restart) must not leave the next one frozen.
    void OnDestroy() override;
    void Reflect(pt::Fields& f) override;

private:
    void ShowCount();
    float scaleBeforePause_ = 1;
};
