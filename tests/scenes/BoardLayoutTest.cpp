// The screens outside the tower laid out for every upright phone from 9:16 to 9:21: what is
// drawn stays inside the screen and the parts a player reads or taps never cover each other.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/HeadlessGame.h"
#include "flow/GameDataManager.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "render/GameView.h"

namespace {

using pt::ScreenRect;
using pt::Vec2;

// The test parameter. `name` becomes part of the test's name, where gtest allows only letters,
// digits and underscores, hence "9x19_5" for 9:19.5.
struct Screen {
    const char* name;
    Vec2 size;
};

// 9:16, a 390x844 phone at a device scale of 2 (9:19.5), 9:20 and 9:21.
const Screen kScreens[] = {
    {"Ratio9x16", {720, 1280}}, {"Ratio9x19_5", {780, 1688}}, {"Ratio9x20", {720, 1600}}, {"Ratio9x21", {720, 1680}}};

// gtest finds this through the namespace of Screen and prints the name in failures instead of the
// raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// Touching the screen's edge counts as inside. A rectangle with no width or height fails, so a
// part that was never laid out cannot pass.
bool Inside(const ScreenRect& r, Vec2 screen) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y && r.min.x < r.max.x &&
           r.min.y < r.max.y;
}

// Strict comparisons: a shared edge is no overlap, so spans 0 to 10 and 10 to 20 stand apart.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + ")";
}

// Rectangles come from two sources: DrawnImage takes them from the composed draw list, RectOf from
// an object's RectTransform. Both are in screen pixels with y growing upwards, so the tests can
// compare them directly.
class BoardLayout : public ::testing::TestWithParam<Screen> {
protected:
    // The app opened again on this screen: every scene is built for the screen it starts on.
    BoardLayout() {
        // The size has to be set before Restart, or the first scene would keep the layout of the
        // previous screen.
        game.engine.SetScreen(ScreenSize(), {0, 0, ScreenSize().x, ScreenSize().y});
        game.Restart();
    }
    Vec2 ScreenSize() const { return GetParam().size; }

    // Where a picture was drawn in the current frame, in screen pixels from the bottom-left.
    bool DrawnImage(const std::function<bool(int)>& isPicture, ScreenRect& out) {
        // Composes the frame anew on each call, so it shows the game as it is now. The first
        // matching picture wins, and `out` is left alone when there is none.
        const pt::DrawList& list = view.Compose(game.engine);
        for (const pt::DrawCommand& c : list.Commands()) {
            const auto* d = std::get_if<pt::DrawImage>(&c);
            if (!d || !isPicture(d->image)) continue;
            const float h = ScreenSize().y;
            // Draw commands measure y down from the top, so it is flipped: on a screen 1280 high,
            // a picture at y 100 with height 50 spans 1130 to 1180.
            out = {{d->x, h - (d->y + d->h)}, {d->x + d->w, h - d->y}};
            return true;
        }
        return false;
    }
    bool Drawn(const std::string& picture, ScreenRect& out) {
        const int image = view.Art().ImageNamed(picture);
        return DrawnImage([image](int i) { return i == image; }, out);
    }
    pt::GameObject* Named(const std::string& name) {
        for (pt::GameObject* o : game.engine.LiveObjects())
            if (o->Name() == name) return o;
        // Not fatal, so the test runs on and callers must handle the null; RectOf turns it into an
        // empty rectangle.
        ADD_FAILURE() << "no object named " << name;
        return nullptr;
    }
    ScreenRect RectOf(const std::string& name) {
        pt::GameObject* o = Named(name);
        return o ? o->GetComponent<pt::RectTransform>()->ScreenRectangle() : ScreenRect{};
    }
    // The tower runs first, as in play, so the managers kept across scenes are up.
    void Enter(int scene) {
        game.Seconds(2);
        game.engine.LoadScene(scene);
        // Gives the new scene two frames to come up before anything is measured.
        game.Frames(2);
        ASSERT_EQ(game.engine.ActiveScene(), scene);
    }

    HeadlessGame game;
    pt::GameView view;
};

