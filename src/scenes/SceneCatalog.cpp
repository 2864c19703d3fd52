#include "scenes/SceneCatalog.h"

#include "platform/Engine.h"
#include "scenes/CatcherScene.h"
#include "scenes/MakerScene.h"
#include "scenes/TowerScene.h"

void SceneCatalog::RegisterAll(pt::Engine& engine) {
    engine.RegisterScene(0, TowerScene::Build);
    engine.RegisterScene(1, MakerScene::Build);
    engine.RegisterScene(2, CatcherScene::Build);
}
