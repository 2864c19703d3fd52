#include "scenes/SceneCatalog.h"

#include "platform/Engine.h"
#include "scenes/TowerScene.h"

void SceneCatalog::RegisterAll(pt::Engine& engine) {
    engine.RegisterScene(0, TowerScene::Build);
    // The mini-game scenes are empty until their games exist.
    engine.RegisterScene(1, [](pt::Engine&) {});
    engine.RegisterScene(2, [](pt::Engine&) {});
}
