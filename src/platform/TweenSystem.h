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

// Most tweens move a walker that nothing watches frame by frame: no collider of the contact
// pass on it or below it, no other tween below it. Such a tween is timed: it writes nothing
// while it runs, its object's place is worked out when someone reads it (the drawer, the
// driver, a hook), and its end is an event taken from a queue ordered by time. The rest are
// stepped each frame as a plain loop would. Both give the same places, bit for bit, and end on
// the same frame: game time is a sum of float frame steps in a double, exact for years of play,
// so the time since a tween began is the same whether summed a frame at a time or taken as a
// difference. Should that sum ever round, every tween is stepped from then on.
class TweenSystem {
public:
    // A newer tween on the same object replaces the older one, whose callback never runs.
    // `now` is the game time so far (Engine::GameTime).
    void MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete, uint64_t frame,
                double now);
    // Parents were refitted to a new screen: each tween keeps its way in its parent's space
    // (the way in the world follows the parent), instead of its way in the world as a
    // parent's move in play keeps it.
    void CarryWithParents();
    // Advances every tween begun before this frame to game time `now`, `step` being the
    // frame's; `exact` while game time has lost nothing to rounding. Callbacks of the tweens
    // that end run here, in the order the tweens began.
    void Advance(GameStep step, uint64_t frame, double now, bool exact);
    void Clear();
    // The object is being destroyed: its tween ends now, without its callback, so no step ever
    // reads the object after its memory goes.
    void Forget(GameObject& object);
    size_t Count() const { return live_; }  // running tweens; replaced ones are not counted

    // Where the timed tween of `object` has it stand, in its parent's space, as the last advance left it.
    Vec3 LocalOf(const GameObject& object) const;
    // Something else is about to move `object`, or needs to hear of its moves (a collider of the
    // contact pass, a tween below it): its tween, if timed, writes every step from now on.
    void StepEachFrame(GameObject& object);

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
        double elapsed;    // stepped: game time summed a frame at a time
        double startTime;  // timed: game time when it began
        uint64_t startFrame;
        uint64_t order;  // when it began among all tweens
        std::function<void()> onComplete;
        bool dead;
        bool timed;
    };
    // A timed tween's end, no later than the frame it is due in.
    struct Due {
        double at;
        uint64_t order;
        uint32_t slot;
    };
    void PlaceEnds(Tween& t, GameObject& object, bool fromWhereItStands);
    void Queue(uint32_t slot, double at);
    void ToStepped(uint32_t slot);
    // Advances one tween to `now`; false while it runs on.
    void Step(uint32_t slot, float gameDelta, double now);
    void End(uint32_t slot);
    // `world` in the space of `parent`, whose chain of parents is marked (tweenAbove_). The men
    // of a tower walk to one of two places, each under the same parent: the last two answers
    // are kept while no parent of any tween moved, which the clock of such moves tells at once.
    Vec3 InParent(const GameObject& parent, Vec3 world);
    struct InParentAnswer {
        const GameObject* parent = nullptr;
        uint64_t parentIndex = 0;  // its CreationIndex, so an object made where it lay is not it
        uint64_t at = 0;           // the transform clock when worked out; 0: none
        Vec3 world{}, local{};
    };
    InParentAnswer inParent_[2];
    size_t inParentNext_ = 0;

    std::vector<Tween> tweens_;  // by slot; a slot is reused once its tween is gone
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> dying_;    // slots whose tween ended since the last advance
    std::vector<uint32_t> stepped_;  // the stepped tweens' slots, in the order they began
    // Timed ends by their time: a wheel of slots of 1/64 s of game time (an exact fraction)
    // covering the next 16 s (walks are seconds long; each slot keeps its memory, so more slots
    // would hold more of it), and beyond it a plain list. Queuing and taking an end cost the
    // same whatever the number of walkers, where a heap of 2,500 cost a tenth of a frame.
    static constexpr double kSlotsPerSecond = 64;
    static constexpr int64_t kSlots = 1024;
    void TakeDue(double now, uint64_t frame);
    std::vector<std::vector<Due>> wheel_ = std::vector<std::vector<Due>>(kSlots);
    int64_t cursor_ = 0;         // the slot of the last advance's time
    std::vector<Due> far_;       // beyond the wheel's reach when queued
    std::vector<uint32_t> due_;  // scratch: this frame's tweens, in the order they began
    size_t live_ = 0;
    uint64_t nextOrder_ = 1;
    double advancedTo_ = 0;  // game time at the last advance
    uint64_t parentsSeen_ = 0;
    bool timedAllowed_ = true;
};

}  // namespace pt
