// Engine semantics through a recording behaviour: scenes, hook order, activation, lookups, transforms, destroy, time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/EngineFixture.h"
#include "platform/RecordingBehaviour.h"
#include "platform/Rigidbody2D.h"

namespace pt {
namespace {

// The single-instance manager pattern the game uses: the first one lives across loads, any
// later copy removes itself in its on-load hook.
class UniqueBehaviour : public Behaviour {
    PT_BEHAVIOUR(UniqueBehaviour)
    void OnLoad() override {
        if (UniqueBehaviour* first = GetEngine().FindObjectOfType<UniqueBehaviour>(); first && first != this) {
            GetEngine().Destroy(&Object());
            return;
        }
        GetEngine().KeepAcrossLoads(&Object());
    }
};

// A behaviour class and one derived from it, for lookups by either.
class Oven : public Behaviour {
    PT_BEHAVIOUR(Oven)
};
class StoneOven final : public Oven {
    PT_BEHAVIOUR(StoneOven)
};

class EngineTest : public EngineFixture {
protected:
    // Registers a scene built by `build` (objects made inside it get no hooks until the load ends).
    void Scene(int number, std::function<void()> build) {
        engine.RegisterScene(number, [build](Engine&) { build(); });
    }
};

TEST_F(EngineTest, SceneLoadRunsLoadHooksInSceneOrderAndFirstFramesInTheNextFrame) {
    Scene(0, [&] {
        Record(Make("A"));
        GameObject* b = Make("B");
        Record(b, "B1");
        Record(b, "B2");
        GameObject* hidden = Make("Hidden");
        Record(hidden);
        hidden->SetActive(false);
        Record(Make("Child", b));
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(engine.ActiveScene(), 0);
    EXPECT_EQ(Take(), (Entries{"A:Load", "A:Enable", "B1:Load", "B1:Enable", "B2:Load", "B2:Enable", "Child:Load",
                               "Child:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"A:FirstFrame", "B1:FirstFrame", "B2:FirstFrame", "Child:FirstFrame", "A:Update",
                               "B1:Update", "B2:Update", "Child:Update"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"A:Update", "B1:Update", "B2:Update", "Child:Update"}));
}

// A floor activates its counter in its on-load hook; the floor must still get its first frame
// first, because it numbers the counter there before the counter loads its stock.
TEST_F(EngineTest, ParentActivatingAChildInItsLoadHookGetsItsFirstFrameBeforeTheChild) {
    Scene(0, [&] {
        GameObject* floor = Make("Floor");
        GameObject* counter = Make("Counter", floor);
        Record(counter);
        counter->SetActive(false);
        Record(floor)->Do("Load", [counter] { counter->SetActive(true); });
        Record(Make("Other"));
    });
    engine.LoadSceneNow(0);
    EXPECT_EQ(Take(),
              (Entries{"Floor:Load", "Counter:Load", "Counter:Enable", "Floor:Enable", "Other:Load", "Other:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"Floor:FirstFrame", "Other:FirstFrame", "Counter:FirstFrame", "Floor:Update",
                               "Other:Update", "Counter:Update"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveRunsItsHooksOnlyFromItsFirstActivation) {
    GameObject* late = nullptr;
    RecordingBehaviour* boss = nullptr;
    Scene(0, [&] {
        boss = Record(Make("Boss"));
        late = Make("Late");
        Record(late);
        Record(Make("LateChild", late));
        GameObject* off = Make("OffChild", late);
        Record(off);
        off->SetActive(false);
        late->SetActive(false);
    });
    engine.LoadSceneNow(0);
    Frames(2);
    Take();

    boss->Do("Update", [&] { late->SetActive(true); });
    Frames(1);
    boss->actions.clear();
    // Activated during the per-frame phase: load and enable at once, the first frame waits.
    EXPECT_EQ(Take(), (Entries{"Boss:Update", "Late:Load", "Late:Enable", "LateChild:Load", "LateChild:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(),
              (Entries{"Late:FirstFrame", "LateChild:FirstFrame", "Boss:Update", "Late:Update", "LateChild:Update"}));

    // Each change of active-in-hierarchy, and only a change, gives enable or disable.
    late->SetActive(false);
    late->Children()[0]->SetActive(false);  // already hidden by its parent: no hook
    Frames(1);
    late->SetActive(true);
    late->Children()[0]->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"Late:Disable", "LateChild:Disable", "Boss:Update", "Late:Enable", "LateChild:Enable",
                               "Boss:Update", "Late:Update", "LateChild:Update"}));

    // Moving under a hidden parent hides too.
    GameObject* box = Make("Box");
    box->SetActive(false);
    late->SetParent(box);
    EXPECT_FALSE(late->ActiveInHierarchy());
    EXPECT_TRUE(late->ActiveSelf());
    EXPECT_EQ(Take(), (Entries{"Late:Disable", "LateChild:Disable"}));
}

// A behaviour queued for its first frame, hidden and shown again while the first-frame phase
// runs, has become active during that phase: it waits for the next frame like any other.
TEST_F(EngineTest, FirstFrameNeverArrivesInTheFrameOfTheActivation) {
    GameObject *d = nullptr, *b = nullptr, *e = nullptr;
    RecordingBehaviour* a = nullptr;
    Scene(0, [&] {
        a = Record(Make("A"));
        a->logUpdates = false;
        for (GameObject** o : {&d, &b, &e}) {
            *o = Make(o == &d ? "D" : o == &b ? "B" : "E");
            Record(*o)->logUpdates = false;
            (*o)->SetActive(false);
        }
        d->GetComponent<RecordingBehaviour>()->Do("FirstFrame", [&] {
            b->SetActive(true);
            e->SetActive(true);
        });
    });
    engine.LoadSceneNow(0);
    Frames(1);
    a->Do("Update", [&] {
        d->SetActive(true);
        b->SetActive(true);
        b->SetActive(false);
        a->actions.clear();
    });
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"D:Load", "D:Enable", "B:Load", "B:Enable", "B:Disable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"D:FirstFrame", "B:Enable", "E:Load", "E:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"B:FirstFrame", "E:FirstFrame"}));
}

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    GameObject* cam = Make("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 5;  // 192 pixels per unit, origin at (540, 960)
    GameObject* elevator = Make("Elevator");
    elevator->AddComponent<Rigidbody2D>()->bodyType = Rigidbody2D::Kinematic;
    elevator->AddComponent<Collider2D>();
    RecordingBehaviour* lift = Record(elevator);
    lift->logUpdates = false;
    GameObject* counter = Make("Counter");
    counter->SetPosition({1, 0, 0});
    counter->AddComponent<Collider2D>()->SetIsTrigger(true);
    Record(counter)->logUpdates = false;
    Frames(1);
    lift->StartRoutine([](std::vector<std::string>& out) -> Routine {
        co_await WaitFrame();
        out.push_back("routine");
    }(log));
    Take();

    // Everything below is set up between two frames; the next frame must deliver it in phase order.
    Record(Make("New"));
    ads.Initialize([&] { log.push_back("ads"); });
    elevator->SetPosition({1, 0, 0});
    engine.GetInput().Queue({PointerEvent::Kind::Down, {732, 960}});
    engine.GetInput().Queue({PointerEvent::Kind::Up, {732, 960}});
    engine.MoveTo(*counter, {1, 0, 0}, pt::GameSeconds(0), [&] { log.push_back("tween"); });
    EXPECT_EQ(Take(), (Entries{"New:Load", "New:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"New:FirstFrame", "ads", "Elevator:Trigger(Counter)", "Counter:Trigger(Elevator)",
                               "Counter:Tap", "New:Update", "routine", "tween"}));
}

// Every save a frame asks for becomes one commit at its save phase, after its routines and
// tweens have run; a save between frames, SaveNow and a scene's end commit at once.
TEST_F(EngineTest, SavesAskedForInAFrameBecomeOneCommitAtItsEnd) {
    GameObject* o = nullptr;
    RecordingBehaviour* saver = nullptr;
    Scene(0, [&] {
        o = Make("Saver");
        saver = Record(o);
        saver->logUpdates = false;
    });
    Scene(1, [&] { Record(Make("Next"))->logUpdates = false; });
    engine.LoadSceneNow(0);
    Frames(1);
    Take();
    const auto save = [&](const std::string& key) {
        store.SetInt(key, 1);
        store.Save();
        log.push_back(key + " " + std::to_string(backend->Commits()));
    };
    saver->Do("Update", [&] {
        save("update");
        save("update again");
    });
    // By value: the routine outlives this statement.
    saver->StartRoutine([](std::function<void(const std::string&)> saveLater) -> Routine {
        co_await WaitFrame();
        saveLater("routine");
    }(save));
    engine.MoveTo(*o, {1, 0, 0}, pt::GameSeconds(0), [&] { save("tween"); });
    Frames(1);
    // Nothing was committed while the frame ran; all of it at its end, in one transaction.
    EXPECT_EQ(Take(), (Entries{"update 0", "update again 0", "routine 0", "tween 0"}));
    EXPECT_EQ(backend->Commits(), 1);
    EXPECT_EQ(backend->LastChanged().size(), 4u);

    saver->actions.clear();
    save("between frames");
    EXPECT_EQ(Take(), (Entries{"between frames 2"}));
    Frames(1);
    EXPECT_EQ(backend->Commits(), 2) << "a frame that asks for no save commits nothing";

    saver->Do("Update", [&] {
        store.SetInt("now", 1);
        store.SaveNow();
        log.push_back("now " + std::to_string(backend->Commits()));
        save("then");
        engine.LoadScene(1);
    });
    saver->Do("SceneEnd", [&] { store.SetInt("ended", 1); });
    Frames(1);
    // SaveNow at once, the frame's own save at its end, then the scene end's at once.
    EXPECT_EQ(Take(), (Entries{"now 3", "then 3", "Saver:SceneEnd", "Saver:Disable", "Saver:Destroy", "Next:Load",
                               "Next:Enable"}));
    EXPECT_EQ(backend->Commits(), 5);
    EXPECT_EQ(backend->LastChanged(), (StoredValues{{"ended", StoredValue::Int(1)}}));
}

TEST_F(EngineTest, RequestedLoadWaitsForTheEndOfTheFrameAndKeepsKeptObjects) {
    GameObject* keeper = nullptr;
    RecordingBehaviour* a = nullptr;
    Scene(0, [&] {
        a = Record(Make("A"));
        RecordingBehaviour* b = Record(Make("B"));
        b->Do("FirstFrame", [&, b] {
            b->StartRoutine([](RecordingBehaviour& self) -> Routine {
                co_await WaitFrame();
                self.log->push_back("B:Routine");
            }(*b));
            engine.MoveTo(b->Object(), {1, 0, 0}, pt::GameSeconds(0), [&] { log.push_back("B:Tweened"); });
        });
        keeper = Make("Keeper");
        Record(keeper)->logUpdates = false;
        engine.KeepAcrossLoads(keeper);
        Record(Make("KeptChild", keeper))->logUpdates = false;
    });
    Scene(1, [&] { Record(Make("N")); });
    engine.LoadSceneNow(0);
    Frames(1);
    Take();
    a->Do("Update", [&] {
        engine.LoadScene(1);
        Take();  // only what follows the request matters here
    });
    Frames(1);
    EXPECT_EQ(engine.ActiveScene(), 1);
    EXPECT_EQ(Take(), (Entries{"B:Update", "B:Routine", "B:Tweened",  // the old scene finishes its frame
                               "A:SceneEnd", "B:SceneEnd", "A:Disable", "A:Destroy", "B:Disable", "B:Destroy", "N:Load",
                               "N:Enable"}));
    ASSERT_EQ(engine.LiveObjects().size(), 3u);
    EXPECT_EQ(engine.LiveObjects()[0], keeper);
    EXPECT_EQ(engine.LiveObjects()[1]->Name(), "KeptChild");
    EXPECT_EQ(engine.RoutineCount(), 0u);
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"N:FirstFrame", "N:Update"}));

