// Offline earnings: pays the time the tower was closed, once, singly or doubled by a rewarded ad, and keeps it owed
// until then.
#pragma once

#include <cstdint>

#include "core/GoldAmount.h"
#include "core/Singleton.h"
#include "flow/LastPlayTime.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

// Made anew with every load of the tower, so every figure here starts from 0 at each start;
// what an earlier start offered and nobody collected comes back from the store (OwedEarnings).
class OfflineEarningManager : public Singleton<OfflineEarningManager> {
    PT_BEHAVIOUR(OfflineEarningManager)
    float EarningsPerSecond = 2;  // gold per second away; the stored total replaces it at the first frame
    pt::Ref<pt::GameObject> EarningsPanel;
    pt::Ref<pt::Text> EarningsTMP;
    float TotalSecond = 0;  // whole seconds away measured at this start; 0 when nothing is due
    float TotalMini1 = 0;   // lowered at each entry into Pizza Maker; nothing reads it
    float TotalMini2 = 0;   // the same for Pizza Catcher

    GoldAmount Earnings() const { return _earnings; }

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

    // A time in the background longer than this is offered as a time away on return; a glance
    // at another app is not.
    static constexpr float kResumeSeconds = 5;
    // A time away shorter than this (a reload, a quick trip) is paid at once, seen as the
    // wallet's "+N", without a panel to close; from this on the panel offers it, and the ad.
    static constexpr float kPanelSeconds = 60;
    // All the gold paid at once that way since the program started, for books that count
    // what the wallet gains by its source (a reader takes the difference between two looks).
    static double PaidAtOnce() { return paidAtOnce_; }

    void FirstFrame() override;
    // In the background the tower runs no frames: the moment it left is written (and saved by
    // the engine), and on return the time since is offered as at a start.
    void OnAppPause() override;
    void OnAppResume() override;
    void Reflect(pt::Fields& f) override;

private:
    // Whole seconds since the stored last-play time; false when none (or a damaged one) is stored.
    bool StoredTimeAway(float& seconds);
    void CalulateOffline();
    void CalculatEarnings();
    void ShowEarnings();
    void SaveLastPlayTime();
    void Collect(float times);
    void PayAtOnce();

    static inline double paidAtOnce_ = 0;
    // Writes the last-play time (now) and, beside it, what is owed: the two go together.
    void KeepOwed();

    GoldAmount _earnings = 0;     // due until collected; a collect pays it and clears it
    GoldAmount owedAtStart_ = 0;  // what the store held as owed when this start counted its time away
    bool counted_ = false;        // this start's time away has been measured: the stored moment is this session's
};
