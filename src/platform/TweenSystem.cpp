#include "platform/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

#include "platform/GameObject.h"

namespace pt {

void TweenSystem::PlaceEnds(Tween& t, GameObject& object, bool fromWhereItStands) {
    GameObject* parent = object.Parent();
    // From now on a change of any of these ticks the clock the steps look at first; a parent
    // the chain gains later is marked when the ends are placed again, which the change of
    // chain (a move of an object already marked) brings about.
    for (GameObject* o = parent; o; o = o->parent_) o->tweenAbove_ = true;
    t.parent = parent;
    t.placedAt = GameObject::TransformClock();
    t.localFrom = fromWhereItStands ? object.LocalPosition() : parent ? parent->InverseTransformPoint(t.from) : t.from;
    t.localTo = parent ? parent->InverseTransformPoint(t.to) : t.to;
}

void TweenSystem::MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete,
                         uint64_t frame) {
    // Found from the object, not by a search: a tower's walkers start a move every few seconds each.
    Forget(object);
    Tween t{&object, object.Position(),     target, {}, {}, nullptr, 0, static_cast<float>(duration.count()), 0.0,
            frame,   std::move(onComplete), false};
    PlaceEnds(t, object, true);
    tweens_.push_back(std::move(t));
    object.tweenSlot_ = static_cast<uint32_t>(tweens_.size());
}

void TweenSystem::CarryWithParents() {
    for (Tween& t : tweens_) {
        if (t.dead) continue;
        if (t.parent) {
            t.from = t.parent->TransformPoint(t.localFrom);
            t.to = t.parent->TransformPoint(t.localTo);
        }
        t.placedAt = GameObject::TransformClock();
    }
}

void TweenSystem::Forget(GameObject& object) {
    if (const uint32_t slot = object.tweenSlot_; slot != 0 && slot <= tweens_.size()) {
        Tween& t = tweens_[slot - 1];
        if (t.target == &object) t.dead = anyDead_ = true;
    }
}

void TweenSystem::Advance(GameStep step, uint64_t frame) {
    const float gameDelta = step.count();
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead || tweens_[i].startFrame >= frame) continue;
        Tween& t = tweens_[i];
        GameObject* obj = t.target;
        t.elapsed += static_cast<double>(gameDelta);
        const double progress = t.duration <= 0 ? 1.0 : t.elapsed / static_cast<double>(t.duration);
        // Elapsed time sums float frame times, each up to 2^-24 short (twice with a time scale):
        // forgiving that keeps a 2 s move at 50 frames a second at 100 frames, not 101.
        if (progress + 0x1p-22 >= 1.0) {
            obj->SetPosition(t.to);
            t.dead = anyDead_ = true;
            // Moved out first: the callback may start a new tween, growing the vector.
            auto done = std::move(t.onComplete);
            if (done) done();
        } else {
            // The parent moved (or the object changed parents) under the tween: the ends are
            // placed again in the parent's new space, so the way stays the one in the world.
            GameObject* parent = obj->Parent();
            const bool parentsStill = GameObject::TweenParentsChangedAt() <= t.placedAt;
            assert((!parentsStill || !parent || !parent->MovedSince(t.placedAt)) && "tweens: a parent moved unseen");
            if (parent != t.parent || (parent && !parentsStill && parent->MovedSince(t.placedAt)))
                PlaceEnds(t, *obj, false);
            const float f = static_cast<float>(progress);
            obj->SetLocalPosition(t.localFrom + (t.localTo - t.localFrom) * f);
        }
    }
    // Most frames no tween ends: the list is then left as it is, not walked a second time.
    if (!anyDead_) return;
    anyDead_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].dead) continue;
        if (kept != i) {
            tweens_[kept] = std::move(tweens_[i]);
            tweens_[kept].target->tweenSlot_ = static_cast<uint32_t>(kept + 1);
        }
        ++kept;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
}

size_t TweenSystem::Count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

}  // namespace pt
