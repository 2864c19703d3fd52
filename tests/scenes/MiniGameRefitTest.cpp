// A change of the screen in a mini-game lays its board out again exactly as a start there at the
// new size lays it out: the world that follows the screen's top, the view, the interface and the
// catcher's spawn band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "common/HeadlessGame.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace {

using pt::Vec2;

// Everything of the layout: each object's place in the world (but the falling pizzas, which
// drop where chance has them), each interface rectangle, the view's half height and the
// catcher's corner.
struct Layout {
    std::vector<std::string> names;
    std::vector<float> figures;
};

Layout Measure(pt::Engine& e) {
    Layout out;
    auto add = [&out](const std::string& name, std::initializer_list<float> figures) {
        for (float f : figures) out.names.push_back(name), out.figures.push_back(f);
    };
    for (pt::GameObject* o : e.LiveObjects()) {
        if (o->InTemplate() || o->Tag() == "Pizza") continue;
        if (const auto* rect = o->GetComponent<pt::RectTransform>()) {
            const pt::ScreenRect r = rect->ScreenRectangle();
            add(o->Name(), {r.min.x, r.min.y, r.max.x, r.max.y});
        } else {
            add(o->Name(), {o->Position().x, o->Position().y, o->Position().z});
        }
    }
    add("view", {e.MainCamera()->orthographicSize});
    if (const auto* catcher = e.FindObjectOfType<PizzaCatcherManager>())
        add("corner", {catcher->worled.x, catcher->worled.y});
    // The kept managers' objects may be listed elsewhere among the scene's; each by its name.
    std::vector<size_t> order(out.names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&out](size_t i, size_t j) { return out.names[i] < out.names[j]; });
    Layout sorted;
    for (size_t i : order) sorted.names.push_back(out.names[i]), sorted.figures.push_back(out.figures[i]);
    return sorted;
}

struct Change {
    int scene;
    Vec2 from, to;
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << "scene " << c.scene << " " << c.from.x << "x" << c.from.y << " to " << c.to.x << "x" << c.to.y;
}

// The app opened on `screen`, the tower run a little, then the mini-game entered.
void Enter(HeadlessGame& game, int scene, Vec2 screen) {
    game.engine.SetScreen(screen, {0, 0, screen.x, screen.y});
    game.Restart();
    game.Seconds(2);
    game.engine.LoadScene(scene);
    game.Frames(2);
    ASSERT_EQ(game.engine.ActiveScene(), scene);
}

class MiniGameRefit : public ::testing::TestWithParam<Change> {};

TEST_P(MiniGameRefit, AResizeLaysOutAsAFreshStartAtTheNewSize) {
    const Change c = GetParam();
    // One game at a time: the managers kept across scenes are one of a kind.
    Layout a, b;
    {
        HeadlessGame fresh;
        Enter(fresh, c.scene, c.to);
        fresh.Frames(1);
        b = Measure(fresh.engine);
    }
    {
        HeadlessGame resized;
        Enter(resized, c.scene, c.from);
        resized.engine.SetScreen(c.to, {0, 0, c.to.x, c.to.y});
        // A frame after it, as the fresh one had: what reads the layout each frame read the new one.
        resized.Frames(1);
        a = Measure(resized.engine);
    }
    ASSERT_EQ(a.names, b.names);
    for (size_t i = 0; i < a.figures.size(); ++i) EXPECT_FLOAT_EQ(a.figures[i], b.figures[i]) << a.names[i];
}

INSTANTIATE_TEST_SUITE_P(Changes, MiniGameRefit,
                         ::testing::Values(Change{1, {540, 960}, {360, 840}}, Change{1, {1080, 1920}, {1080, 2400}},
                                           Change{2, {540, 960}, {360, 840}}, Change{2, {1080, 1920}, {1080, 2400}}));

}  // namespace
