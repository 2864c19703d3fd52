// The primary pointer and the keyboard keys the game reads, as the game sees them during one frame.
#pragma once

#include <vector>

#include "platform/Vec.h"

namespace pt {

// Space and S are the developer keys; the others steer and pause the mini-games on a desktop.
enum class Key { Space, S, Escape, Left, Right, A, D, Count };

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vec2 position;  // screen pixels from the bottom-left corner
};

class Input {
public:
    // A press whose pointer strays further than this from where it went down is a drag, never a
    // tap: 2 % of the screen's short side, about what phones allow (8 density-independent pixels).
    static constexpr float kDragSlopOfShortSide = 0.02f;
    static float DragSlop(Vec2 screen);

    // What the game reads, valid for the frame being run.
    bool PointerWentDown() const { return wentDown_; }
    bool PointerHeld() const { return held_; }
    bool PointerWentUp() const { return wentUp_; }
    Vec2 PointerPosition() const { return position_; }
    bool KeyWentDown(Key k) const { return keyWentDown_[Index(k)]; }
    bool KeyHeld(Key k) const { return keyHeld_[Index(k)]; }
    // The current press (or the one that just ended) has strayed beyond the slop: it scrolls,
    // and its release taps nothing. False again at the next press.
    bool PointerDragging() const { return dragging_; }
    // Where the current (or last) press went down.
    Vec2 PointerPressPosition() const { return pressedAt_; }

    // The screen the slop is measured on (pixels).
    void SetScreen(Vec2 size) { slop_ = DragSlop(size); }

    // What a backend or the driver feeds in between frames.
    void Queue(PointerEvent e) { queued_.push_back(e); }
    void SetKey(Key k, bool down);

    // Frame loop side: take the queued events for this frame, then clear the one-frame flags.
    std::vector<PointerEvent> TakeQueued();
    void Apply(const PointerEvent& e);
    void EndFrame();

private:
    static int Index(Key k) { return static_cast<int>(k); }
    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::vector<PointerEvent> queued_;
    bool wentDown_ = false, held_ = false, wentUp_ = false;
    Vec2 position_{};
    Vec2 pressedAt_{};
    bool dragging_ = false;
    float slop_ = DragSlop({1080, 1920});
    bool keyWentDown_[kKeys] = {};
    bool keyHeld_[kKeys] = {};
};

}  // namespace pt
