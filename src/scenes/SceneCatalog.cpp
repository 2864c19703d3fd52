#include "scenes/SceneCatalog.h"

#include "core/GoldManager.h"
#include "platform/Engine.h"
#include "scenes/TowerScene.h"

void SceneCatalog::RegisterAll(pt::Engine& engine) {
    engine.RegisterScene(0, TowerScene::Build);
    // The mini-game scenes hold only their wallet until their games exist: every scene that
    // may pay or spend has a wallet of its own from its load on.
    auto placeholder = [](pt::Engine& e) { e.CreateObject("GameManager")->AddComponent<GoldManager>(); };
    engine.RegisterScene(1, placeholder);
    engine.RegisterScene(2, placeholder);
}