    // A build number nobody registered changes nothing.
    EXPECT_FALSE(engine.LoadSceneNow(7));
    EXPECT_EQ(engine.ActiveScene(), 1);
    EXPECT_EQ(engine.LiveObjects().size(), 3u);
}

TEST_F(EngineTest, ObjectNeverActivatedGetsNoSceneEnd) {
    Scene(0, [&] {
        Record(Make("Shown"));
        GameObject* hidden = Make("Hidden");
        Record(hidden);
        hidden->SetActive(false);
        GameObject* wasShown = Make("WasShown");
        Record(wasShown)->Do("FirstFrame", [wasShown] { wasShown->SetActive(false); });
    });
    Scene(1, [] {});
    engine.LoadSceneNow(0);
    Frames(1);
    Take();
    engine.LoadSceneNow(1);
    // The hidden object never loaded what it would put back into the store.
    EXPECT_EQ(Take(),
              (Entries{"Shown:SceneEnd", "WasShown:SceneEnd", "Shown:Disable", "Shown:Destroy", "WasShown:Destroy"}));
}

// A copy of a kept manager made by the next load removes itself; none of its other behaviours,
// nor its children, may run any hook.
TEST_F(EngineTest, DuplicateDestroyedByItsOwnLoadHookRunsNoOtherHook) {
    Scene(0, [&] {
        GameObject* manager = Make("Manager");
        manager->AddComponent<UniqueBehaviour>();
        Record(manager);
        Record(Make("ManagerChild", manager));
        Record(Make("Floor"));
    });
    engine.LoadSceneNow(0);
    Frames(1);
    UniqueBehaviour* kept = engine.FindObjectOfType<UniqueBehaviour>();
    ASSERT_NE(kept, nullptr);
    Take();

    engine.LoadSceneNow(0);
    EXPECT_EQ(Take(), (Entries{"Floor:SceneEnd", "Floor:Disable", "Floor:Destroy", "Floor:Load", "Floor:Enable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"Floor:FirstFrame", "Manager:Update", "ManagerChild:Update", "Floor:Update"}));
    EXPECT_EQ(engine.FindObjectOfType<UniqueBehaviour>(), kept);
    EXPECT_EQ(engine.LiveObjects().size(), 3u);
}

TEST_F(EngineTest, DestroyedObjectIsGoneAtOnceAndFreedAtTheEndOfTheFrame) {
    GameObject *victim = nullptr, *later = nullptr;
    RecordingBehaviour* killer = nullptr;
    Scene(0, [&] {
        killer = Record(Make("Killer"));
        victim = Make("Victim");
        victim->SetTag("Pizza");
        Record(victim);
        Record(Make("VictimChild", victim));
        later = Make("Later");
        later->SetTag("Pizza");
        Record(later)->logUpdates = false;
    });
    engine.LoadSceneNow(0);
    Frames(1);
    Take();
    Ref<GameObject> objectRef(victim);
    Ref<RecordingBehaviour> behaviourRef(victim->GetComponent<RecordingBehaviour>());
    killer->Do("Update", [&] {
        killer->actions.clear();
        engine.Destroy(victim);
        EXPECT_FALSE(objectRef);
        EXPECT_FALSE(behaviourRef);
        EXPECT_TRUE(victim->IsDestroyed());
        EXPECT_FALSE(victim->ActiveInHierarchy());
        EXPECT_EQ(victim->GetComponent<RecordingBehaviour>(), nullptr);
        EXPECT_EQ(engine.FindWithTag("Pizza"), later);
        EXPECT_EQ(engine.FindObjectOfType<RecordingBehaviour>(), killer);
        EXPECT_EQ(engine.LiveObjects().size(), 2u);
        // Retagging what is already gone must not bring it back into the lookups.
        victim->SetTag("Ghost");
        // Still readable until the frame ends (ASan reports an early free here).
        later->GetComponent<RecordingBehaviour>()->Do("Update", [&] { log.push_back("read " + victim->Name()); });
    });
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"Killer:Update", "Victim:Disable", "Victim:Destroy", "VictimChild:Disable",
                               "VictimChild:Destroy", "read Victim"}));
    later->GetComponent<RecordingBehaviour>()->actions.clear();
    Frames(1);
    EXPECT_EQ(engine.FindWithTag("Ghost"), nullptr);
    EXPECT_EQ(Take(), (Entries{"Killer:Update"}));
}

