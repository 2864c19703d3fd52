#include "flow/OfflineEarningManager.h"

#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/GameDataManager.h"
#include "flow/OwedEarnings.h"
#include "flow/Sounds.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

void OfflineEarningManager::Reflect(pt::Fields& f) {
    f.Scene("EarningsPerSecond", EarningsPerSecond)
        .Scene("EarningsPanel", EarningsPanel)
        .Scene("EarningsTMP", EarningsTMP)
        .Code("TotalSecond", TotalSecond)
        .Code("TotalMini1", TotalMini1)
        .Code("TotalMini2", TotalMini2)
        .Code("_earnings", _earnings)
        .Method("StartCalcuilate", this, &OfflineEarningManager::StartCalcuilate)
        .Method("CollectEarnings", this, &OfflineEarningManager::CollectEarnings)
        .Method("RequestEarnings2x", this, &OfflineEarningManager::RequestEarnings2x)
        .Method("CollectEarnings2x", this, &OfflineEarningManager::CollectEarnings2x);
}

float OfflineEarningManager::RateFor(int32_t totalOffline) {
    const int32_t perSecond = totalOffline / 240;
    // Below 1 only for a damaged negative total, which must not take gold away.
    return perSecond < 1 ? 1.0f : static_cast<float>(perSecond);
}

float OfflineEarningManager::SecondsAway(const LastPlayTime::Moment& then, const LastPlayTime::Moment& now) {
    // The difference of two UTC instants: a change of the local clocks in between (daylight
    // saving, a new time zone) neither pays an hour twice nor takes one away.
    const double seconds =
        static_cast<double>(now.utcTicks - then.utcTicks) / static_cast<double>(LastPlayTime::kTicksPerSecond);
    const float whole = std::floor(static_cast<float>(seconds));
    return whole > 0 ? whole : 0.0f;
}

void OfflineEarningManager::FirstFrame() {
    // Read once per load: a total raised while the tower runs counts from the next start.
    EarningsPerSecond = RateFor(GetEngine().Store().GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24));
}

void OfflineEarningManager::StartCalcuilate() {
    CalulateOffline();
    CalculatEarnings();
    ShowEarnings();
    SaveLastPlayTime();
}

void OfflineEarningManager::CalulateOffline() {
    counted_ = true;
    owedAtStart_ = OwedEarnings::Read(GetEngine().Store());
    float seconds = 0;
    if (StoredTimeAway(seconds)) TotalSecond = seconds;
}

bool OfflineEarningManager::StoredTimeAway(float& seconds) {
    pt::Engine& engine = GetEngine();
    const std::string text = engine.Store().GetString(kTagManager::OFFLUNE_TIME_KEY);
    if (text.empty()) return false;
    std::string why;
    const auto then = LastPlayTime::Parse(text, &why);
    if (!then) {
        // Damaged outside input: no time away, and the routine writes a good value 5 s later.
        const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
        pt::Log::Warn("flow", std::string(kTagManager::OFFLUNE_TIME_KEY) + " \"" + shown +
                                  "\" is not a last-play time (" + why + "); counting no time away");
        return false;
    }
    seconds = SecondsAway(*then, LastPlayTime::FromUtcMicros(engine.GetClock().NowUtcMicros()));
    return true;
}

void OfflineEarningManager::OnAppPause() {
    // Before the end of loading the stored moment is still the last session's, which this
    // start pays when loading ends, the time in the background included.
    if (counted_) GameDataManager::Instance().WriteLastPlayTime();
}

void OfflineEarningManager::OnAppResume() {
    float seconds = 0;
    if (!counted_ || !StoredTimeAway(seconds) || !(seconds > kResumeSeconds)) return;
    // As at a start: the rate of the offline total as it stands now, the panel, the same two
    // ways to collect. What is still uncollected stays due: the two stretches of time do not
    // overlap (the pause wrote the moment this one starts from).
    EarningsPerSecond = RateFor(GetEngine().Store().GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24));
    TotalSecond += seconds;
    _earnings += static_cast<GoldAmount>(seconds) * EarningsPerSecond;
    if (!EarningsPanel->ActiveSelf() && seconds < kPanelSeconds) {
        PayAtOnce();  // writes the moment of the return itself
        return;
    }
    EarningsPanel->SetActive(true);
    EarningsTMP->text = Currency::ToFCurrency(_earnings);
    // From now on the stored moment is the return: a kill before the routine's next write must
    // not pay this time away again at the next start (the engine saves after this hook).
    KeepOwed();
}

void OfflineEarningManager::CalculatEarnings() {
    // What an earlier start offered and nobody collected is still owed: the offer is the sum.
    if (TotalSecond > 0) {
        _earnings = owedAtStart_ + static_cast<GoldAmount>(TotalSecond) * EarningsPerSecond;
        // The time away is counted into the owed amount now, so the stored moment moves on
        // with it: a kill before the routine's first write must not count it again.
        KeepOwed();
    } else if (owedAtStart_ > 0) {
        _earnings = owedAtStart_;
    }
}

void OfflineEarningManager::ShowEarnings() {
    if (!(_earnings > 0)) return;
    // A short time away, with nothing owed from before, is paid at once.
    if (!(owedAtStart_ > 0) && TotalSecond < kPanelSeconds) {
        PayAtOnce();
        return;
    }
    EarningsPanel->SetActive(true);
    EarningsTMP->text = Currency::ToFCurrency(_earnings);
}

void OfflineEarningManager::KeepOwed() {
    // Only beside a moment that was written: the owed amount counts the time away up to it.
    if (GameDataManager::Instance().WriteLastPlayTime()) OwedEarnings::Write(GetEngine().Store(), _earnings);
}

void OfflineEarningManager::SaveLastPlayTime() { GameDataManager::Instance().SaveLastPlayTime(); }

void OfflineEarningManager::PayAtOnce() {
    const GoldAmount due = _earnings;
    Collect(1);
    if (due > 0) paidAtOnce_ += static_cast<double>(due);
}

void OfflineEarningManager::CollectEarnings() { Collect(1); }

void OfflineEarningManager::CollectEarnings2x() { Collect(2); }

void OfflineEarningManager::RequestEarnings2x() { AdsManager::Instance().Showreward2X(); }

void OfflineEarningManager::Collect(float times) {
    // A second collect (a double tap, or the doubled reward after a single collect) finds
    // nothing due: each time away is paid once.
    if (!(_earnings > 0)) {
        if (EarningsPanel) EarningsPanel->SetActive(false);
        return;
    }
    const GoldAmount amount = _earnings * times;
    _earnings = 0;
    // The time away is paid up to now: the moment, and nothing left owed, are written before the
    // wallet's save, which makes all three durable together. A kill between two saves would
    // otherwise pay the same time away again, and a missing moment would lose the whole next absence.
    KeepOwed();
    GoldManager::Instance().AddGold(amount);
    TotalSecond = 0;
    EarningsPanel->SetActive(false);
    Sounds::Instance().PlayOfflineMoneyClim();
}
