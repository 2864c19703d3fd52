// Contacts in the frame loop: enter hooks once per new contact, on both sides, and falling bodies.
#include <gtest/gtest.h>

#include <string>

#include "platform/Collider2D.h"
#include "platform/EngineFixture.h"
#include "platform/PhysicsSystem.h"
#include "platform/Rigidbody2D.h"

namespace pt {
namespace {

class PhysicsSystemTest : public EngineFixture {
protected:
    // A 1 x 1 box collider at `at`, with a body unless `body` is negative.
    GameObject* Body(const std::string& name, Vec3 at, int32_t body, bool trigger = false) {
        GameObject* o = Make(name);
        o->SetPosition(at);
        if (body >= 0) o->AddComponent<Rigidbody2D>()->bodyType = body;
        o->AddComponent<Collider2D>()->SetIsTrigger(trigger);
        Record(o)->logUpdates = false;
        return o;
    }
    static constexpr int32_t kNoBody = -1;
};

TEST_F(PhysicsSystemTest, KinematicBodyMovedIntoAStaticTriggerReportsOncePerEntry) {
    GameObject* elevator = Body("Elevator", {0, 0, 0}, Rigidbody2D::Kinematic);
    elevator->GetComponent<RecordingBehaviour>()->logUpdates = true;
    Body("Counter", {0, 3, 0}, kNoBody, /*trigger=*/true);
    Frames(2);
    Take();

    elevator->SetPosition({0, 2.5f, 0});
    Frames(1);
    // Contacts come before the per-frame hooks, so the elevator sees its stop in the same frame.
    EXPECT_EQ(Take(), (Entries{"Elevator:Trigger(Counter)", "Counter:Trigger(Elevator)", "Elevator:Update"}));
    elevator->SetPosition({0, 2.8f, 0});  // still inside: nothing new
    Frames(3);
    EXPECT_EQ(Take(), (Entries{"Elevator:Update", "Elevator:Update", "Elevator:Update"}));
    elevator->GetComponent<RecordingBehaviour>()->logUpdates = false;

    elevator->SetPosition({0, 0, 0});
    Frames(1);
    engine.MoveTo(*elevator, {0, 3, 0}, pt::GameSeconds(0.5f), nullptr);  // moved by a tween this time
    Frames(40);
    EXPECT_EQ(Take(), (Entries{"Elevator:Trigger(Counter)", "Counter:Trigger(Elevator)"}));

    // Hidden while inside and shown again: a new contact.
    elevator->SetActive(false);
    Frames(1);
    elevator->SetActive(true);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"Elevator:Trigger(Counter)", "Counter:Trigger(Elevator)"}));
}

