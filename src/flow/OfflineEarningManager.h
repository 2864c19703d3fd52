// Offline earnings: pays the time the tower was closed, once, singly or doubled by a rewarded ad.
#pragma once

#include <cstdint>

#include "core/Singleton.h"
#include "flow/LastPlayTime.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

// Made anew with every load of the tower, so every figure here starts from 0 at each start.
class OfflineEarningManager : public Singleton<OfflineEarningManager> {
    PT_BEHAVIOUR(OfflineEarningManager)
    float EarningsPerSecond = 2;  // gold per second away; the stored total replaces it at the first frame
    pt::Ref<pt::GameObject> EarningsPanel;
    pt::Ref<pt::Text> EarningsTMP;
    float TotalSecond = 0;  // whole seconds away measured at this start; 0 when nothing is due
    float TotalMini1 = 0;   // lowered at each entry into Pizza Maker; nothing reads it
    float TotalMini2 = 0;   // the same for Pizza Catcher

    float Earnings() const { return _earnings; }

    // The end of loading: measures the time away, offers its pay, starts the last-play routine.
    void StartCalcuilate();
    void CollectEarnings();
    void RequestEarnings2x();
    // The double-earnings ad's reward.
    void CollectEarnings2x();

    // Gold per second for a stored offline total: a 240th of it, at least 1.
    static float RateFor(int32_t totalOffline);
    // Whole seconds from one local wall-clock reading to a later one; 0 for none or a later `then`.
    static float SecondsAway(const LastPlayTime::Moment& then, const LastPlayTime::Moment& now);

    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;

private:
    void CalulateOffline();
    void CalculatEarnings();
    void ShowEarnings();
    void SaveLastPlayTime();
    void Collect(float times);

    float _earnings = 0;  // due until collected; a collect pays it and clears it
};
