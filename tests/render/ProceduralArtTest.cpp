#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "render/GlyphAtlas.h"
#include "render/ProceduralArt.h"

namespace pt {
namespace {

std::vector<std::string_view> AllNames() {
    std::vector<std::string_view> names(ProceduralArt::kWorldNames.begin(), ProceduralArt::kWorldNames.end());
    names.insert(names.end(), ProceduralArt::kInterfaceNames.begin(), ProceduralArt::kInterfaceNames.end());
    return names;
}

// The pictures of a name: a sprite's (every pose frame of a character), or a panel's.
std::vector<const Bitmap*> PicturesOf(ProceduralArt& art, std::string_view name) {
    std::vector<int> ids;
    if (const PanelArt* panel = art.Panel(name)) {
        ids.push_back(panel->image);
    } else {
        const SpriteArt& s = art.Sprite(name);
        ids.push_back(s.image);
        for (int pose = 0; s.character && pose < 5; ++pose)
            for (int frame = 0; frame < std::max(s.walkFrames, s.cookFrames); ++frame)
                ids.push_back(art.PoseImage(s, static_cast<Pose>(pose), frame));
    }
    std::vector<const Bitmap*> out;
    for (int id : ids)
        if (id >= 0) out.push_back(&art.Images().at(static_cast<size_t>(id)));
    return out;
}

class ProceduralArtTest : public ::testing::Test {
protected:
    ProceduralArtTest() { glyphs.LoadDefaultFonts(); }
    GlyphAtlas glyphs;
};

TEST_F(ProceduralArtTest, PaintsAPictureOnlyWhenItsNameIsFirstAskedFor) {
    ProceduralArt art(glyphs);
    const size_t atStart = art.Images().size();
    EXPECT_LE(atStart, 1u) << "pictures were painted before anything asked for them";
    for (std::string_view name : AllNames()) EXPECT_TRUE(art.Knows(name)) << name;
    EXPECT_EQ(art.Images().size(), atStart) << "Knows painted";

    const SpriteArt& sky = art.Sprite("sky");
    ASSERT_FALSE(sky.fallback);
    const size_t afterSky = art.Images().size();
    EXPECT_EQ(afterSky, atStart + 1);
    EXPECT_EQ(art.Sprite("sky").image, sky.image);
    EXPECT_EQ(art.Images().size(), afterSky) << "asked twice, painted twice";
    const PanelArt* splash = art.Panel("loading_background");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(art.Panel("loading_background"), splash);
    EXPECT_EQ(art.Images().size(), afterSky + 1);
    // A panel name is not a sprite, and an unknown name is neither, as before.
    EXPECT_EQ(art.Panel("sky"), nullptr);
    EXPECT_TRUE(art.Sprite("panel_chef").fallback);
}

// However a session happens to ask for them, each picture comes out the same, so the
// screenshots and the browser show what painting everything at start showed.
TEST_F(ProceduralArtTest, APictureIsTheSameWhateverWasPaintedBeforeIt) {
    ProceduralArt forwards(glyphs), backwards(glyphs);
    std::vector<std::string_view> names = AllNames();
    for (std::string_view name : names) PicturesOf(forwards, name);
    for (auto it = names.rbegin(); it != names.rend(); ++it) PicturesOf(backwards, *it);
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const std::vector<const Bitmap*> a = PicturesOf(forwards, name), b = PicturesOf(backwards, name);
        ASSERT_EQ(a.size(), b.size());
        if (a.empty()) {
            // Only the shapes drawn at any size (panels, buttons, bars) have no picture.
            const PanelArt* shape = forwards.Panel(name);
            ASSERT_NE(shape, nullptr);
            EXPECT_TRUE(shape->mode == PanelArt::Mode::Shape || shape->mode == PanelArt::Mode::Bar);
            continue;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_FALSE(a[i]->Empty());
            EXPECT_EQ(a[i]->Width(), b[i]->Width());
            EXPECT_TRUE(a[i]->Pixels() == b[i]->Pixels()) << "picture " << i;
        }
        if (forwards.Panel(name) == nullptr) {
            const SpriteArt &x = forwards.Sprite(name), &y = backwards.Sprite(name);
            EXPECT_EQ(x.width, y.width);
            EXPECT_EQ(x.height, y.height);
            EXPECT_EQ(x.pivotX, y.pivotX);
            EXPECT_EQ(x.pivotY, y.pivotY);
        }
    }
}

}  // namespace
}  // namespace pt
