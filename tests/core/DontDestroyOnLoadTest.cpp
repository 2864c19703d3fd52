// The object kept across scene loads, and the duplicate a reloaded scene brings along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DontDestroyOnLoad.h"
#include "core/GoldManager.h"
#include "core/StoreWorld.h"
#include "platform/GameObject.h"

namespace {

// Each comparison adds 0 or 1, so a leftover duplicate shows as 2 instead of passing as a mere
// "found".
int LiveNamed(const pt::Engine& e, const std::string& name) {
    int n = 0;
    for (pt::GameObject* o : e.LiveObjects()) n += o->Name() == name;
    return n;
}

TEST(DontDestroyOnLoad, TheFirstKeptObjectSurvivesAndAReloadedDuplicateGoesWithAllOnIt) {
    StoreWorld w;
    // The scene 1 builder runs once per load and appends each time: index 0 belongs to the first
    // load, index 1 to the duplicate. The refs can be asked later whether their object still
    // lives; the wallets are bare pointers, so only the kept one's address is used.
    std::vector<pt::Ref<pt::GameObject>> kept, children;
    std::vector<GoldManager*> wallets;
    w.engine.RegisterScene(1, [&](pt::Engine& e) {
        pt::GameObject* o = e.CreateObject("Kept");
        o->AddComponent<DontDestroyOnLoad>();
        wallets.push_back(o->AddComponent<GoldManager>());
        kept.emplace_back(o);
        children.emplace_back(e.CreateObject("KeptChild", o));
        e.CreateObject("SceneOnly");
    });
    w.engine.RegisterScene(2, [](pt::Engine& e) { e.CreateObject("Other"); });

    w.engine.LoadSceneNow(1);
    DontDestroyOnLoad* first = DontDestroyOnLoad::Ins();
    ASSERT_NE(first, nullptr);
    w.engine.LoadSceneNow(2);
    w.engine.LoadSceneNow(1);
    w.Frames(1);

    // Two entries prove that the second load did build a duplicate. Without this check, index 1
    // below could lie outside the vectors.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0] && children[0]);
    EXPECT_FALSE(kept[1]);
    EXPECT_FALSE(children[1]);
    EXPECT_EQ(LiveNamed(w.engine, "Kept"), 1);
    EXPECT_EQ(LiveNamed(w.engine, "KeptChild"), 1);
    EXPECT_EQ(LiveNamed(w.engine, "SceneOnly"), 1);
    EXPECT_EQ(DontDestroyOnLoad::Ins(), first);
    // The duplicate's wallet went with it: the kept one is still the instance.
    EXPECT_EQ(&GoldManager::Instance(), wallets[0]);
}

}  // namespace
