// The game-start manager reduced to its two flags, for small worlds without the tower's start.
#pragma once

#include "flow/GameDataManager.h"

// Cooks and the elevator read the flags through GameDataManager's lookup; this holds them and
// does nothing else: no loading screen, no rebuild of floors, no first-run guide.
class GameFlags : public GameDataManager {
    PT_BEHAVIOUR(GameFlags)
    void OnLoad() override { Singleton<GameDataManager>::OnLoad(); }
    void Update() override {}
};
