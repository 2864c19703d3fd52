// The drawer shows what the game tells the engine, and every picture the scenes name exists.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "flow/GameDataManager.h"
#include "minigames/maker/PizzaMaker.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "production/Delivery_Man.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"
#include "render/GameView.h"
#include "render/SceneDrawer.h"
#include "render/SoftwareRasterizer.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradePanelInfo.h"

namespace {

// The pose of the delivery man's picture in a drawn frame (there is one man on the screen).
std::optional<pt::Pose> DeliveryManPose(pt::ProceduralArt& art, const pt::DrawList& list) {
    const pt::SpriteArt& man = art.Sprite("delivery_man");
    const std::pair<pt::Pose, int> poses[] = {{pt::Pose::Idle, 1},
                                              {pt::Pose::CarryIdle, 1},
                                              {pt::Pose::Walk, man.walkFrames},
                                              {pt::Pose::Carry, man.walkFrames},
                                              {pt::Pose::Cook, man.cookFrames}};
    for (const pt::DrawCommand& c : list.Commands()) {
        const auto* d = std::get_if<pt::DrawImage>(&c);
        if (!d) continue;
        for (const auto& [pose, frames] : poses) {
            const int first = man.poseFirst[static_cast<size_t>(pose)];
            if (d->image >= first && d->image < first + frames) return pose;
        }
    }
    return std::nullopt;
}

TEST(SceneDrawer, ALoadedDeliveryManIsDrawnCarrying) {
    TowerFixture t;
    t.engine.SetScreen({270, 480}, {0, 0, 270, 480});
    t.Restart();  // a returning player: the delivery area is on screen from the start
    t.Seconds(1);
    pt::GameView view;
    pt::SceneDrawer drawer(view.Art());
    auto* man = t.engine.FindObjectOfType<Delivery_Man>();
    ASSERT_NE(man, nullptr);
    auto drawnPose = [&] {
        pt::DrawList list;
        drawer.Draw(t.engine, list, pt::RealSeconds(0));
        return DeliveryManPose(view.Art(), list);
    };
    auto carrying = [](std::optional<pt::Pose> p) { return p == pt::Pose::Carry || p == pt::Pose::CarryIdle; };

    man->SetCurrentGold(0);
    ASSERT_TRUE(drawnPose().has_value()) << "the delivery man is not on the screen";
    EXPECT_FALSE(carrying(drawnPose()));
    man->SetCurrentGold(360);
    EXPECT_TRUE(carrying(drawnPose()));
    // The same through the reflected field the driver writes.
    for (const pt::FieldHandle& f : man->FieldList()) {
        if (std::string(f.name) == "CurrentGold") {
            ASSERT_TRUE(f.set(pt::FieldValue(0.0f)));
        }
    }
    EXPECT_FALSE(carrying(drawnPose()));
    // And as it plays: the man takes a load at the elevator's counter and carries it home.
    bool seenCarrying = false;
    for (int i = 0; i < 60 * 30 && !seenCarrying; ++i) {
        t.Frames(1);
        if (man->CurrentGold() > 0) seenCarrying = carrying(drawnPose());
    }
    EXPECT_TRUE(seenCarrying);
}

void Collect(pt::Engine& engine, std::set<std::string>& names) {
    for (pt::Behaviour* b : engine.LiveBehaviours()) {
        if (auto* s = dynamic_cast<pt::SpriteRenderer*>(b)) names.insert(s->sprite);
        if (auto* i = dynamic_cast<pt::Image*>(b)) names.insert(i->sprite);
        if (auto* info = dynamic_cast<UpgradePanelInfo*>(b))
            names.insert({info->PanelImage, info->Stat1Icon, info->Stat2Icon});
        if (auto* ui = dynamic_cast<ShaftUi*>(b)) names.insert(ui->OnStar);
        if (auto* maker = dynamic_cast<PizzaMaker*>(b)) {
            names.insert(maker->sauces.begin(), maker->sauces.end());
            names.insert(maker->ResoursesPizzaSpricons.begin(), maker->ResoursesPizzaSpricons.end());
        }
        if (auto* floors = dynamic_cast<ShaftManager*>(b))
            names.insert(floors->FloorSprites.begin(), floors->FloorSprites.end());
    }
}

TEST(SceneDrawer, EveryPictureTheScenesNameIsKnownToTheArt) {
    TowerFixture t;
    std::set<std::string> names;
    Collect(t.engine, names);  // the first run, with its guide
    t.Restart();
    for (int floor = 0; floor < 4; ++floor) ShaftManager::Instance().AddShaft();
    t.Seconds(2);
    Collect(t.engine, names);
    for (int scene : {1, 2}) {
        t.engine.LoadScene(scene);
        t.Seconds(2);
        Collect(t.engine, names);
    }
    names.erase("");  // no picture: a plain rectangle
    EXPECT_GT(names.size(), 40u) << "the scenes were not read";
    pt::GameView view;
    for (const std::string& name : names) EXPECT_TRUE(view.Art().Knows(name)) << name;
}

// A returning player's tower a few frames in, its loading screen still over it.
class LoadingScreen : public ::testing::Test {
protected:
    LoadingScreen() {
        t.engine.SetScreen({270, 480}, {0, 0, 270, 480});
        t.Restart();
        t.Frames(2);
        panel = t.engine.FindObjectOfType<GameDataManager>()->DataLoadPanel.Get();
    }
    pt::DrawList Draw(pt::SceneDrawer& drawer) {
        pt::DrawList list;
        drawer.Draw(t.engine, list, pt::RealSeconds(0));
        return list;
    }
    pt::Bitmap Rasterize(const pt::DrawList& list) {
        pt::Bitmap out(270, 480, pt::Bitmap::Rgba(0, 0, 0));
        pt::SoftwareRasterizer().Render(list, view.Art().Images(), view.Glyphs(), out);
        return out;
    }
    TowerFixture t;
    pt::GameView view;
    pt::GameObject* panel = nullptr;
};

TEST_F(LoadingScreen, HidesTheTowerWithoutChangingThePicture) {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ActiveInHierarchy());
    pt::SceneDrawer drawer(view.Art());
    const pt::DrawList covered = Draw(drawer);
    panel->SetActive(false);
    const pt::DrawList under = Draw(drawer);
    panel->SetActive(true);
    ASSERT_GT(under.Size(), 10u);
    // The cover comes first: no sky, no kitchen, no cook before it.
    ASSERT_FALSE(covered.Commands().empty());
    const auto* first = std::get_if<pt::DrawImage>(&covered.Commands()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image, view.Art().ImageNamed("loading_background"));
    // Drawn over the tower, it leaves every pixel as it is drawn alone.
    pt::DrawList stacked = under;
    for (const pt::DrawCommand& c : covered.Commands()) std::visit([&](const auto& d) { stacked.Add(d); }, c);
    EXPECT_TRUE(Rasterize(stacked).Pixels() == Rasterize(covered).Pixels());
}

