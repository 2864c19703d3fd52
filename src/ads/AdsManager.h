// The advertising manager: banners, interstitials and rewarded advertisements.
#pragma once

#include "core/Singleton.h"

class AdsManager : public Singleton<AdsManager> {
    PT_BEHAVIOUR(AdsManager)
    void RequestBanner();
    void ShowInterstitial();
    void Reflect(pt::Fields& f) override {
        f.Method("RequestBanner", this, &AdsManager::RequestBanner)
            .Method("ShowInterstitial", this, &AdsManager::ShowInterstitial);
    }
};