TEST_F(PhysicsSystemTest, PairsReportByKindOnlyWhenOneSideCanMove) {
    struct Case {
        const char* name;
        int32_t bodyA, bodyB;
        bool triggerA, triggerB;
        Entries expected;
    };
    const Case cases[] = {
        {"kinematic into a wall", Rigidbody2D::Kinematic, kNoBody, false, false, {"A:Collision(B)", "B:Collision(A)"}},
        {"dynamic into a static body",
         Rigidbody2D::Dynamic,
         Rigidbody2D::Static,
         false,
         false,
         {"A:Collision(B)", "B:Collision(A)"}},
        {"trigger on the moving side",
         Rigidbody2D::Kinematic,
         Rigidbody2D::Static,
         true,
         false,
         {"A:Trigger(B)", "B:Trigger(A)"}},
        {"two triggers", Rigidbody2D::Kinematic, kNoBody, true, true, {"A:Trigger(B)", "B:Trigger(A)"}},
        {"static against no body", Rigidbody2D::Static, kNoBody, false, true, {}},
        {"no bodies at all", kNoBody, kNoBody, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Physics().gravity = {0, 0};  // the dynamic case stays where it is put
        GameObject* a = Body("A", {10, 0, 0}, c.bodyA, c.triggerA);
        GameObject* b = Body("B", {0, 0, 0}, c.bodyB, c.triggerB);
        Frames(1);
        Take();
        a->SetPosition({0.5f, 0.5f, 0});
        Frames(3);
        EXPECT_EQ(Take(), c.expected);
        engine.Destroy(a);
        engine.Destroy(b);
        Frames(1);
        Take();
    }
}

TEST_F(PhysicsSystemTest, DynamicBodyFallsUnderScaledGravityAndLandsInATrigger) {
    GameObject* pizza = Body("Pizza", {0, 10, 0}, Rigidbody2D::Dynamic);
    GameObject* feather = Body("Feather", {5, 10, 0}, Rigidbody2D::Dynamic);
    feather->GetComponent<Rigidbody2D>()->gravityScale = 0.5f;
    GameObject* held = Body("Held", {-5, 10, 0}, Rigidbody2D::Kinematic);
    Body("Plate", {0, 5, 0}, kNoBody, /*trigger=*/true);
    Frames(1);
    Take();
    Frames(59);
    // Velocity first, then position: after n steps the drop is g dt^2 n(n+1)/2.
    const float drop = 9.81f * (1.0f / 3600) * 60 * 61 / 2;
    EXPECT_NEAR(pizza->Position().y, 10 - drop, 1e-3f);
    EXPECT_NEAR(pizza->GetComponent<Rigidbody2D>()->velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(feather->Position().y, 10 - drop / 2, 1e-3f);
    EXPECT_EQ(held->Position().y, 10.0f);
    // The pizza's bottom edge (y - 0.5) passed the plate's top edge (5.5) once, and it is still inside.
    EXPECT_EQ(Take(), (Entries{"Pizza:Trigger(Plate)", "Plate:Trigger(Pizza)"}));
}

TEST_F(PhysicsSystemTest, HookThatDestroysTheOtherSideSparesItsHooks) {
    GameObject* catcher = Body("Catcher", {0, 0, 0}, Rigidbody2D::Kinematic);
    GameObject* pizza = Body("Pizza", {5, 0, 0}, kNoBody, /*trigger=*/true);
    Body("Second", {5, 0.2f, 0}, kNoBody, /*trigger=*/true);
    catcher->GetComponent<RecordingBehaviour>()->Do("Trigger", [&] { engine.Destroy(pizza); });
    Frames(1);
    Take();
    catcher->SetPosition({5, 0, 0});
    Frames(1);
    // The destroyed pizza hears nothing; the second contact of the same step still arrives.
    EXPECT_EQ(Take(), (Entries{"Catcher:Trigger(Pizza)", "Pizza:Disable", "Pizza:Destroy", "Catcher:Trigger(Second)",
                               "Second:Trigger(Catcher)"}));
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

TEST_F(PhysicsSystemTest, AContinuousBodyTouchesAThinTriggerItPassesBetweenTwoFrames) {
    for (const bool continuous : {false, true}) {
        GameObject* cabin = Body(continuous ? "Swept" : "Stepped", {10, 0, 0}, Rigidbody2D::Kinematic);
        cabin->GetComponent<Rigidbody2D>()->continuous = continuous;
        GameObject* counter = Body("Counter", {10, 5, 0}, kNoBody, /*trigger=*/true);
        counter->SetLocalScale({1, 0.1f, 1});
        Frames(2);
        Take();
        // Two units a frame, past a counter a tenth of a unit tall.
        for (int i = 1; i <= 5; ++i) {
            cabin->SetPosition({10, 2.0f * static_cast<float>(i), 0});
            Frames(1);
        }
        const Entries expected = continuous ? Entries{"Swept:Trigger(Counter)", "Counter:Trigger(Swept)"} : Entries{};
        EXPECT_EQ(Take(), expected) << (continuous ? "swept" : "stepped");
        engine.Destroy(cabin);
        engine.Destroy(counter);
        Frames(1);
        Take();
    }
}

TEST_F(PhysicsSystemTest, AContinuousBodyStartsItsSweepWhereItFirstIs) {
    // Nothing lies on its way at the first step: a sweep from the origin would meet the counter.
    GameObject* cabin = Body("Cabin", {10, 0, 0}, Rigidbody2D::Kinematic);
    cabin->GetComponent<Rigidbody2D>()->continuous = true;
    Body("Counter", {5, 0, 0}, kNoBody, /*trigger=*/true);
    Frames(3);
    for (const std::string& entry : Take()) EXPECT_EQ(entry.find("Trigger"), std::string::npos) << entry;
}

}  // namespace
}  // namespace pt