TEST_P(BoardLayout, TheLoadingScreensTitleStandsClearOfItsBar) {
    // Only one frame, because the loading panel must still be up; the ASSERT below makes sure of
    // it.
    game.Frames(1);
    GameDataManager& data = GameDataManager::Instance();
    ASSERT_TRUE(data.DataLoadPanel->ActiveSelf());
    ScreenRect logo, bar = data.LoadingBar->Object().GetComponent<pt::RectTransform>()->ScreenRectangle(),
                     percent = data.LoadingBarTMP->Object().GetComponent<pt::RectTransform>()->ScreenRectangle();
    ASSERT_TRUE(Drawn("loading_logo", logo)) << "the title is drawn";
    for (const ScreenRect& r : {logo, bar, percent}) EXPECT_TRUE(Inside(r, ScreenSize())) << Show(r);
    // y grows upwards, so the title's lower edge must be higher than the bar's upper edge.
    EXPECT_GT(logo.min.y, bar.max.y) << "the title " << Show(logo) << " above the bar " << Show(bar);
    EXPECT_FALSE(Overlap(percent, bar)) << Show(percent) << " on the bar " << Show(bar);
    EXPECT_FALSE(Overlap(percent, logo)) << Show(percent) << " on the title " << Show(logo);
}

TEST_P(BoardLayout, EveryBowlOfTheMakerStandsOnTheScreenApartFromThePizzaAndTheTopLine) {
    Enter(1);
    ScreenRect pizza;
    ASSERT_TRUE(Drawn("pizza_base", pizza));
    // Each bowl is compared with those before it, so each pair is checked once: 0 + 1 + 2 + 3 = 6
    // comparisons for four bowls.
    std::vector<ScreenRect> bowls;
    for (const char* kind : {"tomato", "mushroom", "pepperoni", "olive"}) {
        ScreenRect bowl;
        ASSERT_TRUE(Drawn(std::string("topping_") + kind, bowl)) << kind;
        EXPECT_TRUE(Inside(bowl, ScreenSize())) << kind << " " << Show(bowl);
        EXPECT_FALSE(Overlap(bowl, pizza)) << kind << " under the pizza";
        for (const ScreenRect& other : bowls) EXPECT_FALSE(Overlap(bowl, other)) << kind << " on another bowl";
        bowls.push_back(bowl);
    }
    // Order, clock and top line above the pizza, the figures each on the plate that backs them.
    const ScreenRect plate = RectOf("TopLinePlate");
    EXPECT_TRUE(Inside(plate, ScreenSize())) << Show(plate);
    for (const char* part : {"Order0", "Order1", "Order2", "TimeBar", "LevelBar"}) {
        const ScreenRect r = RectOf(part);
        EXPECT_TRUE(Inside(r, ScreenSize())) << part;
        EXPECT_GT(r.min.y, pizza.max.y) << part << " on the pizza";
        EXPECT_FALSE(Overlap(r, plate)) << part << " under the plate";
    }
    // These must lie wholly on the plate, while the parts above must not touch it at all.
    for (const char* figure : {"LevelText", "BestText", "CoinsIcon", "CoinsText"}) {
        const ScreenRect r = RectOf(figure);
        EXPECT_TRUE(r.min.x >= plate.min.x && r.max.x <= plate.max.x && r.min.y >= plate.min.y &&
                    r.max.y <= plate.max.y)
            << figure << " " << Show(r) << " off its plate " << Show(plate);
    }
}

