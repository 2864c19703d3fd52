#include "flow/AwayTimeText.h"

#include <bit>

#include "core/DurationText.h"
#include "flow/OfflineEarningManager.h"
#include "platform/Reflection.h"

void AwayTimeText::Update() {
    if (!text) return;
    const float seconds = OfflineEarningManager::Instance().TotalSecond;
    const uint32_t bits = std::bit_cast<uint32_t>(seconds);
    // A text written by the driver or the inspector is written again from its figure.
    if (shown_ && bits == shownBits_ && shownText_.Get() == text.Get() && shownWrites_ == pt::FieldWrites::Count())
        return;
    text->text = "Away for " + DurationText::Words(seconds);
    shown_ = true;
    shownWrites_ = pt::FieldWrites::Count();
    shownBits_ = bits;
    shownText_ = text;
}
