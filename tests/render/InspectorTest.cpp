#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "render/GameView.h"
#include "render/Inspector.h"

namespace pt {
namespace {

// A behaviour with a double, as every gold amount of the game is.
class Purse : public Behaviour {
    PT_BEHAVIOUR(Purse)
public:
    double gold = 5;
    void Reflect(Fields& f) override { f.Scene("gold", gold); }
};

class InspectorTest : public EngineFixture {
protected:
    InspectorTest() {
        object = Make("Counter");
        sprite = object->AddComponent<SpriteRenderer>();
        sprite->sortingOrder = 2;
        text = object->AddComponent<Text>();
        inspector.Toggle();
        inspector.Select(object);
    }
    bool Type(const std::string& field, const std::string& typed, Behaviour& on) {
        if (!inspector.Edit(on, field)) return false;
        for (int i = 0; i < 12; ++i) inspector.HandleKey(engine, ViewKey::Backspace);
        inspector.HandleText(typed);
        return inspector.HandleKey(engine, ViewKey::Enter);
    }
    GameObject* object;
    SpriteRenderer* sprite;
    Text* text;
    Inspector inspector;
};

TEST_F(InspectorTest, EditsNumbersThroughTheReflectionList) {
    EXPECT_TRUE(Type("sortingOrder", "-7", *sprite));
    EXPECT_EQ(sprite->sortingOrder, -7);
    EXPECT_TRUE(Type("fontSize", "12.5", *text));
    EXPECT_FLOAT_EQ(text->fontSize, 12.5f);
    EXPECT_FALSE(inspector.Editing());
}

TEST_F(InspectorTest, RefusesWhatIsNotAWritableNumber) {
    // Outside input: damaged or out-of-range numbers change nothing.
    EXPECT_TRUE(Type("sortingOrder", "99999999999", *sprite));
    EXPECT_EQ(sprite->sortingOrder, 2);
    EXPECT_TRUE(Type("sortingOrder", "1.5.2", *sprite));
    EXPECT_EQ(sprite->sortingOrder, 2);
    // Letters are not taken while typing a number.
    EXPECT_TRUE(Type("sortingOrder", "4x", *sprite));
    EXPECT_EQ(sprite->sortingOrder, 4);
    // A text and an unknown field are not numbers to edit.
    EXPECT_FALSE(inspector.Edit(*text, "text"));
    EXPECT_FALSE(inspector.Edit(*text, "noSuchField"));
    // Escape leaves the value as it was.
    ASSERT_TRUE(inspector.Edit(*sprite, "sortingOrder"));
    inspector.HandleText("8");
    inspector.HandleKey(engine, ViewKey::Escape);
    EXPECT_EQ(sprite->sortingOrder, 4);
}

// A double field takes any finite double, a float field only what a float holds.
TEST_F(InspectorTest, EditsADoubleBeyondTheFloatRange) {
    Purse* purse = object->AddComponent<Purse>();
    text->fontSize = 10;
    EXPECT_TRUE(Type("gold", "1e39", *purse));
    EXPECT_EQ(purse->gold, 1e39);
    EXPECT_TRUE(Type("gold", "1e309", *purse));
    EXPECT_EQ(purse->gold, 1e39);
    EXPECT_TRUE(Type("fontSize", "1e39", *text));
    EXPECT_EQ(text->fontSize, 10.0f);
}

TEST_F(InspectorTest, ListsEveryObjectAndField) {
    engine.SetScreen({540, 960}, {0, 0, 540, 960});
    DrawList list;
    inspector.Draw(engine, list);
    bool name = false, field = false, value = false;
    for (const DrawCommand& c : list.Commands())
        if (const auto* t = std::get_if<DrawText>(&c)) {
            name |= t->text.find("Counter") != std::string::npos;
            field |= t->text == "sortingOrder";
            value |= t->text == "2";
        }
    EXPECT_TRUE(name && field && value);
    // Closed, it draws nothing and takes no input.
    inspector.Toggle();
    DrawList none;
    inspector.Draw(engine, none);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_FALSE(inspector.HandlePointer(engine, {PointerEvent::Kind::Down, {10, 950}}));
}

TEST(InspectorDescribe, ShowsEachKindOfValue) {
    EXPECT_EQ(Inspector::Describe(FieldValue(true)), "true");
    EXPECT_EQ(Inspector::Describe(FieldValue(int64_t{1} << 40)), "1099511627776");
    EXPECT_EQ(Inspector::Describe(FieldValue(2.5f)), "2.5");
    EXPECT_EQ(Inspector::Describe(FieldValue(std::string("cook"))), "\"cook\"");
    EXPECT_EQ(Inspector::Describe(FieldValue(Vec2{1, 2})), "(1, 2)");
    EXPECT_EQ(Inspector::Describe(FieldValue(ObjectLink{})), "none");
}

// F1 goes through the view, which opens the inspector only in a run with the developer keys.
using GameViewInspector = EngineFixture;

TEST_F(GameViewInspector, OpensOnlyWithTheDeveloperKeys) {
    GameView view;
    EXPECT_FALSE(view.ToggleInspector(engine));
    EXPECT_FALSE(view.GetInspector().IsOpen());
    engine.SetDevKeys(true);
    EXPECT_TRUE(view.ToggleInspector(engine));
    EXPECT_TRUE(view.GetInspector().IsOpen());
    // Shut again even when the keys went off while it was open.
    engine.SetDevKeys(false);
    EXPECT_TRUE(view.ToggleInspector(engine));
    EXPECT_FALSE(view.GetInspector().IsOpen());
}

}  // namespace
}  // namespace pt
