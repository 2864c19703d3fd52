/*
 * Keeps a table of named pictures for sprites and interface panels, and paints each bitmap the
 * first time its name is asked for. The constructor paints one small white square; every other
 * picture is registered as a painter in a pending map, while panels made of plain colours are
 * stored finished. Sprite, Panel and ImageNamed move a name from pending to finished, append its
 * bitmaps to images_ and hand out indexes into that list. Knows, Painted, IsCharacter and IsCover
 * answer from the maps without painting. Indexes keep their meaning because images are only ever
 * appended here.
 */
#include "render/ProceduralArt.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "render/CharacterArt.h"
#include "render/KitchenArt.h"
#include "render/PropArt.h"

namespace pt {
namespace {

// Sizes of the world props in scene units, from the picture's own pixel size.
SpriteArt Sized(const Bitmap& b, float pixelsPerUnit, float pivotX, float pivotY) {
    // The image index is left for the caller to fill in once the bitmap has been added. Pivots are
    // fractions of the picture's size, counted from its left and bottom edges.
    SpriteArt a;
    a.width = static_cast<float>(b.Width()) / pixelsPerUnit;
    a.height = static_cast<float>(b.Height()) / pixelsPerUnit;
    a.pivotX = pivotX;
    a.pivotY = pivotY;
    return a;
}

}  // namespace

// The white square goes in before anything is registered, so it gets the first index. The Add
// functions below it add no bitmaps themselves, which keeps construction cheap.
ProceduralArt::ProceduralArt(GlyphAtlas& glyphs) : glyphs_(glyphs) {
    white_ = Add(Bitmap(4, 4, Bitmap::Rgba(255, 255, 255)));
    sprites_["white"] = SpriteArt{white_, 1, 1, 0.5f, 0.5f};
    AddWorld();
    AddCharacters();
    AddInterface();
}

// Registering a name twice keeps the later painter. A name already in sprites_ would hide its
// painter, because Sprite looks there first.
void ProceduralArt::LaterSprite(std::string name, SpritePainter paint) {
    pendingSprites_[std::move(name)] = std::move(paint);
}

// The mode is kept beside the painter so that IsCover can answer before the picture exists.
void ProceduralArt::LaterPanel(std::string name, PicturePainter paint, PanelArt::Mode mode) {
    pendingPanels_[std::move(name)] = PendingPanel{mode, std::move(paint)};
}

// The painters registered here run long after this function has returned, so they capture by value
// and receive the ProceduralArt as an argument instead of holding references to locals.
void ProceduralArt::AddWorld() {
    // A picture drawn with fixed proportions, whatever its pixel size.
    auto fixed = [&](std::string name, SpriteArt art, PicturePainter paint) {
        // The captured art is a template with image -1. The lambda's captures are const, so a copy
        // is filled in and returned.
        LaterSprite(std::move(name), [paint = std::move(paint), art](ProceduralArt& self) {
            SpriteArt a = art;
            a.image = self.Add(paint(self.glyphs_));
            return a;
        });
    };
    // A world prop, as large as its pixels at PropArt's scale.
    auto prop = [&](std::string name, float pivotX, float pivotY, Bitmap (*paint)(), bool bob = false) {
        // The painter is a plain function pointer, so a lambda passed as one must capture nothing.
        // Painters that need a captured value go through fixed or square.
        LaterSprite(std::move(name), [paint, pivotX, pivotY, bob](ProceduralArt& self) {
            Bitmap b = paint();
            // The size has to be read before the bitmap is moved into Add.
            SpriteArt a = Sized(b, PropArt::kScale, pivotX, pivotY);
            a.bob = bob;
            a.image = self.Add(std::move(b));
            return a;
        });
    };
    auto square = [&](std::string name, float size, std::function<Bitmap()> paint) {
        // Both pivots are 0.5, so the picture is centred on its object and the pixel size affects
        // sharpness only.
        fixed(std::move(name), SpriteArt{-1, size, size, 0.5f, 0.5f},
              [paint = std::move(paint)](GlyphAtlas&) { return paint(); });
    };

    // The tower, in units of its layout root (one unit is half the screen's width). Pivots put
    // the feet of people and furniture on a kitchen's floor line, 0.02 above the floor's origin.
    fixed("sky", SpriteArt{-1, 2.3f, 6.8f, 1.15f / 2.3f, 4.0f / 6.8f},
          [](GlyphAtlas& g) { return KitchenArt::Backdrop(g); });
    // Registers kitchen_0 to kitchen_5. Each painter takes its own copy of band, as the loop is
    // over by the time it runs. The pivot puts the object's origin 0.76 units from the left edge
    // and 0.18 above the bottom.
    for (int band = 0; band <= 5; ++band)
        fixed("kitchen_" + std::to_string(band), SpriteArt{-1, 1.66f, 0.53333f, 0.76f / 1.66f, 0.18f / 0.53333f},
              [band](GlyphAtlas&) { return KitchenArt::Kitchen(band); });
    LaterSprite("roof", [](ProceduralArt& self) {
        Bitmap roof = KitchenArt::Roof();
        // The pivot is written as units over the picture's size in units: 0.84 of 1.84 across and
        // 0.06 of 0.42 up. If the roof picture changes size, these divisors must change with it.
        SpriteArt a = Sized(roof, KitchenArt::kScale, 0.84f / 1.84f, 0.06f / 0.42f);
        a.image = self.Add(std::move(roof));
        return a;
    });
    // Placed on the roof marker, as the roof is: its picture spans x 0.3..0.97, y 0.045..0.33.
    LaterSprite("roof_sign", [](ProceduralArt& self) {
        Bitmap sign = KitchenArt::RoofSign(self.glyphs_);
        // A negative pivot puts the origin outside the picture. The sign is 0.97 - 0.3 = 0.67
        // units wide, so -0.3 / 0.67 starts it 0.3 units to the right of the marker; likewise its
        // bottom edge lies 0.045 above it.
        SpriteArt a = Sized(sign, KitchenArt::kScale, -0.3f / 0.67f, -0.045f / 0.285f);
        a.image = self.Add(std::move(sign));
        return a;
    });
    prop("counter", 0.5f, 0.03f / 0.14f, PropArt::Counter);
    prop("stove", 0.5f, 0, PropArt::Stove);
    // With a pivot of -0.2 the table's bottom edge sits a fifth of its height above the object's
    // origin.
    prop("table", 0.5f, -0.2f, PropArt::Table);
    // A pivot of -1 lifts the arrow a whole picture height above its object.
    prop("arrow", 0.5f, -1.0f, PropArt::Arrow, true);
    {
        // The shaft grows by its object's y scale (ten per floor bought, so 0.0533 units per
        // scale step is one floor) and reaches from the street to above the top counter.
        SpriteArt a;
        a.width = 0.17f;
        a.height = 0.053333f;
        a.pivotX = 0.5f;
        a.pivotY = 0;
        // One tile is ten scale steps of 0.053333, the same 0.53333 units as a kitchen picture is
        // high, so the pattern repeats once per floor.
        a.tile = 0.53333f;
        a.padBottom = 0.6f;
        a.padTop = 0.3967f;
        fixed("elevator_shaft", a, [](GlyphAtlas&) { return PropArt::ShaftTile(); });
    }
    prop("elevator_cabin", 0.5f, 0.3f, PropArt::Cabin);
    prop("upgrade_button", 0.5f, 0.5f, [] { return PropArt::WorldButton(true); });
    prop("new_floor_button", 0.5f, 0.5f, [] { return PropArt::WorldButton(false); });
    prop("upgrade_button_grey", 0.5f, 0.5f, [] { return PropArt::WorldButton(true, true); });
    prop("new_floor_button_grey", 0.5f, 0.5f, [] { return PropArt::WorldButton(false, true); });
    prop("gold_pile", 0.5f, 0.1f, PropArt::GoldPile);
    prop("pizza_box", 0.5f, 0.5f, PropArt::PizzaBox);
    prop("cloud", 0.5f, 0.5f, PropArt::Cloud);
    square("coin", 0.08f, [] { return PropArt::Coin(64); });
    square("star_on", 0.065f, [] { return PropArt::Star(true, 64); });
    square("star_off", 0.065f, [] { return PropArt::Star(false, 64); });
    square("heart", 0.08f, [] { return PropArt::Heart(64); });

    // The mini-games, in world units: backdrops fill the 9:16 view of a camera with half-height 5.
    // Their top 10.2 units cover a 9:16 view centred on the object; the rest hangs below it.
    constexpr float backdropHeight = 10.2f * static_cast<float>(PropArt::kBoardBackdropHeight) / 576.0f;
    // The view's centre is 5.1 units below the picture's top. At 576 pixels the height is 10.2 and
    // the pivot 0.5; at 1152 pixels it would be 20.4 units and the pivot 0.75, with the extra 10.2
    // units hanging below.
    constexpr float backdropPivotY = 1.0f - 5.1f / backdropHeight;
    fixed("catcher_background", SpriteArt{-1, 5.7f, backdropHeight, 0.5f, backdropPivotY},
          [](GlyphAtlas&) { return PropArt::CatcherBackground(); });
    // A pivot of 1 hangs the floor from its top edge, so it extends 5.28 units down from its
    // object.
    fixed("catcher_floor", SpriteArt{-1, 5.7f, 5.28f, 0.5f, 1.0f}, [](GlyphAtlas&) { return PropArt::CatcherFloor(); });
    fixed("maker_background", SpriteArt{-1, 5.7f, backdropHeight, 0.5f, backdropPivotY},
          [](GlyphAtlas&) { return PropArt::MakerBackground(); });
    fixed("catcher_line", SpriteArt{-1, 6.0f, 0.1f, 0.5f, 0.5f}, [](GlyphAtlas&) { return PropArt::CatcherLine(); });
    square("pizza", 0.66f, [] { return PropArt::Pizza(true, 160); });
    square("pizza_base", 3.0f, [] { return PropArt::Pizza(false, 360); });
    fixed("pizza_small", SpriteArt{-1, 0.55f, 0.11f, 0.5f, 0.5f}, [](GlyphAtlas&) { return PropArt::PizzaEdge(); });
    // The sauces are 2.5 units wide against 3.0 for the base, which leaves a rim of 0.25 all round
    // when both share a centre.
    square("sauce_tomato", 2.5f, [] { return PropArt::SauceDisc(PropArt::Sauce::Tomato, 300); });
    square("sauce_cream", 2.5f, [] { return PropArt::SauceDisc(PropArt::Sauce::Cheese, 300); });
    square("sauce_cheese", 2.5f, [] { return PropArt::SauceDisc(PropArt::Sauce::Cheese, 300); });
    square("sauce_pesto", 2.5f, [] { return PropArt::SauceDisc(PropArt::Sauce::Pesto, 300); });
    // The strings are name suffixes. Basil, for example, becomes the sprites topping_basil and
    // on_pizza_basil and the panel icon_basil.
    const std::pair<const char*, PropArt::Topping> toppings[] = {
        {"tomato", PropArt::Topping::Tomato},       {"pepperoni", PropArt::Topping::Pepperoni},
        {"mushroom", PropArt::Topping::Mushroom},   {"olive", PropArt::Topping::Olive},
        {"pepper", PropArt::Topping::Pepper},       {"onion", PropArt::Topping::Onion},
        {"basil", PropArt::Topping::Basil},         {"ham", PropArt::Topping::Ham},
        {"pineapple", PropArt::Topping::Pineapple}, {"cheese", PropArt::Topping::Cheese}};
    for (const auto& [name, topping] : toppings) {
        // A plain copy: clang 14 (the fuzzing build) cannot capture a structured binding.
        const PropArt::Topping kind = topping;
        square(std::string("topping_") + name, 1.3f, [kind] { return PropArt::ToppingBowl(kind, 160); });
        square(std::string("on_pizza_") + name, 0.9f, [kind] { return PropArt::ToppingScatter(kind, 140); });
        LaterPanel(std::string("icon_") + name, [kind](GlyphAtlas&) { return PropArt::ToppingPiece(kind, 96); });
    }
}

void ProceduralArt::AddCharacters() {
    const std::pair<const char*, CharacterArt::Kind> kinds[] = {{"cook", CharacterArt::Kind::Cook},
                                                                {"delivery_man", CharacterArt::Kind::DeliveryMan},
                                                                {"catcher_cook", CharacterArt::Kind::CatcherCook}};
    for (const auto& [name, character] : kinds) {
        const CharacterArt::Kind kind = character;  // clang 14 cannot capture a structured binding
        // Recorded now so that IsCharacter knows the name before any of its frames are painted.
        characters_.insert(name);
        LaterSprite(name, [kind](ProceduralArt& self) {
            SpriteArt a;
            const bool catcher = kind == CharacterArt::Kind::CatcherCook;
            a.poseFirst[static_cast<int>(Pose::Idle)] = self.Add(CharacterArt::Paint(kind, Pose::Idle, 0));
            a.poseFirst[static_cast<int>(Pose::CarryIdle)] = self.Add(CharacterArt::Paint(kind, Pose::CarryIdle, 0));
            a.walkFrames = CharacterArt::kWalkFrames;
            a.cookFrames = CharacterArt::kCookFrames;
            // The frames of a pose must be consecutive, because PoseImage adds the frame number to
            // the first index. The list's size before the loop is the index its first frame will
            // get, so nothing else may be added in between. With the first image at n and W walk
            // frames, Idle is n, CarryIdle n + 1, Walk starts at n + 2, Carry at n + 2 + W and
            // Cook at n + 2 + 2W.
            a.poseFirst[static_cast<int>(Pose::Walk)] = static_cast<int>(self.images_.size());
            for (int i = 0; i < a.walkFrames; ++i) self.Add(CharacterArt::Paint(kind, Pose::Walk, i));
            a.poseFirst[static_cast<int>(Pose::Carry)] = static_cast<int>(self.images_.size());
            for (int i = 0; i < a.walkFrames; ++i) self.Add(CharacterArt::Paint(kind, Pose::Carry, i));
            a.poseFirst[static_cast<int>(Pose::Cook)] = static_cast<int>(self.images_.size());
            for (int i = 0; i < a.cookFrames; ++i) self.Add(CharacterArt::Paint(kind, Pose::Cook, i));
            a.image = a.poseFirst[static_cast<int>(Pose::Idle)];
            // Taken after the last Add, so the list does not grow while this reference is in use.
            // The idle frame alone sets the size and pivot used for all the poses.
            const Bitmap& idle = self.images_[static_cast<size_t>(a.image)];
            // Tower workers: a fifth of a layout unit wide, feet on the floor line. The catcher is
            // in world units.
            const float unit = catcher ? 100.0f : PropArt::kScale;
            a.width = static_cast<float>(idle.Width()) / unit;
            a.height = static_cast<float>(idle.Height()) / unit;
            // Vertically, a worker's origin is 4 pixels above the bottom edge. The catcher's is
            // measured from the top instead: the tray's row plus 45 pixels, which is 0.45 units at
            // 100 pixels a unit.
            a.pivotX = 0.5f;
            // The catcher's object sits 0.45 under his tray (100 pixels a unit).
            a.pivotY = catcher ? 1.0f - (CharacterArt::kCatcherTrayY + 45.0f) / static_cast<float>(idle.Height())
                               : 4.0f / static_cast<float>(idle.Height());
            a.character = true;
            // The catcher's stack is fixed on his left, so he always faces it.
            a.facesMotion = !catcher;
            return a;
        });
    }
}

// Panels made by shape need no bitmap and go straight into panels_; those with a picture wait in
// the pending map until Panel asks for them.
void ProceduralArt::AddInterface() {
    auto shape = [&](const char* name, PanelArt::Mode mode, unsigned fill, unsigned border, float radius,
                     float borderWidth) {
        PanelArt p;
        p.mode = mode;
        p.fill = fill;
        p.border = border;
        p.radius = radius;
        p.borderWidth = borderWidth;
        // The shine depends on the name: upgrade_panel contains "panel" and gets none, while
        // button_red and top_bar do. Renaming an entry can therefore change its look.
        p.shine = std::string_view(name).find("panel") == std::string_view::npos;
        panels_[name] = p;
    };
    using M = PanelArt::Mode;
    // Panels are dark enough for the white texts the scenes put on them.
    shape("panel", M::Shape, 0x6B2E1F, 0xF2C84B, 0.08f, 0.025f);
    shape("upgrade_panel", M::Shape, 0x4A2E1E, 0xF2C84B, 0.05f, 0.015f);
    shape("panel_dark", M::Shape, 0x3B2A20, 0x1E140E, 0.08f, 0.02f);
    shape("panel_light", M::Shape, 0xFFF4DC, 0xD9C7A8, 0.08f, 0.02f);
    shape("button", M::Shape, 0xFFB52E, 0x8E4A12, 0.3f, 0.08f);
    shape("button_green", M::Shape, 0x5CC44A, 0x2A6A20, 0.3f, 0.08f);
    shape("button_red", M::Shape, 0xE8413A, 0x7E1A14, 0.3f, 0.08f);
    shape("button_close", M::Shape, 0xE8413A, 0x7E1A14, 0.5f, 0.1f);
    shape("button_blue", M::Shape, 0x3A9AE8, 0x1A4A7E, 0.3f, 0.08f);
    shape("button_grey", M::Shape, 0xB0B0B0, 0x606060, 0.3f, 0.08f);
    shape("bar_back", M::Shape, 0x3B2A20, 0x1E140E, 0.5f, 0.1f);
    shape("bar_fill", M::Bar, 0xFFC42E, 0x1E140E, 0.5f, 0.15f);
    shape("bar_fill_green", M::Bar, 0x5CC44A, 0x1E140E, 0.5f, 0.15f);
    shape("bar_level", M::Bar, 0xFFC42E, 0x1E140E, 0.5f, 0.15f);
    shape("bar_time", M::Bar, 0x5CC44A, 0x1E140E, 0.5f, 0.15f);
    shape("loading_bar", M::Bar, 0xFFC42E, 0x1E140E, 0.5f, 0.12f);
    auto icon = [&](const char* name, PropArt::Icon kind) {
        LaterPanel(name, [kind](GlyphAtlas&) { return PropArt::IconPicture(kind, 96); });
    };
    LaterPanel(
        "loading_background", [](GlyphAtlas&) { return PropArt::Splash(); }, M::Cover);
    LaterPanel("loading_logo", [](GlyphAtlas& g) { return PropArt::Logo(g); });
    // This paints its own copy of the cook's frame, so showing the panel does not paint the whole
    // cook sprite.
    LaterPanel("panel_chef", [](GlyphAtlas&) { return CharacterArt::Paint(CharacterArt::Kind::Cook, Pose::Carry, 1); });
    LaterPanel("panel_elevator", [](GlyphAtlas&) { return PropArt::Cabin(); });
    icon("stat_boost", PropArt::Icon::Boost);
    LaterPanel("stat_production", [](GlyphAtlas&) { return PropArt::Pizza(true, 96); });
    LaterPanel("icon_gold", [](GlyphAtlas&) { return PropArt::Coin(96); });
    LaterPanel("icon_star", [](GlyphAtlas&) { return PropArt::Star(true, 96); });
    icon("icon_chef", PropArt::Icon::Chef);
    icon("icon_elevator", PropArt::Icon::Elevator);
    icon("icon_delivery", PropArt::Icon::Delivery);
    icon("icon_speed", PropArt::Icon::Speed);
    icon("icon_capacity", PropArt::Icon::Capacity);
    icon("icon_boost", PropArt::Icon::Boost);
    icon("icon_clock", PropArt::Icon::Clock);
    icon("icon_moon", PropArt::Icon::Moon);
    icon("icon_ad", PropArt::Icon::Ad);
    shape("top_bar", M::Shape, 0x3B2A20, 0x1E140E, 0.35f, 0.06f);
}

// The returned index is the bitmap's place in the list. Removing or reordering images would break
// the indexes already stored in sprites and panels.
int ProceduralArt::Add(Bitmap bitmap) {
    images_.push_back(std::move(bitmap));
    return static_cast<int>(images_.size()) - 1;
}

SpriteArt ProceduralArt::Fallback(std::string_view name) {
    SpriteArt a;
    a.image = Add(PropArt::Unknown(name, glyphs_));
    a.width = 0.2f;
    a.height = 0.1f;
    a.fallback = true;
    return a;
}

// Always yields a sprite: a finished one, else one painted from its pending entry, else a
// fallback. The first call for a name may add several images, so it costs far more than later
// ones.
const SpriteArt& ProceduralArt::Sprite(std::string_view name) {
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    // Painted once, the first time the name is drawn; out of the pending list first, so the
    // painter is gone whatever it does to the maps.
    if (auto it = pendingSprites_.find(key); it != pendingSprites_.end()) {
        const SpritePainter paint = std::move(it->second);
        pendingSprites_.erase(it);
        // The painter finishes, and has added its images, before emplace stores the result under
        // the name.
        return sprites_.emplace(std::move(key), paint(*this)).first->second;
    }
    // The fallback is stored too, so an unknown name is painted once and not on every draw.
    return sprites_.emplace(key, Fallback(name)).first->second;
}

// Turns a pose and a running frame counter into an image index. Sprites that are not characters
// have one image and ignore both.
int ProceduralArt::PoseImage(const SpriteArt& art, Pose pose, int frame) const {
    if (!art.character) return art.image;
    const int first = art.poseFirst[static_cast<int>(pose)];
    switch (pose) {
        case Pose::Walk:
        case Pose::Carry:
            // The remainder is taken twice so that negative frames wrap as well: with 8 frames, -1
            // gives -1, then 7, and stays 7, while 9 gives 1. The frame count must not be zero.
            return first + (frame % art.walkFrames + art.walkFrames) % art.walkFrames;
        case Pose::Cook:
            return first + (frame % art.cookFrames + art.cookFrames) % art.cookFrames;
        default:
            return first;
    }
}

// Unlike Sprite, an unknown name gives null and leaves nothing behind, so callers must check the
// result.
const PanelArt* ProceduralArt::Panel(std::string_view name) {
    std::string key(name);
    if (auto it = panels_.find(key); it != panels_.end()) return &it->second;
    auto it = pendingPanels_.find(key);
    if (it == pendingPanels_.end()) return nullptr;
    // Moved out before the erase, which destroys the map's entry and would take the painter with
    // it.
    const PendingPanel pending = std::move(it->second);
    pendingPanels_.erase(it);
    PanelArt p;
    // Only the mode and image are set; colours, radius and border keep their defaults, as the
    // picture carries its own look.
    p.mode = pending.mode;
    p.image = Add(pending.paint(glyphs_));
    return &panels_.emplace(std::move(key), p).first->second;
}

// True for any registered name, painted or not. A name that Sprite had to answer with a fallback
// is in sprites_ but still counts as unknown.
bool ProceduralArt::Knows(std::string_view name) const {
    const std::string key(name);
    if (panels_.count(key) != 0 || pendingPanels_.count(key) != 0 || pendingSprites_.count(key) != 0) return true;
    auto it = sprites_.find(key);
    return it != sprites_.end() && !it->second.fallback;
}

// Looks at finished sprites only: fallbacks count, panels do not.
bool ProceduralArt::Painted(std::string_view name) const { return sprites_.count(std::string(name)) != 0; }

bool ProceduralArt::IsCharacter(std::string_view name) const {
    const std::string key(name);
    // A finished sprite answers for itself; before that, the set filled by AddCharacters does.
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.character;
    return characters_.count(key) != 0;
}

bool ProceduralArt::IsCover(std::string_view name) const {
    const std::string key(name);
    // The finished panel is checked first because Panel removes the pending entry when it paints.
    if (auto it = panels_.find(key); it != panels_.end()) return it->second.mode == PanelArt::Mode::Cover;
    auto it = pendingPanels_.find(key);
    return it != pendingPanels_.end() && it->second.mode == PanelArt::Mode::Cover;
}

// Scans a picture's alpha once and remembers the answer: 0 is not yet asked, 1 opaque, 2 not
// opaque. An index outside the list, such as the -1 from ImageNamed, is simply not opaque.
bool ProceduralArt::Opaque(int image) {
    if (image < 0 || static_cast<size_t>(image) >= images_.size()) return false;
    // The two side lists catch up with images_ here, not in Add. New slots start at 0, and the
    // resize must come before the reference below is taken, since growing could move the element.
    if (opaque_.size() < images_.size()) {
        opaque_.resize(images_.size(), 0);
        opaqueOf_.resize(images_.size(), nullptr);
    }
    uint8_t& known = opaque_[static_cast<size_t>(image)];
    // Debug builds (the tests) hold the answer kept to the picture it was found for, since the
    // drawer leaves out everything under a picture it found opaque: a picture made again after
    // it was asked stops here.
    assert(
        (known == 0 || opaqueOf_[static_cast<size_t>(image)] == images_[static_cast<size_t>(image)].Pixels().data()) &&
        "drawer: a cover's picture changed after it was found opaque");
    if (known == 0) {
        const Bitmap& b = images_[static_cast<size_t>(image)];
        // The check for an empty bitmap is needed because all_of is true for an empty range, which
        // would make a picture without pixels count as opaque.
        const bool all = !b.Empty() &&
                         std::all_of(b.Pixels().begin(), b.Pixels().end(), [](Pixel p) { return Bitmap::A(p) == 255; });
        known = all ? 1 : 2;
        // The address is kept only for comparison in the assertion above and is never read
        // through.
        opaqueOf_[static_cast<size_t>(image)] = b.Pixels().data();
    }
    return known == 1;
}

// Sprites win over panels of the same name, and a pending picture is painted by the call. The maps
// are checked before calling Sprite, since Sprite would paint a fallback for a panel's name. A
// name in neither kind gives -1.
int ProceduralArt::ImageNamed(std::string_view name) {
    const std::string key(name);
    if (sprites_.count(key) != 0 || pendingSprites_.count(key) != 0) return Sprite(name).image;
    if (const PanelArt* panel = Panel(name)) return panel->image;
    return -1;
}

}  // namespace pt
