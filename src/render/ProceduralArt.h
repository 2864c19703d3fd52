// Every picture of the game, painted by code the first time it is drawn, and how large each named sprite is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/Bitmap.h"

namespace pt {

class GlyphAtlas;

// What a character is doing, chosen from its animation parameters.
enum class Pose { Idle, Walk, Carry, CarryIdle, Cook };

// How a named sprite is drawn in the world. Sizes are in the object's own units (multiplied
// by its lossy scale, so under the tower's layout root one unit is the screen's half width).
struct SpriteArt {
    int image = -1;
    float width = 0.1f, height = 0.1f;
    float pivotX = 0.5f, pivotY = 0.5f;  // fractions from the bottom-left; outside 0..1 is allowed
    // Stretching pictures (the elevator shaft): repeats every `tile` units of the parent's
    // scale and reaches `padBottom`/`padTop` parent units past its own scaled height.
    float tile = 0, padBottom = 0, padTop = 0;
    bool bob = false;         // floats up and down (the tap hints)
    bool character = false;   // has poses: idle, walk, carry, carry standing, cook
    bool fallback = false;    // a name the art does not know, shown as a labelled tile
    bool facesMotion = true;  // characters turn to where they walk
    int walkFrames = 0, cookFrames = 0;
    std::array<int, 5> poseFirst{};  // first picture of each Pose
};

// An interface picture over a rectangle: drawn as shapes so corners stay round at any size
// (panels, buttons; bars add their dark track and fill from the left), or a picture kept in
// proportion inside the rectangle, or one covering it (backdrops).
struct PanelArt {
    enum class Mode { Shape, Bar, Picture, Cover };
    Mode mode = Mode::Shape;
    unsigned fill = 0xFFFFFF, border = 0x000000, track = 0x3B2A20;
    float radius = 0.2f;  // fraction of the shorter side
    float borderWidth = 0.06f;
    bool shine = true;  // a highlight on the upper part (buttons, not big panels)
    int image = -1;     // Picture and Cover
};

class ProceduralArt {
public:
    // World pictures. Tower pictures are in units of its layout root (half the screen's
    // width); the mini-games' (catcher_*, maker_*, pizza*, sauce_*, topping_*, on_pizza_*)
    // in world units of a view 10 high. Any other name draws as a labelled tile of its own
    // colour, so a missing picture is seen at once.
    static constexpr std::array<std::string_view, 55> kWorldNames = {"sky",
                                                                     "roof",
                                                                     "roof_sign",
                                                                     "kitchen_0",
                                                                     "kitchen_1",
                                                                     "kitchen_2",
                                                                     "kitchen_3",
                                                                     "kitchen_4",
                                                                     "kitchen_5",
                                                                     "counter",
                                                                     "stove",
                                                                     "table",
                                                                     "cook",
                                                                     "arrow",
                                                                     "delivery_man",
                                                                     "elevator_shaft",
                                                                     "elevator_cabin",
                                                                     "upgrade_button",
                                                                     "new_floor_button",
                                                                     "upgrade_button_grey",
                                                                     "new_floor_button_grey",
                                                                     "coin",
                                                                     "gold_pile",
                                                                     "star_on",
                                                                     "star_off",
                                                                     "pizza",
                                                                     "pizza_base",
                                                                     "pizza_small",
                                                                     "pizza_box",
                                                                     "sauce_tomato",
                                                                     "sauce_cream",
                                                                     "sauce_cheese",
                                                                     "sauce_pesto",
                                                                     "topping_tomato",
                                                                     "topping_pepperoni",
                                                                     "topping_mushroom",
                                                                     "topping_olive",
                                                                     "topping_pepper",
                                                                     "topping_onion",
                                                                     "topping_basil",
                                                                     "topping_ham",
                                                                     "topping_pineapple",
                                                                     "topping_cheese",
                                                                     "on_pizza_tomato",
                                                                     "on_pizza_pepperoni",
                                                                     "on_pizza_mushroom",
                                                                     "on_pizza_olive",
                                                                     "catcher_cook",
                                                                     "catcher_background",
                                                                     "catcher_line",
                                                                     "catcher_floor",
                                                                     "maker_background",
                                                                     "heart",
                                                                     "cloud",
                                                                     "white"};
    // Interface pictures (Image components); the world pictures serve there too.
    static constexpr std::array<std::string_view, 38> kInterfaceNames = {"panel",
                                                                         "panel_dark",
                                                                         "panel_light",
                                                                         "upgrade_panel",
                                                                         "button",
                                                                         "button_green",
                                                                         "button_red",
                                                                         "button_blue",
                                                                         "button_grey",
                                                                         "button_close",
                                                                         "bar_back",
                                                                         "bar_fill",
                                                                         "bar_fill_green",
                                                                         "bar_level",
                                                                         "bar_time",
                                                                         "loading_bar",
                                                                         "loading_background",
                                                                         "panel_chef",
                                                                         "panel_elevator",
                                                                         "stat_boost",
                                                                         "stat_production",
                                                                         "icon_gold",
                                                                         "icon_chef",
                                                                         "icon_elevator",
                                                                         "icon_delivery",
                                                                         "icon_speed",
                                                                         "icon_capacity",
                                                                         "icon_boost",
                                                                         "icon_tomato",
                                                                         "icon_pepperoni",
                                                                         "icon_mushroom",
                                                                         "icon_olive",
                                                                         "icon_star",
                                                                         "icon_clock",
                                                                         "icon_moon",
                                                                         "icon_ad",
                                                                         "top_bar",
                                                                         "loading_logo"};