TEST_P(BoardLayout, TheCatchersCookAndTrayStayOnTheScreenAlongTheirWholePathAndCatchAtBothEdges) {
    Enter(2);
    PlayerMove& cook = *game.engine.FindObjectOfType<PlayerMove>();
    PizzaCatcherManager& manager = *game.engine.FindObjectOfType<PizzaCatcherManager>();
    const pt::SpriteArt& art = view.Art().Sprite("catcher_cook");
    // Every pose of his: the tray is part of his picture.
    auto isCook = [&art](int image) {
        // Accepts a whole range of image numbers, from the first pose to the last cook frame. This
        // relies on the poses being numbered in sequence with Cook at the end; a pose added after
        // it would not be found.
        return image >= art.poseFirst[0] && image < art.poseFirst[static_cast<int>(pt::Pose::Cook)] + art.cookFrames;
    };
    const ScreenRect plate = RectOf("TopLinePlate"), left = RectOf("LeftButton"), right = RectOf("RightButton");
    for (const ScreenRect& r : {plate, left, right}) EXPECT_TRUE(Inside(r, ScreenSize())) << Show(r);
    auto expectInView = [&](const char* where) {
        ScreenRect figure;
        // A failed ASSERT returns from the lambda only, and the walk goes on to the next place.
        ASSERT_TRUE(DrawnImage(isCook, figure)) << where;
        EXPECT_TRUE(Inside(figure, ScreenSize())) << where << ": " << Show(figure);
        for (const ScreenRect& r : {plate, left, right}) EXPECT_FALSE(Overlap(figure, r)) << where << " " << Show(r);
    };
    // A pizza dropped at the outermost place a pizza may fall is still caught there.
    auto expectCatchAtEdge = [&](float side, const char* where) {
        const int32_t before = cook.PizzaCount;
        // `side` is -1 for left and 1 for right. With worled.x at 3, for example, the pizza would
        // drop at x -2.5 or 2.5.
        const float x = side * (manager.worled.x - 0.5f);
        game.engine.Instantiate(*manager.PizzaPrefab, nullptr, {x, cook.Object().Position().y + 1.5f, 0});
        // Stops at the first catch, or gives up after 120 frames if the pizza is missed.
        for (int i = 0; i < 120 && cook.PizzaCount == before; ++i) game.Frames(1);
        EXPECT_EQ(cook.PizzaCount, before + 1) << "missed a pizza at x " << x << " " << where;
    };
    // Only queues the touch at the button's centre; it takes effect in the frames the caller runs
    // next, and the button stays held until release.
    auto press = [&](const ScreenRect& button) {
        game.engine.GetInput().Queue(
            {pt::PointerEvent::Kind::Down, {(button.min.x + button.max.x) / 2, (button.min.y + button.max.y) / 2}});
    };
    auto release = [&] {
        game.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, game.engine.GetInput().PointerPosition()});
        // This frame lets the game handle the lifted finger before the next check.
        game.Frames(1);
    };
    manager.lives = 1000;  // the pizzas that fall meanwhile cost nothing that ends the game

    expectInView("at the start");
    press(left);
    game.Seconds(3);
    // Shows that the press reached him; without it the view checks could pass on a cook who never
    // moved.
    ASSERT_TRUE(cook.left);
    expectInView("walking into the left edge");
    release();
    expectInView("stopped at the left edge");
    expectCatchAtEdge(-1, "at the left edge");
    press(right);  // turns round at the edge: the tray swings to his other side
    // Just one frame, so that he has turned but is still at the edge, where the swung tray reaches
    // furthest.
    game.Frames(1);
    expectInView("turning at the left edge");
    game.Seconds(3);
    expectInView("walking into the right edge");
    release();
    expectCatchAtEdge(1, "at the right edge");
    press(left);
    game.Frames(1);
    expectInView("turning at the right edge");
    release();
}

