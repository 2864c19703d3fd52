#include "scenes/TowerUpgradeLayout.h"

#include "platform/Engine.h"

void TowerUpgradeLayout::Build(pt::Engine&, const TowerObjects&) {}
