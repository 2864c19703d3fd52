// The window's device drawing against the software rasterizer: the same picture within a small tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backends/sdl/SdlGeometryRenderer.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"
#include "render/GameView.h"
#include "render/GeometryBuilder.h"
#include "render/SoftwareRasterizer.h"

namespace pt {
namespace {

// Draws the same DrawList twice, with SoftwareRasterizer and with SdlGeometryRenderer, and
// requires the two pictures to be nearly equal. SdlDevice owns the SDL side: a memory surface, a
// renderer on it, and the geometry built from the list for each Draw. Compare reduces two bitmaps
// to a Difference, and EXPECT_ALIKE holds that against its limits. One test uses a hand-made list
// of commands; the scene tests let GameView render first and then replay its last draw list on the
// device.
struct Difference {
    double mean = 0;  // mean absolute difference per colour channel, 0 to 255
    double far = 0;   // share of pixels with a channel more than 48 apart
    int worstX = -1, worstY = -1;
};

Difference Compare(const Bitmap& a, const Bitmap& b) {
    // The loops take their size from the first bitmap, so the second must be at least as large.
    // Alpha is not compared.
    Difference d;
    size_t far = 0;
    double total = 0;
    // Starts below zero so that even two equal pictures record a position, that of the first
    // pixel.
    int worst = -1;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.At(x, y), q = b.At(x, y);
            const int dr = std::abs(Bitmap::R(p) - Bitmap::R(q)), dg = std::abs(Bitmap::G(p) - Bitmap::G(q));
            const int db = std::abs(Bitmap::B(p) - Bitmap::B(q));
            total += dr + dg + db;
            // The widest of the three gaps decides whether a pixel is far off. Gaps of 60, 0 and 0
            // add 60 to the total and count as far, while 20, 20 and 20 add the same but do not.
            const int m = std::max({dr, dg, db});
            far += m > 48;
            if (m > worst) worst = m, d.worstX = x, d.worstY = y;
        }
    const double pixels = static_cast<double>(a.Width()) * a.Height();
    d.mean = total / (3 * pixels);
    d.far = static_cast<double>(far) / pixels;
    return d;
}

// SDL's software renderer over a memory surface: no display, the same calls as the window.
class SdlDevice {
public:
    // Each step needs the one before it, and a failed step leaves the later pointers null. The
    // test then reports a failure, and Draw returns a bitmap it has not drawn on.
    SdlDevice(int width, int height) : width_(width), height_(height) {
        std::string error;
        sdl_ = SdlLibrary::Get(error);
        if (!sdl_) {
            ADD_FAILURE() << error;
            return;
        }
        surface_ = sdl_->SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) renderer_ = sdl_->SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) device_ = std::make_unique<SdlGeometryRenderer>(*sdl_, renderer_);
        EXPECT_TRUE(device_) << sdl_->SDL_GetError();
    }
    ~SdlDevice() {
        // Must go before the renderer it draws through. Left to the member destructors it would be
        // destroyed after this body, when the renderer is already gone. If the library did not
        // load, the other two pointers are null and sdl_ is not touched.
        device_.reset();
        if (renderer_) sdl_->SDL_DestroyRenderer(renderer_);
        if (surface_) sdl_->SDL_FreeSurface(surface_);
    }

    // The list as the window draws it, read back as premultiplied pixels (opaque here).
    Bitmap Draw(const DrawList& list, GameView& view) {
        Bitmap out(width_, height_);
        if (!device_) return out;
        // Clears to the same black that Software starts from, so places no command covers compare
        // equal.
        sdl_->SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl_->SDL_RenderClear(renderer_);
        // The builder and the geometry are members because they serve one Draw after another:
        // later frames rely on textures sent by earlier ones.
        builder_.Build(list, view.Art().Images(), view.Glyphs(), width_, height_, geometry_);
        EXPECT_TRUE(device_->Draw(geometry_, SDL_Rect{0, 0, width_, height_}, 1, 1)) << sdl_->SDL_GetError();
        // The last argument is the length of a row in bytes, with no padding between rows.
        EXPECT_EQ(sdl_->SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.Pixels().data(),
                                             width_ * static_cast<int>(sizeof(Pixel))),
                  0);
        return out;
    }
    const DrawGeometry& Geometry() const { return geometry_; }

private:
    int width_, height_;
    const SdlLibrary* sdl_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlGeometryRenderer> device_;
    GeometryBuilder builder_;
    DrawGeometry geometry_;
};

Bitmap Software(const DrawList& list, GameView& view, int width, int height) {
    Bitmap out(width, height, Bitmap::Rgba(0, 0, 0));
    SoftwareRasterizer().Render(list, view.Art().Images(), view.Glyphs(), out);
    return out;
}

// A macro, so a failure is reported at the calling line. The last argument is pasted into the
// stream, which lets a caller pass a chain such as "scene " << scene. On a 300 by 400 picture,
// 0.003 allows fewer than 360 of the 120000 pixels to be far off.
#define EXPECT_ALIKE(software, device, what)                                                    \
    do {                                                                                        \
        const Difference d = Compare(software, device);                                         \
        EXPECT_LT(d.mean, 1.0) << what << " (worst at " << d.worstX << "," << d.worstY << ")";  \
        EXPECT_LT(d.far, 0.003) << what << " (worst at " << d.worstX << "," << d.worstY << ")"; \
    } while (0)

