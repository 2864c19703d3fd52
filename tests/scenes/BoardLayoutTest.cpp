// The screens outside the tower laid out for every upright phone from 9:16 to 9:21: what is
// drawn stays inside the screen and the parts a player reads or taps never cover each other.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/HeadlessGame.h"
#include "flow/GameDataManager.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "render/GameView.h"

namespace {

using pt::ScreenRect;
using pt::Vec2;

struct Screen {
    const char* name;
    Vec2 size;
};

// 9:16, a 390x844 phone at a device scale of 2 (9:19.5), and 9:21.
const Screen kScreens[] = {{"Ratio9x16", {720, 1280}}, {"Ratio9x19_5", {780, 1688}}, {"Ratio9x21", {720, 1680}}};

bool Inside(const ScreenRect& r, Vec2 screen) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y && r.min.x < r.max.x &&
           r.min.y < r.max.y;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const ScreenRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + ")";
}

class BoardLayout : public ::testing::TestWithParam<Screen> {
protected:
    // The app opened again on this screen: every scene is built for the screen it starts on.
    BoardLayout() {
        game.engine.SetScreen(ScreenSize(), {0, 0, ScreenSize().x, ScreenSize().y});
        game.Restart();
    }
    Vec2 ScreenSize() const { return GetParam().size; }

    // Where the picture of that name was last drawn, in screen pixels from the bottom-left.
    bool Drawn(const std::string& picture, ScreenRect& out) {
        const pt::DrawList& list = view.Compose(game.engine);
        const int image = view.Art().ImageNamed(picture);
        for (const pt::DrawCommand& c : list.Commands()) {
            const auto* d = std::get_if<pt::DrawImage>(&c);
            if (!d || d->image != image) continue;
            const float h = ScreenSize().y;
            out = {{d->x, h - (d->y + d->h)}, {d->x + d->w, h - d->y}};
            return true;
        }
        return false;
    }

    HeadlessGame game;
    pt::GameView view;
};

TEST_P(BoardLayout, TheLoadingScreensTitleStandsClearOfItsBar) {
    game.Frames(1);
    GameDataManager& data = GameDataManager::Instance();
    ASSERT_TRUE(data.DataLoadPanel->ActiveSelf());
    ScreenRect logo, bar = data.LoadingBar->Object().GetComponent<pt::RectTransform>()->ScreenRectangle(),
                     percent = data.LoadingBarTMP->Object().GetComponent<pt::RectTransform>()->ScreenRectangle();
    ASSERT_TRUE(Drawn("loading_logo", logo)) << "the title is drawn";
    for (const ScreenRect& r : {logo, bar, percent}) EXPECT_TRUE(Inside(r, ScreenSize())) << Show(r);
    EXPECT_GT(logo.min.y, bar.max.y) << "the title " << Show(logo) << " above the bar " << Show(bar);
    EXPECT_FALSE(Overlap(percent, bar)) << Show(percent) << " on the bar " << Show(bar);
    EXPECT_FALSE(Overlap(percent, logo)) << Show(percent) << " on the title " << Show(logo);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLayout, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
