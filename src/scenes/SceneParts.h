// Small builders the mini-game scenes and the camera layout share: placed objects, pictures, texts, buttons.
#pragma once

#include <functional>
#include <string>

#include "platform/Ref.h"
#include "platform/Vec.h"

namespace pt {
class Engine;
class GameObject;
class SpriteRenderer;
class Text;
class Image;
class Button;
}  // namespace pt

class SceneParts {
public:
    // A world object at a local position under its parent (or the scene root).
    static pt::GameObject* Make(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec3 local,
                                bool active = true);
    static pt::SpriteRenderer* Sprite(pt::GameObject* o, const std::string& picture, int order = 0);
    // An interface rectangle spanning anchors (fractions of its parent's rectangle).
    static pt::GameObject* Rect(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                                pt::Vec2 anchorMax, bool active = true);
    static pt::Text* Label(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                           pt::Vec2 anchorMax, const std::string& text);
    static pt::Image* Picture(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                              pt::Vec2 anchorMax, const std::string& picture);
    // A button with a caption; the caller binds what it does.
    static pt::Button* Button(pt::Engine& e, const std::string& name, pt::GameObject* parent, pt::Vec2 anchorMin,
                              pt::Vec2 anchorMax, const std::string& caption);
    // The store's notice (flow/StoreNotice), hidden until the store has something to say: a
    // band low on `parent`, over the banner's place; made last in a scene so it is drawn, and
    // tapped, over everything.
    static void StoreNoticeBand(pt::Engine& e, pt::GameObject* parent);
    // The full-screen canvas with a panel fitted to the safe area, which is returned.
    static pt::GameObject* Canvas(pt::Engine& e);
    // The orthographic main camera, centred on the origin, half BoardHalfHeight high.
    static pt::GameObject* MainCamera(pt::Engine& e);
    // The mini-game boards are made for the width of a 9:16 view 10 world units high (2.8125
    // each side of the centre). A taller screen shows that same width and more height, so a
    // board plays alike on every phone from 9:16 to 9:21; a wider one keeps the height of 10.
    static float BoardHalfHeight(const pt::Engine& e);
    // An interface anchor laid out on a 9:16 screen, kept at the same distance from the top
    // (or the bottom) on a taller one, in shares of the screen's width; exact at 9:16.
    static float FromTop(float anchor, float halfHeight) { return 1 - (1 - anchor) * (5 / halfHeight); }
    static float FromBottom(float anchor, float halfHeight) { return anchor * (5 / halfHeight); }
    // The interface height of a world height on a board's screen.
    static float AnchorAt(float worldY, float halfHeight) { return (worldY + halfHeight) / (2 * halfHeight); }

    // Binds a button to an operation of a behaviour that may be gone by the time it is pressed.
    template <class T>
    static std::function<void()> Call(T* target, void (T::*operation)()) {
        pt::Ref<T> ref(target);
        return [ref, operation] {
            if (T* t = ref.Get()) (t->*operation)();
        };
    }
};