// Every kind of command and option: tinted, mirrored, part-filled, tiled and turned pictures,
// plain, rounded and shaded rectangles, texts with shadows, wrapped and aligned, half-clipped.
TEST(SdlGeometryRenderer, DrawsEveryCommandAsTheRasterizerDoes) {
    GameView view;
    const int cook = view.Art().Sprite("cook").image;
    const int floor = view.Art().Sprite("kitchen_1").image;
    DrawList list;
    list.Add(DrawRect{0, 0, 300, 400, {0.3f, 0.5f, 0.9f, 1}, 0, {0.9f, 0.8f, 0.4f, 1}, true});
    // Fractional coordinates make both renderers show how they place an edge between pixels.
    list.Add(DrawImage{floor, 10.3f, 10.6f, 120, 80});
    DrawImage tinted{cook, 150, 10, 60, 90};
    tinted.tint = {1, 0.5f, 0.5f, 0.8f};
    tinted.flipX = true;
    list.Add(tinted);
    DrawImage bar{floor, 10, 100, 200, 20};
    bar.fill = 0.37f;
    list.Add(bar);
    DrawImage shaft{view.Art().Sprite("elevator_shaft").image, 220, 60, 40, 200};
    // 200 is no multiple of 45: four tiles cover 180 and the last is cut to 20, so the partial
    // tile is tested too.
    shaft.tileHeight = 45;
    list.Add(shaft);
    DrawImage turned{cook, 40, 150, 60, 90};
    turned.rotation = 30;
    list.Add(turned);
    list.Add(DrawRect{120, 140, 90, 50, {0.1f, 0.7f, 0.2f, 0.85f}, 12});
    // The radius of 20 is half the height of 40, the largest that fits, so the ends are full half
    // circles.
    list.Add(DrawRect{120, 200, 90, 40, {1, 1, 1, 0.5f}, 20, {0, 0, 0, 0.9f}, true});
    // Crosses the left and bottom edges: x runs from -20 to 40 and y from 380 to 420 on a picture
    // 400 high.
    list.Add(DrawRect{-20, 380, 60, 40, {0.9f, 0.2f, 0.1f, 1}, 8});
    DrawText title;
    title.text = "Pizza Tower 1.5K";
    title.x = 10, title.y = 250, title.w = 280, title.h = 40, title.size = 28, title.color = {1, 1, 1, 1};
    title.shadow = true;
    list.Add(title);
    DrawText wrapped;
    wrapped.text = "A long line that wraps in its box\nand a second";
    wrapped.x = 10, wrapped.y = 300, wrapped.w = 150, wrapped.h = 60, wrapped.size = 16;
    wrapped.color = {0.1f, 0.1f, 0.1f, 0.9f};
    wrapped.face = FontFace::Regular;
    wrapped.align = TextAlign::Left;
    list.Add(wrapped);
    DrawText clipped = title;
    // The box now runs from 200 to 480 across and from 380 to 420 down, past the right and bottom
    // edges.
    clipped.x = 200, clipped.y = 380, clipped.align = TextAlign::Right;
    list.Add(clipped);

    SdlDevice device(300, 400);
    EXPECT_ALIKE(Software(list, view, 300, 400), device.Draw(list, view), "the command sampler");
}

class SdlGeometryScenes : public ::testing::Test {
protected:
    SdlGeometryScenes() {
        // Has to match the size of the device below, since the pictures are compared pixel by
        // pixel.
        t.engine.SetScreen({270, 480}, {0, 0, 270, 480});
        t.Restart();
        t.Seconds(3);
    }
    TowerFixture t;
    GameView view;
    SdlDevice device{270, 480};
};

TEST_F(SdlGeometryScenes, TheTowerFrameAfterFrame) {
    // Render comes first because LastDrawList then returns the list of this very frame.
    const Bitmap first = view.Render(t.engine);
    EXPECT_ALIKE(first, device.Draw(view.LastDrawList(), view), "the tower");
    // Guards against an empty comparison: the first frame has to send picture data to the device.
    EXPECT_FALSE(device.Geometry().changes.empty());
    // Later frames draw with the textures already sent: a new floor, walking cooks.
    ShaftManager::Instance().AddShaft();
    t.Seconds(2);
    const Bitmap later = view.Render(t.engine);
    EXPECT_ALIKE(later, device.Draw(view.LastDrawList(), view), "the tower two seconds on");
}

TEST_F(SdlGeometryScenes, TheMiniGames) {
    // The view and device are kept across both scenes, so the second is drawn on top of the state
    // left by the first.
    for (int scene : {1, 2}) {
        t.engine.LoadScene(scene);
        t.Seconds(1.5);
        const Bitmap software = view.Render(t.engine);
        EXPECT_ALIKE(software, device.Draw(view.LastDrawList(), view), "scene " << scene);
    }
}

}  // namespace
}  // namespace pt
