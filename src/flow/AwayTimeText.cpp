/*
 * Writes the measured time away into the text, again only when the seconds or the text component
 * change.
 */
#include "flow/AwayTimeText.h"

#include <bit>

#include "core/DurationText.h"
#include "flow/OfflineEarningManager.h"

void AwayTimeText::Update() {
    if (!text) return;
    const float seconds = OfflineEarningManager::Instance().TotalSecond;
    // Compared as bits because NaN never equals itself and would be formatted every frame.
    const uint32_t bits = std::bit_cast<uint32_t>(seconds);
    if (shown_ && bits == shownBits_ && shownText_.Get() == text.Get()) return;
    text->text = "Away for " + DurationText::Words(seconds);
    shown_ = true;
    shownBits_ = bits;
    shownText_ = text;
}
