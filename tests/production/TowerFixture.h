// Runs the tower scene in process on a memory store, a simulated clock and the headless ads.
#pragma once

#include <cstdint>

#include "common/HeadlessGame.h"

class TowerFixture : public HeadlessGame {
public:
    explicit TowerFixture(uint64_t seed = 1) : HeadlessGame(Setup{{}, seed, true}) {}
};
