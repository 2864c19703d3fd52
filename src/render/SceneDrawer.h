// Turns the live scene objects into a DrawList: world sprites by drawing order, then the interface.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/Seconds.h"
#include "platform/Vec.h"
#include "render/ComponentLookup.h"
#include "render/DrawList.h"
#include "render/ProceduralArt.h"

namespace pt {

class Camera;
class Engine;
class GameObject;
class Image;
class RectTransform;
class SpriteRenderer;

// Reads the engine and never changes it. World sprites are drawn through the main camera,
// sorted by sortingOrder and then by creation; interface images and texts at their
// RectTransform rectangles, parents before children, after the world. What an opaque
// picture covering the whole screen hides (the world under the loading screen) is left out
// of the list and not painted; while it stays hidden, one of its sprites is painted a frame
// (from the cover's second frame on), so the screen that follows does not paint them all at once.
class SceneDrawer {
public:
    explicit SceneDrawer(ProceduralArt& art) : art_(art) {}

    // `seconds` drives idle motion (walk cycles, bobbing hints); pass unscaled time.
    void Draw(Engine& engine, DrawList& out, RealSeconds now);

private:
    struct Track {
        Vec3 position;
        uint64_t frame = 0;
        bool moving = false;
        bool flip = false;
        uint64_t seen = 0;
    };

    // The last interface object whose picture covers the whole screen opaquely, or null.
    const GameObject* FindCover(Engine& engine, GameObject& object);
    // A hidden sprite: its character followed, its pictures painted ahead when none were this frame.
    void KeepHidden(Engine& engine, SpriteRenderer& sprite);
    Track& Follow(Engine& engine, GameObject& object, bool flipX);
    void DrawBackground(Engine& engine, DrawList& out);
    void DrawSprite(Engine& engine, SpriteRenderer& sprite, DrawList& out, double seconds);
    void DrawUnderlay(const Camera& cam, const SpriteRenderer& sprite, DrawList& out);
    void DrawInterface(Engine& engine, GameObject& object, DrawList& out);
    void DrawWorldText(Engine& engine, GameObject& object, DrawList& out);
    void DrawWorldImage(Engine& engine, GameObject& object, DrawList& out);
    // An interface picture over a rectangle in target pixels (top-left origin).
    void DrawPicture(const Image& image, float x, float y, float w, float h, float rotation, DrawList& out);
    Pose PoseOf(GameObject& object, bool moving);

    ProceduralArt& art_;
    ComponentLookup parts_;
    std::unordered_map<const GameObject*, Track> tracks_;
    uint64_t pass_ = 0;
    const GameObject* cover_ = nullptr;
    const GameObject* lastCover_ = nullptr;  // the previous frame's
    bool hidden_ = false;                    // under cover_: what is met is not drawn
    bool paintedAhead_ = false;              // a hidden sprite was painted this frame
    bool drawingLowered_ = false;            // the next DrawInterface is a lowered part's own
    DrawList scratch_;
    float screenHeight_ = 0;
    float textScale_ = 1;
};

}  // namespace pt