    // Paints nothing yet: painting all of it takes over a tenth of a second natively and
    // more in the browser, most of it pictures a session never shows (the mini-games', the
    // higher kitchens). Each picture is painted the first time its name is asked for; its
    // pixels do not depend on when that is. The glyphs write the signs.
    explicit ProceduralArt(GlyphAtlas& glyphs);
    ProceduralArt(const ProceduralArt&) = delete;
    ProceduralArt& operator=(const ProceduralArt&) = delete;

    // The pictures painted so far. An index handed out by Sprite, PoseImage or Panel stays
    // valid, but the vector grows, so take it again after asking for another name.
    const std::vector<Bitmap>& Images() const { return images_; }
    // The world drawing of a sprite name; unknown names get their labelled tile.
    const SpriteArt& Sprite(std::string_view name);
    // The picture for a pose: `frame` counts up with time and wraps.
    int PoseImage(const SpriteArt& art, Pose pose, int frame) const;
    // An interface picture; unknown names are drawn like world pictures.
    const PanelArt* Panel(std::string_view name);
    // Whether a name has a picture of its own; paints nothing.
    bool Knows(std::string_view name) const;
    int ImageNamed(std::string_view name);  // -1 when none
    int White() const { return white_; }
    // Whether a sprite name's pictures are painted yet, and whether it is a character (which
    // the drawer follows from frame to frame even while it is hidden); neither paints.
    bool Painted(std::string_view name) const;
    bool IsCharacter(std::string_view name) const;
    // Whether a name is an interface picture that covers its rectangle (a backdrop); paints nothing.
    bool IsCover(std::string_view name) const;
    // Every pixel of the picture fully opaque: what it is drawn over cannot be seen.
    bool Opaque(int image);

private:
    // Paints a sprite's pictures into images_ and says how the sprite is drawn.
    using SpritePainter = std::function<SpriteArt(ProceduralArt&)>;
    using PicturePainter = std::function<Bitmap(GlyphAtlas&)>;
    struct PendingPanel {
        PanelArt::Mode mode;
        PicturePainter paint;
    };

    int Add(Bitmap bitmap);
    void AddWorld();
    void AddCharacters();
    void AddInterface();
    void LaterSprite(std::string name, SpritePainter paint);
    void LaterPanel(std::string name, PicturePainter paint, PanelArt::Mode mode = PanelArt::Mode::Picture);
    SpriteArt Fallback(std::string_view name);

    GlyphAtlas& glyphs_;
    std::vector<Bitmap> images_;
    std::unordered_map<std::string, SpriteArt> sprites_;
    std::unordered_map<std::string, PanelArt> panels_;
    // Names known but not asked for yet; each leaves its map when painted.
    std::unordered_map<std::string, SpritePainter> pendingSprites_;
    std::unordered_map<std::string, PendingPanel> pendingPanels_;
    std::unordered_set<std::string> characters_;
    // Per picture: 0 not looked at yet, 1 opaque, 2 not.
    std::vector<uint8_t> opaque_;
    std::vector<const Pixel*> opaqueOf_;  // the pixels each answer was found for
    int white_ = -1;
};

}  // namespace pt
