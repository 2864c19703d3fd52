#include "simulate/SimulationAdService.h"

#include "core/GoldManager.h"

void SimulationAdService::Pump() {
    // Only a wallet that already exists: asking for one would create it in a scene without it.
    const bool had = GoldManager::HasInstance();
    const double before = had ? static_cast<double>(GoldManager::Instance().CurrentGold()) : 0;
    inner_.Pump();
    if (had && GoldManager::HasInstance())
        adGold_ += static_cast<double>(GoldManager::Instance().CurrentGold()) - before;
}
