// What the frame loop keeps from one frame to the next must follow every change: the contact pass's list and boxes,
// a tween's ends in its parent's space, the routines waiting by wake time, what a tag finds, the behaviours the
// per-frame pass calls and the targets references keep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/Collider2D.h"
#include "platform/EngineFixture.h"
#include "platform/PhysicsSystem.h"
#include "platform/Rigidbody2D.h"

namespace pt {
namespace {

// Writes its name each time one of its routines wakes.
class Runner : public Behaviour {
    PT_BEHAVIOUR(Runner)
    std::string* out = nullptr;
    Routine Wake(char name, float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            if (seconds > 0)
                co_await Wait(pt::GameSeconds(seconds));
            else
                co_await WaitFrame();
            *out += name;
        }
    }
};

class FrameCacheTest : public EngineFixture {
protected:
    // A 1 x 1 box at `at` under `parent`, on a kinematic body if asked, logging only its contacts.
    GameObject* Box(const std::string& name, Vec3 at, bool moves, GameObject* parent = nullptr) {
        GameObject* o = Make(name, parent);
        o->SetLocalPosition(at);
        if (moves) o->AddComponent<Rigidbody2D>()->bodyType = Rigidbody2D::Kinematic;
        o->AddComponent<Collider2D>()->SetIsTrigger(true);
        Record(o)->logUpdates = false;
        return o;
    }
    // The contact hooks in the log so far, emptied.
    Entries Contacts() {
        Entries out;
        for (const std::string& e : Take())
            if (e.find("Trigger(") != std::string::npos || e.find("Collision(") != std::string::npos) out.push_back(e);
        return out;
    }
};

// Every way a collider's world box can change without the collider being touched, each of which
// must reach the contact pass's cached box (debug builds also check each cached box every step).
TEST_F(FrameCacheTest, ACachedBoxFollowsEveryChangeAboveIt) {
    struct Case {
        const char* name;
        void (*change)(GameObject& grandparent, GameObject& parent, GameObject& counter, GameObject& spare);
    };
    // The counter starts at (6, 0), three below and three beside the cabin at (3, 3).
    const Case cases[] = {
        {"grandparent moved",
         [](GameObject& g, GameObject&, GameObject&, GameObject&) {
             g.SetLocalPosition({-3, 3, 0});
         }},
        {"parent moved in world space",
         [](GameObject&, GameObject& p, GameObject&, GameObject&) {
             p.SetPosition({0, 3, 0});
         }},
        {"grandparent scaled",
         [](GameObject& g, GameObject&, GameObject&, GameObject&) {
             g.SetLocalScale({0.5f, 7, 1});
         }},
        {"parent turned", [](GameObject&, GameObject& p, GameObject&, GameObject&) { p.SetRotationZ(90); }},
        {"moved to another parent",
         [](GameObject&, GameObject&, GameObject& c, GameObject& spare) { c.SetParent(&spare, false); }},
        {"the collider's own offset",
         [](GameObject&, GameObject&, GameObject& c, GameObject&) {
             c.GetComponent<Collider2D>()->SetOffset({-3, 3});
         }},
        {"the collider's own size",
         [](GameObject&, GameObject&, GameObject& c, GameObject&) {
             c.GetComponent<Collider2D>()->SetSize({7, 7});
         }},
        {"the collider made a circle",
         [](GameObject&, GameObject&, GameObject& c, GameObject&) {
             Collider2D& box = *c.GetComponent<Collider2D>();
             box.SetRadius(4);
             box.SetShapeKind(Collider2D::Circle);
         }},
        {"the offset written through the field list", [](GameObject&, GameObject&, GameObject& c, GameObject&) {
             for (FieldHandle& f : c.GetComponent<Collider2D>()->FieldList())
                 if (std::string(f.name) == "offset") f.set(Vec2{-3, 3});
         }}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* cabin = Box("Cabin", {3, 3, 0}, true);
        GameObject* grandparent = Make("Grandparent");
        GameObject* parent = Make("Parent", grandparent);
        parent->SetLocalPosition({3, 0, 0});
        GameObject* counter = Box("Counter", {3, 0, 0}, false, parent);
        GameObject* spare = Make("Spare");
        spare->SetLocalPosition({0, 3, 0});
        Frames(2);
        EXPECT_EQ(Contacts(), Entries{});
        k.change(*grandparent, *parent, *counter, *spare);
        Frames(1);
        EXPECT_EQ(Contacts(), (Entries{"Cabin:Trigger(Counter)", "Counter:Trigger(Cabin)"}));
        for (GameObject* o : {cabin, grandparent, spare}) engine.Destroy(o);
        Frames(1);
        Take();
    }
}

// The contact pass's list follows activity, destruction and a body attached late.
TEST_F(FrameCacheTest, TheContactListFollowsActivityDestructionAndLateBodies) {
    GameObject* counter = Box("Counter", {0, 0, 0}, false);
    GameObject* cabin = Box("Cabin", {0, 0.5f, 0}, false);  // no body yet: the pair cannot count
    Frames(2);
    EXPECT_EQ(Contacts(), Entries{});
    cabin->AddComponent<Rigidbody2D>()->bodyType = Rigidbody2D::Kinematic;
    Frames(1);
    EXPECT_EQ(Contacts(), (Entries{"Counter:Trigger(Cabin)", "Cabin:Trigger(Counter)"}));

    GameObject* holder = Make("Holder");
    holder->SetActive(false);
    Box("Second", {0, 0, 0}, false, holder);
    Frames(2);
    EXPECT_EQ(Take(), Entries{});  // never loaded while hidden
    for (int round = 0; round < 2; ++round) {
        holder->SetActive(true);
        Frames(1);
        EXPECT_EQ(Contacts(), (Entries{"Cabin:Trigger(Second)", "Second:Trigger(Cabin)"}));
        holder->SetActive(false);
        Frames(1);
        EXPECT_EQ(Contacts(), Entries{});
    }
    engine.Destroy(counter);
    holder->SetActive(true);
    Frames(1);
    EXPECT_EQ(Contacts(), (Entries{"Cabin:Trigger(Second)", "Second:Trigger(Cabin)"}));
}

// The colliders without a body are searched by height, not looked at one by one: a mover
// falling through a column of them meets each in turn, whatever their heights, including one
// tall enough to span its neighbours, one that moves while the mover falls and one whose box
// is not a number.
TEST_F(FrameCacheTest, AMoverMeetsEachStillColliderBesideItAmongMany) {
    for (int i = 0; i < 12; ++i) {
        GameObject* floor = Box("Floor" + std::to_string(i), {0, static_cast<float>(-2 * i), 0}, false);
        floor->GetComponent<Collider2D>()->SetSize({1, i == 3 ? 0.0f : 0.5f});  // a flat one too
    }
    GameObject* tall = Box("Tall", {3, -11, 0}, false);
    tall->GetComponent<Collider2D>()->SetSize({1, 20});
    Box("Broken", {0, -5, 0}, false)->GetComponent<Collider2D>()->SetOffset({0, std::nanf("")});
    GameObject* late = Box("Late", {9, -9, 0}, false);
    GameObject* cabin = Box("Cabin", {0, 2, 0}, true);
    cabin->GetComponent<Collider2D>()->SetSize({7, 0.25f});
    Frames(1);
    Entries met;
    for (int step = 0; step < 250 && cabin->Position().y > -25; ++step) {
        cabin->SetPosition(cabin->Position() + Vec3{0, -0.125f, 0});
        if (step == 40) late->SetPosition({2, -12, 0});  // into the cabin's way, ahead of it
        Frames(1);
        for (const std::string& e : Contacts())
            if (e.rfind("Cabin:", 0) == 0) met.push_back(e);
    }
    Entries expected;
    for (int i = 0; i < 12; ++i) {
        if (i == 6) expected.push_back("Cabin:Trigger(Late)");
        expected.push_back("Cabin:Trigger(Floor" + std::to_string(i) + ")");
        if (i == 0) expected.push_back("Cabin:Trigger(Tall)");
    }
    EXPECT_EQ(met, expected);
}

// What a lookup by tag or by type finds may be kept while the lookup epoch stays the same: every
// change that gives another answer ticks it.
TEST_F(FrameCacheTest, EveryChangeOfWhatALookupFindsTicksTheLookupEpoch) {
    struct Case {
        const char* name;
        void (*change)(Engine& engine, GameObject& holder, GameObject& first, GameObject& pattern);
    };
    const Case cases[] = {
        {"holder hidden", [](Engine&, GameObject& h, GameObject&, GameObject&) { h.SetActive(false); }},
        {"first hidden", [](Engine&, GameObject&, GameObject& f, GameObject&) { f.SetActive(false); }},
        {"first destroyed", [](Engine& e, GameObject&, GameObject& f, GameObject&) { e.Destroy(&f); }},
        {"first retagged", [](Engine&, GameObject&, GameObject& f, GameObject&) { f.SetTag("Other"); }},
        {"first moved under a hidden parent",
         [](Engine& e, GameObject&, GameObject& f, GameObject&) {
             GameObject* hidden = e.CreateObject("Hidden");
             hidden->SetActive(false);
             f.SetParent(hidden);
         }},
        {"a copy made once the first is gone", [](Engine& e, GameObject&, GameObject& f, GameObject& p) {
             e.Destroy(&f);
             ASSERT_EQ(e.FindWithTag("Roof"), nullptr);
             const uint64_t before = e.LookupEpoch();
             e.Instantiate(p, nullptr, {});
             EXPECT_NE(e.LookupEpoch(), before);
         }}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* holder = Make("Holder");
        GameObject* first = Make("First", holder);
        first->SetTag("Roof");
        GameObject* pattern = engine.CreateTemplate("Pattern");
        pattern->SetTag("Roof");
        GameObject* found = engine.FindWithTag("Roof");
        ASSERT_EQ(found, first);
        const uint64_t epoch = engine.LookupEpoch();
        first->SetPosition({1, 2, 0});  // a move changes no answer
        EXPECT_EQ(engine.LookupEpoch(), epoch);
        k.change(engine, *holder, *first, *pattern);
        EXPECT_NE(engine.FindWithTag("Roof"), found);
        EXPECT_NE(engine.LookupEpoch(), epoch);
        engine.Destroy(holder);
        if (GameObject* o = engine.FindWithTag("Roof")) engine.Destroy(o);
        Frames(1);
    }
    // And what a search by type finds: the first one of the type appears.
    ASSERT_EQ(engine.FindObjectOfType<Runner>(), nullptr);
    const uint64_t epoch = engine.LookupEpoch();
    Make("Runner")->AddComponent<Runner>();
    EXPECT_NE(engine.FindObjectOfType<Runner>(), nullptr);
    EXPECT_NE(engine.LookupEpoch(), epoch);
}

// A collider only for the pointer is still found under the pointer but meets nothing.
TEST_F(FrameCacheTest, APointerOnlyColliderIsTappedButNeverTouches) {
    GameObject* button = Box("Button", {0, 0, 0}, false);
    button->GetComponent<Collider2D>()->SetPointerOnly(true);
    Box("Cabin", {0, 0.5f, 0}, true);
    Frames(3);
    EXPECT_EQ(Contacts(), Entries{});
    EXPECT_EQ(engine.Physics().ColliderAt({0.1f, -0.2f}), button);
}

// A tween's ends are kept in its parent's space; when the parent moves under it, the way is
// still the straight one in the world, and it still lands exactly on the target.
TEST_F(FrameCacheTest, ATweenUnderAMovingParentKeepsItsWayInTheWorld) {
    GameObject* floor = Make("Floor");
    floor->SetLocalScale({2, 2, 1});
    floor->SetLocalPosition({1, 1, 0});
    GameObject* cook = Make("Cook", floor);
    cook->SetPosition({0, 0, 0});
    bool done = false;
    engine.MoveTo(*cook, {10, 0, 0}, pt::GameSeconds(1), [&] { done = true; });
    Frames(30);
    EXPECT_NEAR(cook->Position().x, 5.0f, 1e-4f);
    floor->SetLocalPosition({-3, 4, 0});
    floor->SetLocalScale({0.5f, 0.5f, 1});
    Frames(15);
    EXPECT_NEAR(cook->Position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(cook->Position().y, 0.0f, 1e-4f);
    Frames(15);
    EXPECT_TRUE(done);
    EXPECT_EQ(cook->Position(), floor->TransformPoint(floor->InverseTransformPoint({10, 0, 0})));
}

// A step looks at the chain of parents only after one of them changed: every change above the
// walker, however far up and through whatever change of chain, still reaches it.
TEST_F(FrameCacheTest, ATweenFollowsEveryChangeFarAboveIt) {
    struct Case {
        const char* name;
        void (*change)(Engine& engine, GameObject& tower, GameObject& floor);
    };
    const Case cases[] = {
        {"the grandparent moved",
         [](Engine&, GameObject& tower, GameObject&) {
             tower.SetLocalPosition({0, 7, 0});
         }},
        {"the grandparent scaled",
         [](Engine&, GameObject& tower, GameObject&) {
             tower.SetLocalScale({3, 3, 1});
         }},
        {"the parent put under a new one that moves later", [](Engine& e, GameObject&, GameObject& floor) {
             GameObject* other = e.CreateObject("Other");
             floor.SetParent(other);
             other->SetLocalPosition({2, -5, 0});
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* tower = Make("Tower");
        tower->SetLocalPosition({1, 1, 0});
        GameObject* floor = Make("Floor", tower);
        floor->SetLocalScale({2, 2, 1});
        GameObject* cook = Make("Cook", floor);
        cook->SetPosition({0, 0, 0});
        engine.MoveTo(*cook, {10, 0, 0}, pt::GameSeconds(1), nullptr);
        Frames(30);
        c.change(engine, *tower, *floor);
        Frames(1);  // the change reaches the first step after it
        EXPECT_NEAR(cook->Position().x, 31.0f / 6.0f, 1e-4f);
        EXPECT_NEAR(cook->Position().y, 0.0f, 1e-4f);
        Frames(30);
        EXPECT_NEAR(cook->Position().x, 10.0f, 1e-4f);
        EXPECT_NEAR(cook->Position().y, 0.0f, 1e-4f);
        engine.Destroy(tower);
        engine.Destroy(floor->Root());
        Frames(1);
    }
}

// Routines waiting for the next frame and routines waiting for a time are queued apart; those
// due in one frame still run in the order they were started.
TEST_F(FrameCacheTest, RoutinesDueTogetherRunInStartOrderWhateverTheyWaitedFor) {
    std::string order;
    auto* r = Make("Runner")->AddComponent<Runner>();
    r->out = &order;
    r->StartRoutine(r->Wake('a', 0.5f, 1));
    r->StartRoutine(r->Wake('b', 0, 40));
    r->StartRoutine(r->Wake('c', 0.5f, 2));
    r->StartRoutine(r->Wake('d', 0.25f, 2));
    Frames(29);
    EXPECT_EQ(order, std::string(15, 'b') + "d" + std::string(14, 'b'));
    order.clear();
    Frames(1);  // 0.5 s: a, c and d's second wake come in start order, with b among them
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(engine.RoutineCount(), 2u);
}

// Waits begun together that end in the reverse order of their start: more of them than there
// are queues kept in wake order, so some wait in the heap. Each still ends on its own frame.
TEST_F(FrameCacheTest, WaitsEndOnTheirOwnFrameWhateverOrderTheyEndIn) {
    std::string order;
    auto* r = Make("Runner")->AddComponent<Runner>();
    r->out = &order;
    const std::string names = "abcdefgh";
    for (size_t i = 0; i < names.size(); ++i)
        r->StartRoutine(r->Wake(names[i], 0.25f * static_cast<float>(names.size() - i), 1));
    for (size_t i = names.size(); i-- > 0;) {
        SCOPED_TRACE(names[i]);
        Frames(14);
        EXPECT_EQ(order, "");
        Frames(1);  // a quarter of a second more
        EXPECT_EQ(order, std::string(1, names[i]));
        order.clear();
    }
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// The per-frame pass keeps the list of the active ones from frame to frame; a change of activity
// before the pass or during it (by an earlier hook) reaches it in that same frame.
TEST_F(FrameCacheTest, ThePerFramePassFollowsActivityAlsoInTheMiddleOfThePass) {
    GameObject* objects[4] = {Make("A"), Make("B"), Make("C"), Make("D")};
    RecordingBehaviour* first = Record(objects[0]);
    RecordingBehaviour* second = Record(objects[1]);
    for (GameObject* o : {objects[2], objects[3]}) Record(o);
    Frames(2);
    Take();
    auto frame = [&] {
        Frames(1);
        Entries out;
        for (const std::string& e : Take())
            if (e.ends_with(":Update")) out.push_back(e.substr(0, e.find(':')));
        return out;
    };
    objects[3]->SetActive(false);
    EXPECT_EQ(frame(), (Entries{"A", "B", "C"}));
    // A hides C and shows D again before either's turn.
    first->Do("Update", [&] {
        objects[2]->SetActive(false);
        objects[3]->SetActive(true);
        first->actions.clear();
    });
    EXPECT_EQ(frame(), (Entries{"A", "B", "D"}));
    EXPECT_EQ(frame(), (Entries{"A", "B", "D"}));
    objects[2]->SetActive(true);
    EXPECT_EQ(frame(), (Entries{"A", "B", "C", "D"}));
    // B destroys D; A hides B's object for the next frame only.
    second->Do("Update", [&] {
        engine.Destroy(objects[3]);
        second->actions.clear();
    });
    EXPECT_EQ(frame(), (Entries{"A", "B", "C"}));
    objects[1]->SetActive(false);
    EXPECT_EQ(frame(), (Entries{"A", "C"}));
    objects[1]->SetActive(true);
    EXPECT_EQ(frame(), (Entries{"A", "B", "C"}));
}

// A reference answers with the target it read last only while no anchor anywhere lost its
// target: once its own goes (at the destroy, or when freed) it reads empty, and so do its copies.
TEST_F(FrameCacheTest, AReferenceReadBeforeItsTargetWentReadsEmpty) {
    GameObject* object = Make("Object");
    RecordingBehaviour* behaviour = Record(Make("Holder"));
    Ref<GameObject> toObject(object);
    Ref<RecordingBehaviour> toBehaviour(behaviour);
    ASSERT_EQ(toObject.Get(), object);
    ASSERT_EQ(toBehaviour.Get(), behaviour);
    const Ref<GameObject> copy = toObject;
    engine.Destroy(object);
    EXPECT_EQ(toObject.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(toBehaviour.Get(), behaviour);
    engine.Destroy(&behaviour->Object());
    EXPECT_EQ(toBehaviour.Get(), nullptr);
    Frames(1);
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toBehaviour);

    // Moved from, a reference is empty, whatever it had read.
    GameObject* other = Make("Other");
    Ref<GameObject> moved(other);
    ASSERT_EQ(moved.Get(), other);
    Ref<GameObject> taken(std::move(moved));
    EXPECT_EQ(moved.Get(), nullptr);  // NOLINT(bugprone-use-after-move): what is checked
    EXPECT_EQ(taken.Get(), other);
    Ref<GameObject> assigned;
    assigned = std::move(taken);
    EXPECT_EQ(taken.Get(), nullptr);  // NOLINT(bugprone-use-after-move): what is checked
    EXPECT_EQ(assigned.Get(), other);
}

#ifndef NDEBUG
// An anchor emptied without its loss tick would let every reference that read it go on answering
// with the target: debug builds stop at the next read.
TEST_F(FrameCacheTest, AnAnchorEmptiedWithoutItsTickStopsTheNextRead) {
    GameObject* object = Make("Object");
    const Ref<GameObject> held(object);
    ASSERT_EQ(held.Get(), object);
    EXPECT_DEATH(
        {
            object->GetAnchor()->object = nullptr;  // what only Anchor::LoseObject may do
            (void)held.Get();
        },
        "references: a kept target outlived its anchor");
}
#endif

}  // namespace
}  // namespace pt
