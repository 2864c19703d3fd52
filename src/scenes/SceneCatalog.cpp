/*
 * Ties scene numbers 0 to 2 to the functions that build them.
 */
#include "scenes/SceneCatalog.h"

#include "platform/Engine.h"
#include "scenes/CatcherScene.h"
#include "scenes/MakerScene.h"
#include "scenes/MiniGameFeedbackLayout.h"
#include "scenes/TowerScene.h"

void SceneCatalog::RegisterAll(pt::Engine& engine) {
    engine.RegisterScene(0, TowerScene::Build);
    // Each mini-game as built, then "+N" where it pays.
    engine.RegisterScene(1, [](pt::Engine& e) {
        MakerScene::Build(e);
        // Has to run second: it looks up the parentless "Pizza" built above and adds nothing
        // without it.
        MiniGameFeedbackLayout::Build(e);
    });
    engine.RegisterScene(2, [](pt::Engine& e) {
        CatcherScene::Build(e);
        // Here the payer found is the cook's PlayerMove.
        MiniGameFeedbackLayout::Build(e);
    });
}
