#include "scenes/TowerFlowLayout.h"

#include "platform/Engine.h"

void TowerFlowLayout::Build(pt::Engine&, const TowerObjects&) {}
