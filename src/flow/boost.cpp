#include "flow/boost.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "core/kTagManager.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

void boost::Reflect(pt::Fields& f) {
    f.ReadOnly("isboost", [this] { return isboost; })
        .Method("Boost", this, &boost::Boost)
        .Method("boosting", this, &boost::boosting);
}

float boost::Duration(int32_t totalBoosting) {
    if (totalBoosting < 36) return 8;
    // NOLINTNEXTLINE(bugprone-integer-division): whole seconds, as the stored totals are
    return std::min(static_cast<float>(totalBoosting / 4), kLongestSeconds);
}

void boost::Boost() {
    if (isboost) return;
    if (AdsManager* ads = GetEngine().FindObjectOfType<AdsManager>()) ads->ShowBoost();
}

void boost::boosting() {
    if (isboost) return;
    StartRoutine(IEBoost());
    isboost = true;
}

pt::Routine boost::IEBoost() {
    pt::Engine& engine = GetEngine();
    engine.SetTimeScale(kTimeScale);
    // Read once: floors bought during the boost count from the next one.
    const float seconds = Duration(engine.Store().GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0));
    endsAt_ = engine.GameTime() + pt::GameSeconds(seconds);
    co_await pt::Wait(pt::GameSeconds(seconds));
    End();
}

float boost::SecondsLeft() const {
    if (!isboost) return 0;
    return static_cast<float>(std::max(0.0, (endsAt_ - GetEngine().GameTime()).count()));
}

void boost::End() {
    GetEngine().SetTimeScale(1);
    isboost = false;
}

void boost::OnDestroy() {
    // The routine dies with this object before its last step could put the scale back.
    if (isboost) End();
}
