// Manager lookup: which instance wins, and what a lookup finds once its scene is gone.
#include <gtest/gtest.h>

#include "core/GoldManager.h"
#include "core/Singleton.h"
#include "core/StoreWorld.h"
#include "platform/GameObject.h"

namespace {

// A manager whose own on-load hook leaves the base's registration out.
class Unregistered : public Singleton<Unregistered> {
    // The empty hook replaces the base's, so Instance() has no registered manager to return and
    // must search the live ones.
    PT_BEHAVIOUR(Unregistered)
    void OnLoad() override {}
};

TEST(Singleton, OfTwoManagersTheOneLoadedLastIsTheInstance) {
    StoreWorld w;
    GoldManager *first = nullptr, *second = nullptr;
    w.Load([&](pt::Engine& e) {
        first = e.CreateObject("A")->AddComponent<GoldManager>();
        second = e.CreateObject("B")->AddComponent<GoldManager>();
    });
    EXPECT_EQ(&GoldManager::Instance(), second);
    EXPECT_NE(&GoldManager::Instance(), first);
}

TEST(Singleton, AManagerThatDoesNotRegisterIsFoundAsTheFirstActiveOne) {
    StoreWorld w;
    Unregistered* found = nullptr;
    // The hidden manager comes first in creation order, so a search that ignored the active state
    // would return it. The one on "Later" would win if the last loaded were taken, as happens with
    // registered managers.
    w.Load([&](pt::Engine& e) {
        pt::GameObject* hidden = e.CreateObject("Hidden");
        hidden->AddComponent<Unregistered>();
        hidden->SetActive(false);
        found = e.CreateObject("Shown")->AddComponent<Unregistered>();
        e.CreateObject("Later")->AddComponent<Unregistered>();
    });
    EXPECT_EQ(&Unregistered::Instance(), found);
}

TEST(Singleton, ALookupAfterItsSceneUnloadedFindsTheNewScenesManagerOrMakesABareOne) {
    StoreWorld w;
    GoldManager *inFirst = nullptr, *inSecond = nullptr;
    // The builders run only when their scene loads, so the pointers stay null until then. 11 and
    // 22 mark which scene set up a manager.
    w.engine.RegisterScene(1, [&](pt::Engine& e) {
        inFirst = e.CreateObject("GameManager")->AddComponent<GoldManager>();
        inFirst->testGold = 11;
    });
    w.engine.RegisterScene(2, [&](pt::Engine& e) {
        inSecond = e.CreateObject("GameManager")->AddComponent<GoldManager>();
        inSecond->testGold = 22;
    });
    w.engine.RegisterScene(3, [](pt::Engine& e) { e.CreateObject("Empty"); });

    w.engine.LoadSceneNow(1);
    EXPECT_EQ(&GoldManager::Instance(), inFirst);
    // Taken while the manager is alive, because the bare pointer cannot tell after the next load
    // that its object is gone.
    pt::Ref<GoldManager> firstRef(inFirst);

    w.engine.LoadSceneNow(2);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(&GoldManager::Instance(), inSecond);
    pt::Ref<GoldManager> secondRef(inSecond);

    // Nothing in this scene carries a GoldManager, so the lookup has to create one.
    w.engine.LoadSceneNow(3);
    EXPECT_FALSE(secondRef);
    GoldManager& bare = GoldManager::Instance();
    EXPECT_EQ(bare.testGold, 200.0f);  // construction default: no scene set it
    // A second lookup returns the same object, so the bare manager is made once and not anew on
    // each call.
    EXPECT_EQ(&GoldManager::Instance(), &bare);
}

}  // namespace
