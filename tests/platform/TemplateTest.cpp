// Template copies: scene values copied, code values fresh, references inside the copy remapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace pt {
namespace {

// Holds a field for the different treatments a copy gives: plain values and a vector are taken
// over, references (single, to a behaviour and in a vector) are redirected when they point inside
// the pattern, and the last field is left at its initializer.
class Part : public Behaviour {
    PT_BEHAVIOUR(Part)
    int32_t count = 1;
    float speed = 2;
    std::string title = "plain";
    std::vector<float> levels;
    Ref<GameObject> marker;
    Ref<Part> partner;
    std::vector<Ref<GameObject>> stops;
    int32_t runtime = 7;  // only code sets it: a copy starts at 7 whatever the pattern holds

    // The choice between Scene and Code decides what a copy receives. A field listed through Scene
    // takes the pattern's value, while the one listed through Code keeps what the constructor gave
    // it.
    void Reflect(Fields& f) override {
        f.Scene("count", count)
            .Scene("speed", speed)
            .Scene("title", title)
            .Scene("levels", levels)
            .Scene("marker", marker)
            .Scene("partner", partner)
            .Scene("stops", stops)
            .Code("runtime", runtime);
    }
};

class TemplateTest : public EngineFixture {
protected:
    TemplateTest() {
        // The scene must be registered before it is loaded, because the load is what calls Build
        // and fills the pointers below.
        engine.RegisterScene(0, [this](Engine&) { Build(); });
        engine.LoadSceneNow(0);
        // Throws away what the load recorded, so the first Take() in a test returns only what that
        // test caused.
        Take();
    }
    void Build() {
        tower = Make("Tower");
        // The tower stands off the origin so that a copy placed under it shows whether its
        // position is read as world or local. Taken as local, (4, 5, 0) would end up at (4, 6, 0).
        tower->SetPosition({0, 1, 0});
        roof = Make("Roof");
        roofPart = roof->AddComponent<Part>();

        pattern = engine.CreateTemplate("Floor");
        pattern->SetTag("Floor_Manager");
        // The root's rotation and scale differ from the defaults because a copy treats them
        // differently: the scale is kept, the rotation is not.
        pattern->SetRotationZ(30);
        pattern->SetLocalScale({2, 2, 1});
        floorPart = pattern->AddComponent<Part>();
        Record(pattern);
        counter = Make("Counter", pattern);
        counter->SetLocalPosition({1, 0, 0});
        counter->SetRotationZ(45);
        counterPart = counter->AddComponent<Part>();
        Record(counter);
        GameObject* spot = Make("Spot", pattern);
        // Recorded although it is hidden right after: if a copy ran the hooks of a hidden child,
        // "Spot" entries would turn up in Take().
        Record(spot);
        spot->SetActive(false);

        // These values all differ from the initializers in Part, so a field that was copied can be
        // told from one that was only constructed.
        floorPart->count = 5;
        floorPart->speed = 3.5f;
        floorPart->title = "pattern";
        floorPart->levels = {1, 2, 3};
        floorPart->runtime = 99;
        floorPart->marker = counter;
        floorPart->partner = counterPart;
        // One entry inside the pattern, one outside and one empty. The copy must keep all three in
        // their places and redirect only the first.
        floorPart->stops = {counter, roof, nullptr};
        counterPart->marker = roof;
        counterPart->partner = roofPart;
        // Points upwards from child to root, so the copy's root must already be known, or be
        // filled in later, when the child's references are redirected.
        counterPart->stops = {pattern};
    }

