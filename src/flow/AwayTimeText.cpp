#include "flow/AwayTimeText.h"

#include "core/DurationText.h"
#include "flow/OfflineEarningManager.h"

void AwayTimeText::Update() {
    if (text) text->text = "Away for " + DurationText::Words(OfflineEarningManager::Instance().TotalSecond);
}