TEST_F(LoadingScreen, AScreenNotFullyCoveredShowsTheTower) {
    ASSERT_NE(panel, nullptr);
    auto* image = panel->GetComponent<pt::Image>();
    auto* rect = panel->GetComponent<pt::RectTransform>();
    const struct {
        const char* what;
        void (*change)(pt::Image&, pt::RectTransform&, pt::GameObject&);
    } cases[] = {
        {"see-through", [](pt::Image& i, pt::RectTransform&, pt::GameObject&) { i.color.a = 0.99f; }},
        {"partly filled", [](pt::Image& i, pt::RectTransform&, pt::GameObject&) { i.fillAmount = 0.99f; }},
        {"short of the left edge", [](pt::Image&, pt::RectTransform& r, pt::GameObject&) { r.anchorMin.x = 0.01f; }},
        {"turned", [](pt::Image&, pt::RectTransform&, pt::GameObject& o) { o.SetRotationZ(3); }},
    };
    for (const auto& c : cases) {
        const pt::Color keptColor = image->color;
        const float keptFill = image->fillAmount;
        const pt::Vec2 keptMin = rect->anchorMin;
        c.change(*image, *rect, *panel);
        pt::SceneDrawer drawer(view.Art());
        const pt::DrawList list = Draw(drawer);
        // The sky behind the tower is the first thing drawn.
        EXPECT_TRUE(!list.Commands().empty() && std::holds_alternative<pt::DrawRect>(list.Commands()[0])) << c.what;
        image->color = keptColor, image->fillAmount = keptFill;
        rect->anchorMin = keptMin;
        panel->SetRotationZ(0);
    }
}

// A worker that walks while hidden looks, the moment the cover goes, as it would had it been
// drawn all along: it faces the way it went and is mid-step.
TEST_F(LoadingScreen, FollowsHiddenWorkers) {
    ASSERT_NE(panel, nullptr);
    pt::GameObject* cook = nullptr;
    for (pt::Behaviour* b : t.engine.LiveBehaviours())
        if (auto* s = dynamic_cast<pt::SpriteRenderer*>(b); s && s->IsActive() && s->sprite == "cook") {
            cook = &s->Object();
            break;
        }
    ASSERT_NE(cook, nullptr);
    pt::GameView hidden, shown;
    for (int i = 0; i < 6; ++i) {
        cook->SetPosition(cook->Position() + pt::Vec3{0.01f, 0, 0});
        t.Frames(1);
        panel->SetActive(true);
        hidden.Render(t.engine);
        panel->SetActive(false);
        shown.Render(t.engine);
    }
    cook->SetPosition(cook->Position() + pt::Vec3{0.01f, 0, 0});
    t.Frames(1);
    EXPECT_TRUE(hidden.Render(t.engine).Pixels() == shown.Render(t.engine).Pixels());
}

}  // namespace
