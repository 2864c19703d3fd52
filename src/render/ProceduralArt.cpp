#include "render/ProceduralArt.h"

#include <string>

#include "render/CharacterArt.h"
#include "render/KitchenArt.h"
#include "render/PropArt.h"

namespace pt {
namespace {

// Sizes of the world props in scene units, from the picture's own pixel size.
SpriteArt Sized(const Bitmap& b, float pixelsPerUnit, float pivotX, float pivotY) {
    SpriteArt a;
    a.width = static_cast<float>(b.Width()) / pixelsPerUnit;
    a.height = static_cast<float>(b.Height()) / pixelsPerUnit;
    a.pivotX = pivotX;
    a.pivotY = pivotY;
    return a;
}

}  // namespace

ProceduralArt::ProceduralArt(GlyphAtlas& glyphs) : glyphs_(glyphs) {
    white_ = Add(Bitmap(4, 4, Bitmap::Rgba(255, 255, 255)));
    sprites_["white"] = SpriteArt{white_, 1, 1, 0.5f, 0.5f};

    // The tower, in units of its layout root (one unit is half the screen's width). Pivots put
    // the feet of people and furniture on a kitchen's floor line, 0.02 above the floor's origin.
    {
        Bitmap sky = KitchenArt::Backdrop(glyphs_);
        AddSprite("sky", std::move(sky), SpriteArt{-1, 2.3f, 6.8f, 1.15f / 2.3f, 4.0f / 6.8f});
    }
    for (int band = 0; band <= 5; ++band)
        AddSprite("kitchen_" + std::to_string(band), KitchenArt::Kitchen(band),
                  SpriteArt{-1, 1.66f, 0.53333f, 0.76f / 1.66f, 0.18f / 0.53333f});
    {
        Bitmap roof = KitchenArt::Roof(glyphs_);
        SpriteArt a = Sized(roof, KitchenArt::kScale, 0.84f / 1.84f, 0.06f / 0.42f);
        AddSprite("roof", std::move(roof), a);
    }
    const float s = PropArt::kScale;
    auto prop = [&](const char* name, Bitmap b, float pivotX, float pivotY) {
        SpriteArt a = Sized(b, s, pivotX, pivotY);
        AddSprite(name, std::move(b), a);
    };
    prop("counter", PropArt::Counter(), 0.5f, 0.03f / 0.14f);
    prop("stove", PropArt::Stove(), 0.5f, 0);
    prop("table", PropArt::Table(), 0.5f, -0.2f);
    {
        Bitmap arrow = PropArt::Arrow();
        SpriteArt a = Sized(arrow, s, 0.5f, -1.0f);
        a.bob = true;
        AddSprite("arrow", std::move(arrow), a);
    }
    {
        // The shaft grows by its object's y scale (ten per floor bought, so 0.0533 units per
        // scale step is one floor) and reaches from the street to above the top counter.
        Bitmap tile = PropArt::ShaftTile();
        SpriteArt a;
        a.width = 0.17f;
        a.height = 0.053333f;
        a.pivotX = 0.5f;
        a.pivotY = 0;
        a.tile = 0.53333f;
        a.padBottom = 0.6f;
        a.padTop = 0.3967f;
        AddSprite("elevator_shaft", std::move(tile), a);
    }
    prop("elevator_cabin", PropArt::Cabin(), 0.5f, 0.3f);
    prop("upgrade_button", PropArt::WorldButton(true), 0.5f, 0.5f);
    prop("new_floor_button", PropArt::WorldButton(false), 0.5f, 0.5f);
    prop("gold_pile", PropArt::GoldPile(), 0.5f, 0.1f);
    prop("pizza_box", PropArt::PizzaBox(), 0.5f, 0.5f);
    prop("cloud", PropArt::Cloud(), 0.5f, 0.5f);
    auto square = [&](const std::string& name, Bitmap b, float size) {
        AddSprite(name, std::move(b), SpriteArt{-1, size, size, 0.5f, 0.5f});
    };
    square("coin", PropArt::Coin(64), 0.08f);
    square("star_on", PropArt::Star(true, 64), 0.065f);
    square("star_off", PropArt::Star(false, 64), 0.065f);
    square("heart", PropArt::Heart(64), 0.08f);

    // The mini-games, in world units: backdrops fill the 9:16 view of a camera with half-height 5.
    AddSprite("catcher_background", PropArt::CatcherBackground(), SpriteArt{-1, 5.7f, 10.2f, 0.5f, 0.5f});
    AddSprite("maker_background", PropArt::MakerBackground(), SpriteArt{-1, 5.7f, 10.2f, 0.5f, 0.5f});
    AddSprite("catcher_line", PropArt::CatcherLine(), SpriteArt{-1, 6.0f, 0.1f, 0.5f, 0.5f});
    square("pizza", PropArt::Pizza(true, 160), 0.66f);
    square("pizza_base", PropArt::Pizza(false, 360), 3.0f);
    AddSprite("pizza_small", PropArt::PizzaEdge(), SpriteArt{-1, 0.55f, 0.11f, 0.5f, 0.5f});
    square("sauce_tomato", PropArt::SauceDisc(PropArt::Sauce::Tomato, 300), 2.5f);
    square("sauce_cream", PropArt::SauceDisc(PropArt::Sauce::Cheese, 300), 2.5f);
    square("sauce_cheese", PropArt::SauceDisc(PropArt::Sauce::Cheese, 300), 2.5f);
    square("sauce_pesto", PropArt::SauceDisc(PropArt::Sauce::Pesto, 300), 2.5f);
    const std::pair<const char*, PropArt::Topping> toppings[] = {
        {"tomato", PropArt::Topping::Tomato},       {"pepperoni", PropArt::Topping::Pepperoni},
        {"mushroom", PropArt::Topping::Mushroom},   {"olive", PropArt::Topping::Olive},
        {"pepper", PropArt::Topping::Pepper},       {"onion", PropArt::Topping::Onion},
        {"basil", PropArt::Topping::Basil},         {"ham", PropArt::Topping::Ham},
        {"pineapple", PropArt::Topping::Pineapple}, {"cheese", PropArt::Topping::Cheese}};
    for (const auto& [name, kind] : toppings) {
        square(std::string("topping_") + name, PropArt::ToppingBowl(kind, 160), 1.3f);
        square(std::string("on_pizza_") + name, PropArt::ToppingScatter(kind, 140), 0.9f);
        PanelArt icon;
        icon.mode = PanelArt::Mode::Picture;
        icon.image = Add(PropArt::ToppingPiece(kind, 96));
        panels_[std::string("icon_") + name] = icon;
    }

    AddCharacters();
    AddInterface();
}

void ProceduralArt::AddCharacters() {
    const std::pair<const char*, CharacterArt::Kind> kinds[] = {{"cook", CharacterArt::Kind::Cook},
                                                                {"delivery_man", CharacterArt::Kind::DeliveryMan},
                                                                {"catcher_cook", CharacterArt::Kind::CatcherCook}};
    for (const auto& [name, kind] : kinds) {
        SpriteArt a;
        const bool catcher = kind == CharacterArt::Kind::CatcherCook;
        a.poseFirst[static_cast<int>(Pose::Idle)] = Add(CharacterArt::Paint(kind, Pose::Idle, 0));
        a.poseFirst[static_cast<int>(Pose::CarryIdle)] = Add(CharacterArt::Paint(kind, Pose::CarryIdle, 0));
        a.walkFrames = CharacterArt::kWalkFrames;
        a.cookFrames = CharacterArt::kCookFrames;
        a.poseFirst[static_cast<int>(Pose::Walk)] = static_cast<int>(images_.size());
        for (int i = 0; i < a.walkFrames; ++i) Add(CharacterArt::Paint(kind, Pose::Walk, i));
        a.poseFirst[static_cast<int>(Pose::Carry)] = static_cast<int>(images_.size());
        for (int i = 0; i < a.walkFrames; ++i) Add(CharacterArt::Paint(kind, Pose::Carry, i));
        a.poseFirst[static_cast<int>(Pose::Cook)] = static_cast<int>(images_.size());
        for (int i = 0; i < a.cookFrames; ++i) Add(CharacterArt::Paint(kind, Pose::Cook, i));
        a.image = a.poseFirst[static_cast<int>(Pose::Idle)];
        const Bitmap& idle = images_[static_cast<size_t>(a.image)];
        // Tower workers: a fifth of a layout unit wide, feet on the floor line. The catcher is
        // in world units.
        const float unit = catcher ? 100.0f : PropArt::kScale;
        a.width = static_cast<float>(idle.Width()) / unit;
        a.height = static_cast<float>(idle.Height()) / unit;
        a.pivotX = 0.5f;
        // The catcher's object sits 0.45 under his tray (100 pixels a unit).
        a.pivotY = catcher ? 1.0f - (CharacterArt::kCatcherTrayY + 45.0f) / static_cast<float>(idle.Height())
                           : 4.0f / static_cast<float>(idle.Height());
        a.character = true;
        // The catcher's stack is fixed on his left, so he always faces it.
        a.facesMotion = !catcher;
        sprites_[name] = a;
    }
}

void ProceduralArt::AddInterface() {
    auto shape = [&](const char* name, PanelArt::Mode mode, unsigned fill, unsigned border, float radius,
                     float borderWidth) {
        PanelArt p;
        p.mode = mode;
        p.fill = fill;
        p.border = border;
        p.radius = radius;
        p.borderWidth = borderWidth;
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
    auto picture = [&](const char* name, Bitmap b, M mode = M::Picture) {
        PanelArt p;
        p.mode = mode;
        p.image = Add(std::move(b));
        panels_[name] = p;
    };
    picture("loading_background", PropArt::Splash(glyphs_), M::Cover);
    picture("panel_chef", CharacterArt::Paint(CharacterArt::Kind::Cook, Pose::Carry, 1));
    picture("panel_elevator", PropArt::Cabin());
    picture("stat_boost", PropArt::IconPicture(PropArt::Icon::Boost, 96));
    picture("stat_production", PropArt::Pizza(true, 96));
    picture("icon_gold", PropArt::Coin(96));
    picture("icon_star", PropArt::Star(true, 96));
    picture("icon_chef", PropArt::IconPicture(PropArt::Icon::Chef, 96));
    picture("icon_elevator", PropArt::IconPicture(PropArt::Icon::Elevator, 96));
    picture("icon_delivery", PropArt::IconPicture(PropArt::Icon::Delivery, 96));
    picture("icon_speed", PropArt::IconPicture(PropArt::Icon::Speed, 96));
    picture("icon_capacity", PropArt::IconPicture(PropArt::Icon::Capacity, 96));
    picture("icon_boost", PropArt::IconPicture(PropArt::Icon::Boost, 96));
}

int ProceduralArt::Add(Bitmap bitmap) {
    images_.push_back(std::move(bitmap));
    return static_cast<int>(images_.size()) - 1;
}

void ProceduralArt::AddSprite(std::string_view name, Bitmap bitmap, SpriteArt art) {
    art.image = Add(std::move(bitmap));
    sprites_[std::string(name)] = art;
}

SpriteArt ProceduralArt::Fallback(std::string_view name) {
    SpriteArt a;
    a.image = Add(PropArt::Unknown(name, glyphs_));
    a.width = 0.2f;
    a.height = 0.1f;
    a.fallback = true;
    return a;
}

const SpriteArt& ProceduralArt::Sprite(std::string_view name) {
    const std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    // Painted once, the first time the name is drawn.
    return sprites_.emplace(key, Fallback(name)).first->second;
}

int ProceduralArt::PoseImage(const SpriteArt& art, Pose pose, int frame) const {
    if (!art.character) return art.image;
    const int first = art.poseFirst[static_cast<int>(pose)];
    switch (pose) {
        case Pose::Walk:
        case Pose::Carry:
            return first + (frame % art.walkFrames + art.walkFrames) % art.walkFrames;
        case Pose::Cook:
            return first + (frame % art.cookFrames + art.cookFrames) % art.cookFrames;
        default:
            return first;
    }
}

const PanelArt* ProceduralArt::Panel(std::string_view name) const {
    auto it = panels_.find(std::string(name));
    return it == panels_.end() ? nullptr : &it->second;
}

bool ProceduralArt::Knows(std::string_view name) const {
    const std::string key(name);
    if (panels_.count(key) != 0) return true;
    auto it = sprites_.find(key);
    return it != sprites_.end() && !it->second.fallback;
}

int ProceduralArt::ImageNamed(std::string_view name) const {
    const std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second.image;
    if (auto it = panels_.find(key); it != panels_.end()) return it->second.image;
    return -1;
}

}  // namespace pt
