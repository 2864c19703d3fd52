// The drawer's component lookup answers as GameObject::GetComponent does, subclasses included.
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "render/ComponentLookup.h"

namespace {

class Badge : public pt::SpriteRenderer {
    PT_BEHAVIOUR(Badge)
};

class ComponentLookupTest : public pt::EngineFixture {
protected:
    template <class T>
    void ExpectSameAsGetComponent(const pt::GameObject& o) {
        EXPECT_EQ(lookup.Get<T>(o), o.GetComponent<T>()) << T::kTypeName << " on " << o.Name();
    }
    void ExpectAllSame(const pt::GameObject& o) {
        ExpectSameAsGetComponent<pt::SpriteRenderer>(o);
        ExpectSameAsGetComponent<pt::RectTransform>(o);
        ExpectSameAsGetComponent<pt::Image>(o);
        ExpectSameAsGetComponent<pt::Text>(o);
        ExpectSameAsGetComponent<pt::Button>(o);
        ExpectSameAsGetComponent<pt::Animator>(o);
    }
    pt::ComponentLookup lookup;
};

TEST_F(ComponentLookupTest, AnswersAsGetComponentForEveryKind) {
    // A plain sprite asked about first, then a subclass of it: the answer is kept by class,
    // so the subclass must not be taken for a different kind, nor the plain one for a Badge.
    pt::GameObject* plain = Make("plain");
    plain->AddComponent<pt::SpriteRenderer>();
    ExpectAllSame(*plain);

    pt::GameObject* mixed = Make("mixed");
    Record(mixed);
    auto* badge = mixed->AddComponent<Badge>();
    mixed->AddComponent<pt::SpriteRenderer>();
    mixed->AddComponent<pt::Image>();
    mixed->AddComponent<pt::Text>();
    mixed->AddComponent<pt::Animator>();
    ExpectAllSame(*mixed);
    EXPECT_EQ(lookup.Get<pt::SpriteRenderer>(*mixed), badge) << "the first sprite, a subclass, comes first";

    pt::GameObject* panel = Make("panel");
    panel->AddComponent<pt::RectTransform>();
    panel->AddComponent<pt::Button>();
    ExpectAllSame(*panel);
    ExpectAllSame(*plain);

    EXPECT_EQ(lookup.KindsOf(*badge), pt::ComponentLookup::kSprite);
    using K = pt::ComponentLookup;
    EXPECT_EQ(lookup.KindsIn(*mixed), K::kSprite | K::kImage | K::kText | K::kAnimator);
    EXPECT_EQ(lookup.KindsIn(*panel), K::kRect | K::kButton);
}

TEST_F(ComponentLookupTest, SkipsDestroyedComponents) {
    pt::GameObject* o = Make("gone");
    o->AddComponent<pt::Image>();
    ASSERT_NE(lookup.Get<pt::Image>(*o), nullptr);
    engine.Destroy(o);  // its memory lasts to the end of the frame
    ExpectAllSame(*o);
    EXPECT_EQ(lookup.Get<pt::Image>(*o), nullptr);
    EXPECT_EQ(lookup.KindsIn(*o), 0);
}

}  // namespace
