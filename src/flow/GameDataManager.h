// The game-start manager: the two game flags (first run guided, game started).
#pragma once

#include "core/Singleton.h"

class GameDataManager : public Singleton<GameDataManager> {
    PT_BEHAVIOUR(GameDataManager)
    bool GameFirstTime = false;  // a first run is being guided: cooks wait for a tap
    bool GameIsStarted = false;  // the loading screen has closed: the elevator may move

    // Not registered on load on purpose: the first lookup finds it by searching the scene.
    void OnLoad() override;
    void Reflect(pt::Fields& f) override {
        f.Code("GameFirstTime", GameFirstTime).Code("GameIsStarted", GameIsStarted);
    }

private:
    pt::Routine IELoading();
};
