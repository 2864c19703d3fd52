// The worked example of docs/writing-a-behaviour.md, compiled and run, so the page cannot drift
// from what the engine does.
#include <gtest/gtest.h>

#include <string>

#include "platform/EngineFixture.h"
#include "platform/Text.h"

namespace pt {
namespace {

// A pizza oven: bakes one pizza every `bakeSeconds` of game time and shows the count on a sign.
class Oven : public Behaviour {
    PT_BEHAVIOUR(Oven)
    float bakeSeconds = 2;  // scene value: the scene (or a template) says how fast
    Ref<Text> sign;         // scene value: another object of the scene
    int32_t baked = 0;      // code value: only this class changes it
    int32_t unlisted = 0;   // in no list: a template copy never gets the pattern's value

    void Reflect(Fields& f) override { f.Scene("bakeSeconds", bakeSeconds).Scene("sign", sign).Code("baked", baked); }
    void FirstFrame() override { StartRoutine(Bake()); }

private:
    Routine Bake() {
        for (;;) {
            co_await Wait(pt::GameSeconds(bakeSeconds));
            ++baked;
            if (sign) sign->text = std::to_string(baked);
        }
    }
};

class BehaviourExample : public EngineFixture {
protected:
    BehaviourExample() {
        engine.RegisterScene(0, [this](Engine& e) {
            GameObject* signObject = e.CreateObject("Sign");
            sign = signObject->AddComponent<Text>();
            oven = e.CreateObject("Oven")->AddComponent<Oven>();
            oven->sign = sign;
            pattern = e.CreateTemplate("FastOven");
            auto* fast = pattern->AddComponent<Oven>();
            fast->bakeSeconds = 0.5f;
            fast->baked = 40;
            fast->unlisted = 9;
        });
        engine.LoadSceneNow(0);
    }
    Oven* oven = nullptr;
    Text* sign = nullptr;
    GameObject* pattern = nullptr;
};

TEST_F(BehaviourExample, BakesOnGameTimeAndShowsTheCount) {
    Frames(60 * 4 + 1);  // four seconds at 60 frames a second
    EXPECT_EQ(oven->baked, 2);
    EXPECT_EQ(sign->text, "2");
    // Game time runs at the time scale: twice as fast bakes twice as many.
    engine.SetTimeScale(2);
    Frames(60 * 4);
    EXPECT_EQ(oven->baked, 6);
}

TEST_F(BehaviourExample, ACopyTakesSceneValuesOnly) {
    GameObject* copy = engine.Instantiate(*pattern, nullptr, {});
    const Oven& fast = *copy->GetComponent<Oven>();
    EXPECT_EQ(fast.bakeSeconds, 0.5f);  // scene value: copied
    EXPECT_EQ(fast.baked, 0);           // code value: the construction value
    EXPECT_EQ(fast.unlisted, 0);        // not listed: silently left at the construction value
    Frames(90);                         // a second and a half: pizzas at half a second and at one
    EXPECT_EQ(fast.baked, 2);
}

}  // namespace
}  // namespace pt