// Anything a destroy hook puts on the dying object goes with it, instead of outliving its memory.
TEST_F(EngineTest, ChildAddedToADyingObjectByItsDestroyHookIsDestroyedToo) {
    GameObject* parent = nullptr;
    Scene(0, [&] {
        parent = Make("Parent");
        Record(Make("First", parent))->Do("Destroy", [&] {
            Record(engine.CreateObject("Spawned", parent));
            Record(parent, "OnParent");  // the parent's own behaviours are already done: this one never runs
        });
    });
    engine.LoadSceneNow(0);
    Take();
    engine.Destroy(parent);
    EXPECT_EQ(Take(), (Entries{"First:Disable", "First:Destroy", "Spawned:Load", "Spawned:Enable", "Spawned:Disable",
                               "Spawned:Destroy"}));
    Frames(1);
    EXPECT_TRUE(engine.LiveObjects().empty());
    EXPECT_EQ(engine.FindObjectOfType<RecordingBehaviour>(), nullptr);
}

TEST_F(EngineTest, LookupsFindTheFirstActiveObjectInCreationOrder) {
    GameObject *hiddenFirst = nullptr, *second = nullptr, *third = nullptr;
    Scene(0, [&] {
        GameObject* pattern = engine.CreateTemplate("Pattern");
        pattern->SetTag("Pizza");
        Record(pattern);
        hiddenFirst = Make("HiddenFirst");
        Record(hiddenFirst);
        hiddenFirst->SetActive(false);
        second = Make("Second");
        Record(second);
        second->SetTag("Pizza");
        third = Make("Third");
        Record(third);
        third->SetTag("Pizza");
    });
    engine.LoadSceneNow(0);
    auto typed = [&] {
        RecordingBehaviour* r = engine.FindObjectOfType<RecordingBehaviour>();
        return r ? &r->Object() : nullptr;
    };
    EXPECT_EQ(engine.FindWithTag("Pizza"), second);
    EXPECT_EQ(typed(), second);
    hiddenFirst->SetTag("Pizza");  // tagged last, created earlier: creation order decides
    hiddenFirst->SetActive(true);
    EXPECT_EQ(engine.FindWithTag("Pizza"), hiddenFirst);
    EXPECT_EQ(typed(), hiddenFirst);
    hiddenFirst->SetTag("Other");
    second->SetActive(false);
    EXPECT_EQ(engine.FindWithTag("Pizza"), third);
    EXPECT_EQ(engine.FindWithTag("Other"), hiddenFirst);
    engine.Destroy(third);
    EXPECT_EQ(engine.FindWithTag("Pizza"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Nothing"), nullptr);
}

// A behaviour is found by its own class or any base, first in the order they were added.
TEST_F(EngineTest, GetComponentFindsTheFirstBehaviourOfTheClassOrDerivedFromIt) {
    GameObject* derivedFirst = Make("DerivedFirst");
    RecordingBehaviour* recorder = Record(derivedFirst);
    StoneOven* stone = derivedFirst->AddComponent<StoneOven>();
    derivedFirst->AddComponent<Oven>();
    EXPECT_EQ(derivedFirst->GetComponent<Oven>(), stone);
    EXPECT_EQ(derivedFirst->GetComponent<StoneOven>(), stone);
    EXPECT_EQ(derivedFirst->GetComponent<Behaviour>(), recorder);
    EXPECT_EQ(derivedFirst->GetComponent<const RecordingBehaviour>(), recorder);

    GameObject* baseFirst = Make("BaseFirst");
    Oven* plain = baseFirst->AddComponent<Oven>();
    stone = baseFirst->AddComponent<StoneOven>();
    EXPECT_EQ(baseFirst->GetComponent<Oven>(), plain);
    EXPECT_EQ(baseFirst->GetComponent<StoneOven>(), stone);
    EXPECT_EQ(baseFirst->GetComponent<RecordingBehaviour>(), nullptr);
}

TEST_F(EngineTest, PositionsConvertThroughParentsScaleAndRotation) {
    struct Case {
        const char* name;
        Vec3 parentPosition, parentScale;
        float parentRotation;
        Vec3 local, world;
    };
    const Case cases[] = {
        {"plain offset", {10, 5, 0}, {1, 1, 1}, 0, {1, 2, 3}, {11, 7, 3}},
        {"scaled", {10, 0, 0}, {2, 3, 1}, 0, {1, 1, 1}, {12, 3, 1}},
        {"quarter turn", {10, 0, 0}, {2, 2, 1}, 90, {1, 0, 0}, {10, 2, 0}},
        {"mirrored", {0, 0, 0}, {-1, 1, 1}, 0, {4, 1, 0}, {-4, 1, 0}},
        // Through a zero scale a coordinate maps to 0 and back to 0: the world point collapses
        // onto the parent on that axis and nothing becomes NaN.
        {"zero x scale", {3, 4, 0}, {0, 2, 1}, 0, {0, 1, 0}, {3, 6, 0}},
        {"all zero", {3, 4, 5}, {0, 0, 0}, 30, {0, 0, 0}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = Make("Parent");
        parent->SetPosition(c.parentPosition);
        parent->SetLocalScale(c.parentScale);
        parent->SetRotationZ(c.parentRotation);
        GameObject* child = Make("Child", parent);
        child->SetPosition(c.world);
        const Vec3 local = child->LocalPosition();
        EXPECT_NEAR(local.x, c.local.x, 1e-5f);
        EXPECT_NEAR(local.y, c.local.y, 1e-5f);
        EXPECT_NEAR(local.z, c.local.z, 1e-5f);
        child->SetLocalPosition(c.local);
        const Vec3 world = child->Position();
        EXPECT_NEAR(world.x, c.world.x, 1e-5f);
        EXPECT_NEAR(world.y, c.world.y, 1e-5f);
        EXPECT_NEAR(world.z, c.world.z, 1e-5f);
    }
    // A point off the collapsed axis has no preimage; it maps to 0 rather than NaN.
    GameObject* flat = Make("Flat");
    flat->SetLocalScale({0, 1, 1});
    GameObject* child = Make("Child", flat);
    child->SetPosition({7, 2, 0});
    EXPECT_EQ(child->LocalPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(child->Position(), (Vec3{0, 2, 0}));
    // Re-parenting keeps the world position unless told otherwise.
    GameObject* other = Make("Other");
    other->SetPosition({1, 1, 0});
    child->SetParent(other);
    EXPECT_EQ(child->Position(), (Vec3{0, 2, 0}));
    EXPECT_EQ(child->LocalPosition(), (Vec3{-1, 1, 0}));
    child->SetParent(nullptr, false);
    EXPECT_EQ(child->Position(), (Vec3{-1, 1, 0}));
}

TEST_F(EngineTest, GameTimeIsUnscaledFrameTimeTimesTimeScale) {
    engine.SetTimeScale(2.5f);
    Frames(60);
    EXPECT_NEAR(engine.UnscaledTime().count(), 1.0, 1e-5);
    EXPECT_NEAR(engine.GameTime().count(), 2.5, 1e-5);
    EXPECT_FLOAT_EQ(engine.DeltaTime().count(), 2.5f / 60.0f);
    EXPECT_FLOAT_EQ(engine.UnscaledDeltaTime().count(), 1.0f / 60.0f);
    // The device clock moves with real (unscaled) time only.
    EXPECT_NEAR(static_cast<double>(clock.NowUtcMicros() - 1'700'000'000'000'000), 1e6, 10);
    engine.SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(engine.GameTime().count(), 2.5, 1e-5);
    EXPECT_EQ(engine.DeltaTime().count(), 0.0f);
    EXPECT_EQ(engine.FrameIndex(), 70u);
}

}  // namespace
}  // namespace pt
