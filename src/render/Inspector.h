// The in-game inspector: the live objects and their reflected fields drawn over the game, numbers editable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldValue.h"
#include "platform/Input.h"
#include "platform/Ref.h"
#include "render/DrawList.h"

namespace pt {

class Behaviour;
class Engine;
class GameObject;

// Keys the overlays use, whatever the backend calls them.
enum class ViewKey { Enter, Escape, Backspace, Up, Down, PageUp, PageDown };

// The fields come from each behaviour's one reflection list (Behaviour::FieldList), the same
// list the driver's get/set use. The panel covers the upper part of the screen; the game
// stays playable below it. Click an object to select it, a number to edit it (type, Enter
// to apply, Escape to cancel), a boolean to flip it; the wheel scrolls.
class Inspector {
public:
    bool IsOpen() const { return open_; }
    void Toggle() { open_ = !open_, editing_ = false; }

    void Draw(Engine& engine, DrawList& out);
    // True when the event fell on the panel.
    bool HandlePointer(Engine& engine, const PointerEvent& e);
    bool HandleWheel(Engine& engine, Vec2 position, float steps);
    bool HandleKey(Engine& engine, ViewKey key);
    bool HandleText(std::string_view text);

    // Starts editing a number field of a behaviour, as a click on it does; false when the
    // behaviour has no such writable number.
    bool Edit(Behaviour& behaviour, const std::string& field);
    bool Editing() const { return editing_; }
    const std::string& EditBuffer() const { return buffer_; }
    GameObject* Selected() const { return selected_.Get(); }
    void Select(GameObject* object) { selected_ = object, fieldScroll_ = 0, editing_ = false; }

    // One line of the value as the inspector shows it.
    static std::string Describe(const FieldValue& value);

private:
    struct ObjectRow {
        GameObject* object;
        int depth;
    };
    struct FieldRow {
        Behaviour* behaviour;  // the header of a behaviour when `field` is empty
        std::string field;
        std::string text;
    };
    struct Geometry {
        float top, height, rowHeight, split, width;
        int rows;  // rows that fit under the title
    };
    Geometry GeometryFor(const Engine& engine) const;
    std::vector<ObjectRow> Objects(Engine& engine) const;
    std::vector<FieldRow> Fields() const;
    void Apply();

    bool open_ = false;
    Ref<GameObject> selected_;
    int objectScroll_ = 0, fieldScroll_ = 0;
    bool editing_ = false;
    Ref<Behaviour> editBehaviour_;
    std::string editField_;
    std::string buffer_;
};

}  // namespace pt