    // The null initializers run before the constructor body, so they do not wipe out what Build
    // stores here during the load.
    GameObject *tower = nullptr, *roof = nullptr, *pattern = nullptr, *counter = nullptr;
    Part *roofPart = nullptr, *floorPart = nullptr, *counterPart = nullptr;
};

TEST_F(TemplateTest, TemplateItselfNeverRunsNorIsFound) {
    Frames(2);
    EXPECT_EQ(Take(), (Entries{}));
    EXPECT_EQ(engine.FindWithTag("Floor_Manager"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<RecordingBehaviour>(), nullptr);
    // Three Part behaviours exist, but two belong to the pattern, so the search has to skip them
    // and arrive at the roof's.
    EXPECT_EQ(engine.FindObjectOfType<Part>(), roofPart);
    // The counter was never hidden itself. Belonging to a template is enough to make it inactive.
    EXPECT_FALSE(counter->ActiveInHierarchy());
}

TEST_F(TemplateTest, CopyGetsSceneValuesFreshCodeValuesAndItsOwnInnerReferences) {
    GameObject* copy = engine.Instantiate(*pattern, tower, {4, 5, 0});
    // The copy's on-load hooks ran inside the call; its hidden child stays silent.
    EXPECT_EQ(Take(), (Entries{"Floor:Load", "Floor:Enable", "Counter:Load", "Counter:Enable"}));

    ASSERT_NE(copy, pattern);
    EXPECT_EQ(copy->Parent(), tower);
    EXPECT_EQ(copy->Name(), "Floor");
    EXPECT_EQ(copy->Tag(), "Floor_Manager");
    EXPECT_EQ(copy->Position(), (Vec3{4, 5, 0}));
    // The root's 30 degrees are dropped in favour of no rotation, while the child below keeps its
    // own 45. Had the root kept its turn, the counter would report 75.
    EXPECT_EQ(copy->RotationZ(), 0.0f);
    EXPECT_EQ(copy->LocalScale(), (Vec3{2, 2, 1}));
    ASSERT_EQ(copy->Children().size(), 2u);
    GameObject* copyCounter = copy->Children()[0];
    GameObject* copySpot = copy->Children()[1];
    EXPECT_EQ(copyCounter->LocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(copyCounter->RotationZ(), 45.0f);
    // The root's scale applies to the child's offset: 4 + 2 * 1 = 6. A leftover root rotation
    // would also move this point.
    EXPECT_EQ(copyCounter->Position(), (Vec3{6, 5, 0}));
    EXPECT_TRUE(copyCounter->ActiveInHierarchy());
    EXPECT_FALSE(copySpot->ActiveInHierarchy());
    EXPECT_EQ(engine.FindWithTag("Floor_Manager"), copy);

    auto* part = copy->GetComponent<Part>();
    auto* innerPart = copyCounter->GetComponent<Part>();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(innerPart, nullptr);
    EXPECT_EQ(part->count, 5);
    EXPECT_EQ(part->speed, 3.5f);
    EXPECT_EQ(part->title, "pattern");
    EXPECT_EQ(part->levels, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(part->runtime, 7);
    // Inside the pattern: remapped to the copy's own objects and behaviours.
    EXPECT_EQ(part->marker.Get(), copyCounter);
    EXPECT_EQ(part->partner.Get(), innerPart);
    ASSERT_EQ(part->stops.size(), 3u);
    EXPECT_EQ(part->stops[0].Get(), copyCounter);
    // The reference from child to root leads to the copy, not back to the pattern.
    EXPECT_EQ(innerPart->stops.at(0).Get(), copy);
    // Outside it: unchanged; empty stays empty.
    EXPECT_EQ(part->stops[1].Get(), roof);
    EXPECT_EQ(part->stops[2].Get(), nullptr);
    EXPECT_EQ(innerPart->marker.Get(), roof);
    EXPECT_EQ(innerPart->partner.Get(), roofPart);

    // The pattern is left as it was, and a second copy is independent of the first.
    EXPECT_EQ(floorPart->marker.Get(), counter);
    EXPECT_EQ(floorPart->runtime, 99);
    // Changed before the second copy is made: if the copies shared state with each other or with
    // the pattern, the second would show 8 instead of 5.
    part->count = 8;
    GameObject* second = engine.Instantiate(*pattern, tower, {0, 9, 0});
    EXPECT_EQ(second->GetComponent<Part>()->count, 5);
    EXPECT_EQ(second->GetComponent<Part>()->marker.Get(), second->Children()[0]);
    // Drops the second copy's load and enable entries, so that the next Take() holds just the
    // frame's own.
    Take();

    Frames(1);
    // The order goes by phase first: both copies finish their first-frame hooks before either is
    // updated, and within a copy the parent comes before the child.
    EXPECT_EQ(Take(), (Entries{"Floor:FirstFrame", "Counter:FirstFrame", "Floor:FirstFrame", "Counter:FirstFrame",
                               "Floor:Update", "Counter:Update", "Floor:Update", "Counter:Update"}));
}

// The root's hidden state is copied too, so neither Instantiate nor a frame runs a hook.
// SetActive(true) then runs load and enable inside the call, without waiting for a frame.
TEST_F(TemplateTest, CopyOfAHiddenPatternLoadsWhenFirstShown) {
    pattern->SetActive(false);
    GameObject* copy = engine.Instantiate(*pattern, nullptr, {0, 0, 0});
    EXPECT_FALSE(copy->ActiveInHierarchy());
    Frames(1);
    EXPECT_EQ(Take(), (Entries{}));
    copy->SetActive(true);
    EXPECT_EQ(Take(), (Entries{"Floor:Load", "Floor:Enable", "Counter:Load", "Counter:Enable"}));
}

}  // namespace
}  // namespace pt