// The cards before and during play: on the screen, clear of what the game shows, and the
// pause button a finger's size away from every figure and control.
TEST_P(BoardLayout, TheCountThePauseButtonAndThePauseCardStandClearOfEachGamesParts) {
    const struct {
        int scene;
        std::vector<const char*> parts;  // what neither card nor button may cover
    } games[] = {{1, {"TopLinePlate", "Order0", "Order1", "Order2", "TimeBar", "LevelBar"}},
                 {2, {"TopLinePlate", "LeftButton", "RightButton"}}};
    for (const auto& g : games) {
        SCOPED_TRACE("scene " + std::to_string(g.scene));
        if (game.engine.ActiveScene() != 0) {
            game.engine.LoadScene(0);
            game.Frames(2);
        }
        Enter(g.scene);
        const ScreenRect pause = RectOf("PauseButton"), intro = RectOf("IntroCard");
        const float finger = ScreenSize().x * 44.0f / 390.0f;
        EXPECT_TRUE(Inside(pause, ScreenSize())) << Show(pause);
        EXPECT_GE(pause.max.x - pause.min.x, finger) << Show(pause);
        EXPECT_GE(pause.max.y - pause.min.y, finger * 0.9f) << Show(pause);
        EXPECT_TRUE(Inside(intro, ScreenSize())) << Show(intro);
        EXPECT_FALSE(Overlap(pause, intro));
        for (const char* part : g.parts) {
            const ScreenRect r = RectOf(part);
            EXPECT_FALSE(Overlap(pause, r)) << "the pause button " << Show(pause) << " on " << part << " " << Show(r);
            EXPECT_FALSE(Overlap(intro, r)) << "the count's card " << Show(intro) << " on " << part << " " << Show(r);
        }
        for (const char* line : {"IntroText", "CountText"}) {
            const ScreenRect r = RectOf(line);
            EXPECT_TRUE(r.min.x >= intro.min.x && r.max.x <= intro.max.x && r.min.y >= intro.min.y &&
                        r.max.y <= intro.max.y)
                << line << " " << Show(r) << " off its card " << Show(intro);
        }
        // The pause card covers the whole panel; its two buttons sit apart on its box.
        game.engine.Tap(*Named("PauseButton"));
        game.Frames(1);
        const ScreenRect cover = RectOf("PauseCard"), box = RectOf("PauseBox");
        const ScreenRect resume = RectOf("ResumeButton"), leave = RectOf("LeaveButton");
        EXPECT_EQ(cover.min.x, 0);
        EXPECT_EQ(cover.max.x, ScreenSize().x);
        EXPECT_EQ(cover.min.y, 0);
        EXPECT_EQ(cover.max.y, ScreenSize().y);
        EXPECT_TRUE(Inside(box, ScreenSize()));
        EXPECT_FALSE(Overlap(resume, leave));
        for (const ScreenRect& b : {resume, leave}) {
            EXPECT_TRUE(b.min.x >= box.min.x && b.max.x <= box.max.x && b.min.y >= box.min.y && b.max.y <= box.max.y)
                << Show(b) << " off " << Show(box);
            EXPECT_GE(b.max.y - b.min.y, finger * 0.9f) << Show(b);
        }
        // What the player taps there lands on the card, never on the game under it.
        for (const char* part : g.parts) {
            const ScreenRect r = RectOf(part);
            const pt::Vec2 middle{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
            pt::GameObject* hit = game.engine.ObjectUnderScreenPoint(middle);
            EXPECT_TRUE(hit && (hit->Name() == "PauseCard" || hit->Name() == "PauseBox")) << part;
        }
        game.engine.Tap(*Named("ResumeButton"));
        game.Frames(1);
    }
}

// The catcher's arrows fill their buttons: drawn at least two fifths of the button's height.
TEST_P(BoardLayout, TheCatchersArrowsAreDrawnLargeInTheirButtons) {
    Enter(2);
    const pt::DrawList& list = view.Compose(game.engine);
    for (const auto& [name, arrow] : {std::pair{"LeftButton", "<"}, std::pair{"RightButton", ">"}}) {
        const ScreenRect button = RectOf(name);
        const float h = ScreenSize().y;
        bool found = false;
        for (const pt::DrawCommand& c : list.Commands()) {
            const auto* d = std::get_if<pt::DrawText>(&c);
            if (!d || d->text != arrow) continue;
            found = true;
            EXPECT_GE(d->size, 0.4f * (button.max.y - button.min.y)) << name << " " << Show(button);
            EXPECT_LE(d->size, button.max.y - button.min.y) << name;
            // Its box is the button's.
            EXPECT_NEAR(d->x, button.min.x, 1.0f) << name;
            EXPECT_NEAR(h - (d->y + d->h), button.min.y, 1.0f) << name;
        }
        EXPECT_TRUE(found) << arrow << " is drawn";
    }
}

// Runs each of the three tests on each of the three screens, nine in all, with names ending in the
// screen's, such as Ratio9x16.
INSTANTIATE_TEST_SUITE_P(Screens, BoardLayout, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
