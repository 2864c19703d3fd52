#include "ads/AdsManager.h"

#include "platform/Log.h"

void AdsManager::RequestBanner() { pt::Log::Info("ads", "banner requested"); }

void AdsManager::ShowInterstitial() { pt::Log::Info("ads", "interstitial requested"); }
