#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/Camera.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"
#include "render/GameView.h"

namespace {

// Distinct colours, a cheap sign that a picture shows things rather than one fill.
size_t Colours(const pt::Bitmap& b) {
    std::set<pt::Pixel> seen;
    for (pt::Pixel p : b.Pixels()) {
        seen.insert(p);
        if (seen.size() > 2000) break;
    }
    return seen.size();
}

// Share of pixels in rows [top, bottom) that differ clearly between two pictures.
double Changed(const pt::Bitmap& a, const pt::Bitmap& b, int top, int bottom) {
    size_t changed = 0, total = 0;
    for (int y = std::max(0, top); y < std::min(a.Height(), bottom); ++y)
        for (int x = 0; x < a.Width(); ++x, ++total) {
            const pt::Pixel p = a.At(x, y), q = b.At(x, y);
            const int d = std::abs(pt::Bitmap::R(p) - pt::Bitmap::R(q)) +
                          std::abs(pt::Bitmap::G(p) - pt::Bitmap::G(q)) + std::abs(pt::Bitmap::B(p) - pt::Bitmap::B(q));
            changed += d > 24;
        }
    return total ? static_cast<double>(changed) / static_cast<double>(total) : 0.0;
}

class TowerPicture : public ::testing::Test {
protected:
    TowerPicture() {
        t.engine.SetScreen({270, 480}, {0, 0, 270, 480});
        t.Restart();  // a returning player: no first-run guide, the whole chain on screen
        t.Seconds(3);
    }
    TowerFixture t;
    pt::GameView view;
};

TEST_F(TowerPicture, ShowsTheTowerAndABoughtFloor) {
    const pt::Bitmap before = view.Render(t.engine);
    ASSERT_EQ(before.Width(), 270);
    ASSERT_EQ(before.Height(), 480);
    EXPECT_GT(Colours(before), 200u) << "the tower drew as a near-empty picture";

    ShaftManager::Instance().AddShaft();
    t.Frames(2);
    const pt::Bitmap after = view.Render(t.engine);

    // Where the new floor stands: its band on the screen must now look different (a kitchen
    // instead of the roof and sky), while the picture as a whole stays mostly the same.
    const Shaft& added = *ShaftManager::Instance().Shafts().back();
    const pt::Camera& cam = *t.engine.MainCamera();
    const float floorY = cam.WorldToScreenPoint(added.Object().Position()).y;
    const int bandBottom = 480 - static_cast<int>(floorY);
    const int bandTop = bandBottom - 30;
    ASSERT_GT(bandTop, 0) << "the new floor is off the screen; the test's view is too small";
    EXPECT_GT(Changed(before, after, bandTop, bandBottom), 0.3);
    EXPECT_LT(Changed(before, after, 0, 480), 0.6);
}

TEST_F(TowerPicture, DrawsEachScene) {
    const pt::Bitmap tower = view.Render(t.engine);
    for (int scene : {1, 2}) {
        t.engine.LoadScene(scene);
        t.Seconds(1);
        const pt::Bitmap picture = view.Render(t.engine);
        EXPECT_GT(Colours(picture), 100u) << "scene " << scene;
        EXPECT_GT(Changed(tower, picture, 0, 480), 0.5) << "scene " << scene << " looks like the tower";
    }
}

TEST_F(TowerPicture, UnknownPicturesStillShow) {
    // A picture the art does not know is drawn as a labelled tile, not left out.
    pt::DrawList list;
    const pt::SpriteArt& art = view.Art().Sprite("no_such_picture");
    EXPECT_TRUE(art.fallback);
    EXPECT_FALSE(view.Art().Knows("no_such_picture"));
    const pt::Bitmap& tile = view.Art().Images().at(static_cast<size_t>(art.image));
    EXPECT_GT(Colours(tile), 3u);
}

// Men hired in one frame walk in step, so the list holds one picture many times over one
// place; hired a frame apart they spread along the way and hide one another in part. Either
// way, over a backdrop that hides the sky, the frame must be what drawing each command on its
// own over a black screen gives, with nothing folded or left out that shows.
class CrowdPicture : public TowerPicture, public ::testing::WithParamInterface<int> {};

TEST_P(CrowdPicture, DrawsAsItsListDrawnCommandByCommand) {
    Elevetor* elevator = t.engine.FindObjectOfType<Elevetor>();
    ASSERT_NE(elevator, nullptr);
    for (int i = 0; i < 40; ++i) {
        elevator->CreateDelivery();
        t.Frames(GetParam());
    }
    for (int frame = 0; frame < 90; frame += 30) {
        t.Frames(30);
        const pt::Bitmap& drawn = view.Render(t.engine);
        pt::Bitmap inTurn(drawn.Width(), drawn.Height(), pt::Bitmap::Rgba(0, 0, 0));
        pt::SoftwareRasterizer raster;
        for (const pt::DrawCommand& command : view.LastDrawList().Commands()) {
            pt::DrawList one;
            std::visit([&one](const auto& c) { one.Add(c); }, command);
            raster.Render(one, view.Art().Images(), view.Glyphs(), inTurn);
        }
        ASSERT_EQ(drawn.Pixels(), inTurn.Pixels()) << "after " << frame + 30 << " frames";
    }
}

// Frames between two hires: 0 in step, then a few spreads.
INSTANTIATE_TEST_SUITE_P(Hires, CrowdPicture, ::testing::Values(0, 1, 7));

TEST(ProceduralArt, KnowsEveryListedName) {
    pt::GameView view;
    for (std::string_view name : pt::ProceduralArt::kWorldNames) EXPECT_TRUE(view.Art().Knows(name)) << name;
    for (std::string_view name : pt::ProceduralArt::kInterfaceNames) EXPECT_TRUE(view.Art().Knows(name)) << name;
    // Each character has a picture for every pose and frame, and they differ (the walk moves).
    const pt::SpriteArt& cook = view.Art().Sprite("cook");
    ASSERT_TRUE(cook.character);
    EXPECT_NE(view.Art().PoseImage(cook, pt::Pose::Walk, 0), view.Art().PoseImage(cook, pt::Pose::Walk, 1));
    EXPECT_EQ(view.Art().PoseImage(cook, pt::Pose::Walk, 0),
              view.Art().PoseImage(cook, pt::Pose::Walk, cook.walkFrames));
    EXPECT_NE(view.Art().PoseImage(cook, pt::Pose::Cook, 0), view.Art().PoseImage(cook, pt::Pose::Carry, 0));
}

}  // namespace
