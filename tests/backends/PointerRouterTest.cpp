// The pointer between the drawn ad card and the game: a press under way when an ad comes up is
// neither the card's nor the game's.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "backends/PointerRouter.h"
#include "common/HeadlessGame.h"
#include "flow/GameDataManager.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "render/AdCard.h"
#include "render/GameView.h"
#include "render/Letterbox.h"

namespace {

TEST(PointerRouter, APressBegunBeforeTheAdCardCameUpNeitherClosesItNorClicksTheGameUnderIt) {
    HeadlessGame game;
    game.Restart();  // a returning player: no guide
    game.Seconds(3);
    ASSERT_TRUE(GameDataManager::Instance().GameIsStarted);
    pt::GameView view;
    pt::PointerRouter router;
    const pt::Vec2 screen = game.engine.ScreenSize();
    const pt::Letterbox box =
        pt::Letterbox::Fit(static_cast<int>(screen.x), static_cast<int>(screen.y), static_cast<int>(screen.y));
    // Window points from the top-left, here the game's own pixels.
    auto route = [&](pt::PointerEvent::Kind kind, pt::Vec2 top) {
        router.Route(game.engine, view, box, kind, top.x, top.y);
        router.Flush(game.engine);
        view.Compose(game.engine);
        game.Frames(1);
    };
    pt::GameObject* settings = nullptr;
    pt::GameObject* panel = nullptr;
    for (pt::GameObject* o : game.engine.LiveObjects()) {
        if (o->Name() == "SettingsButton") settings = o;
        if (o->Name() == "SettingsPanel") panel = o;
    }
    ASSERT_TRUE(settings && panel);
    const pt::ScreenRect r = settings->GetComponent<pt::RectTransform>()->ScreenRectangle();
    const pt::Vec2 onSettings{(r.min.x + r.max.x) / 2, screen.y - (r.min.y + r.max.y) / 2};
    const pt::AdCard::Layout card = pt::AdCard::LayoutFor(screen);
    const pt::Vec2 onClose{card.closeX + card.closeW / 2, card.closeY + card.closeH / 2};

    route(pt::PointerEvent::Kind::Down, onSettings);
    route(pt::PointerEvent::Kind::Up, onSettings);
    ASSERT_TRUE(panel->ActiveSelf()) << "without an ad the same press opens the settings";
    panel->SetActive(false);

    // Held on the settings button while the interstitial comes up and counts down, then slid
    // onto the card's close button and let go there: the card stays, the settings stay shut.
    AdsManager::Instance().SetPlaySeconds(AdsManager::kNewPlayerSeconds);
    route(pt::PointerEvent::Kind::Down, onSettings);
    AdsManager::Instance().ShowInterstitial();
    view.Compose(game.engine);
    ASSERT_TRUE(view.Ads().Showing());
    game.Seconds(pt::AdCard::kCountdownSeconds + 0.5);
    route(pt::PointerEvent::Kind::Move, onClose);
    route(pt::PointerEvent::Kind::Up, onClose);
    EXPECT_TRUE(view.Ads().Showing()) << "the card took a press that began before it appeared";
    EXPECT_FALSE(panel->ActiveSelf());
    // A press that begins on the card is the card's.
    route(pt::PointerEvent::Kind::Down, onClose);
    route(pt::PointerEvent::Kind::Up, onClose);
    EXPECT_FALSE(view.Ads().Showing());

    // Held on the settings button while the gold ad comes up, and let go where it went down:
    // the game under the card does not open its settings.
    route(pt::PointerEvent::Kind::Down, onSettings);
    AdsManager::Instance().ShowReward();
    view.Compose(game.engine);
    ASSERT_TRUE(view.Ads().Showing());
    route(pt::PointerEvent::Kind::Up, onSettings);
    EXPECT_FALSE(panel->ActiveSelf()) << "the game under the card took the press";
}

}  // namespace
