// Moves objects to a position over a duration of game time with linear easing, then calls back.
// The way is straight in the world; the last step lands exactly on the target.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Seconds.h"
#include "platform/Vec.h"

namespace pt {

class GameObject;

class TweenSystem {
public:
    // A newer tween on the same object replaces the older one, whose callback never runs.
    void MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete,
                uint64_t frame);
    // Parents were refitted to a new screen: each tween keeps its way in its parent's space
    // (the way in the world follows the parent), instead of its way in the world as a
    // parent's move in play keeps it.
    void CarryWithParents();
    // Advances every tween begun before this frame by the frame's game time.
    void Advance(GameStep step, uint64_t frame);
    void Clear() {
        tweens_.clear();
        anyDead_ = false;
    }
    // The object is being destroyed: its tween ends now, without its callback, so no step ever
    // reads the object after its memory goes.
    void Forget(GameObject& object);
    size_t Count() const;  // running tweens; replaced ones are not counted

private:
    struct Tween {
        GameObject* target;  // alive while the tween is
        Vec3 from, to;       // world
        // The same two ends in the parent's space, good while the parent's world transform is
        // the one they were made in: a step is then a plain blend of local positions, without
        // inverting the parent's transform every frame.
        Vec3 localFrom, localTo;
        GameObject* parent;
        uint64_t placedAt;  // the transform clock when the local ends were made
        float duration;
        double elapsed;
        uint64_t startFrame;
        std::function<void()> onComplete;
        bool dead;
    };
    void PlaceEnds(Tween& t, GameObject& object, bool fromWhereItStands);
    std::vector<Tween> tweens_;
    bool anyDead_ = false;  // some tween in the list has ended or was replaced since the last compaction
};

}  // namespace pt
