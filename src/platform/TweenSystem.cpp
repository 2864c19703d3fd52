#include "platform/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/GameObject.h"
#include "platform/SameBits.h"

namespace pt {
namespace {

// Elapsed time sums float frame times, each up to 2^-24 short (twice with a time scale):
// forgiving that keeps a 2 s move at 50 frames a second at 100 frames, not 101.
constexpr double kEndSlack = 0x1p-22;

double Progress(double elapsed, float duration) {
    return duration <= 0 ? 1.0 : elapsed / static_cast<double>(duration);
}

}  // namespace

void TweenSystem::PlaceEnds(Tween& t, GameObject& object, bool fromWhereItStands) {
    GameObject* parent = object.Parent();
    // From now on a change of any of these ticks the clock the steps look at first; a parent
    // the chain gains later is marked when the ends are placed again, which the change of
    // chain (a move of an object already marked) brings about. A parent that walks on a timed
    // tween must tell its moves from now on, so it is stepped.
    for (GameObject* o = parent; o; o = o->parent_) {
        o->tweenAbove_ = true;
        if (o->timedWalk_) StepEachFrame(*o);
    }
    t.parent = parent;
    t.placedAt = GameObject::TransformClock();
    t.localFrom = fromWhereItStands ? object.LocalPosition() : parent ? parent->InverseTransformPoint(t.from) : t.from;
    t.localTo = parent ? InParent(*parent, t.to) : t.to;
}

Vec3 TweenSystem::InParent(const GameObject& parent, Vec3 world) {
    for (const InParentAnswer& a : inParent_)
        if (a.at != 0 && a.parent == &parent && a.parentIndex == parent.CreationIndex() && SameBits(a.world, world) &&
            GameObject::TweenParentsChangedAt() <= a.at) {
            // Debug builds (the tests) hold the kept answer to the one worked out afresh.
            assert(SameBits(a.local, parent.InverseTransformPoint(world)) && "tweens: a parent moved unseen");
            return a.local;
        }
    InParentAnswer& a = inParent_[inParentNext_];
    inParentNext_ = 1 - inParentNext_;
    a = {&parent, parent.CreationIndex(), GameObject::TransformClock(), world, parent.InverseTransformPoint(world)};
    return a.local;
}

void TweenSystem::MoveTo(GameObject& object, Vec3 target, GameSeconds duration, std::function<void()> onComplete,
                         uint64_t frame, double now) {
    // Found from the object, not by a search: a tower's walkers start a move every few seconds each.
    Forget(object);
    uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<uint32_t>(tweens_.size());
        tweens_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Tween& t = tweens_[slot];
    t = Tween{&object,
              object.Position(),
              target,
              {},
              {},
              nullptr,
              0,
              static_cast<float>(duration.count()),
              0.0,
              now,
              frame,
              nextOrder_++,
              std::move(onComplete),
              false,
              false};
    PlaceEnds(t, object, true);
    object.tweenSlot_ = slot + 1;
    ++live_;
    t.timed = timedAllowed_ && !object.contactBelow_ && !object.tweenAbove_;
    if (t.timed) {
        object.timedWalk_ = true;
        // A little early, never late: the exact test below is the one that ends it.
        const double at = now + static_cast<double>(t.duration) * (1.0 - 2 * kEndSlack);
        Queue(slot, t.duration <= 0 ? now : at);
    } else {
        stepped_.push_back(slot);
    }
}

void TweenSystem::Queue(uint32_t slot, double at) {
    const Due d{at, tweens_[slot].order, slot};
    // A NaN or endless length never ends, as a stepped one never does: it waits in the list.
    const double scaled = at * kSlotsPerSecond;
    if (!(scaled < static_cast<double>(cursor_ + kSlots))) {
        far_.push_back(d);
        return;
    }
    const int64_t at64 = std::max(cursor_, static_cast<int64_t>(std::floor(scaled)));
    wheel_[static_cast<size_t>(at64 % kSlots)].push_back(d);
}

void TweenSystem::TakeDue(double now, uint64_t frame) {
    const auto current = [this](const Due& d) {
        const Tween& t = tweens_[d.slot];
        return !t.dead && t.timed && t.order == d.order;
    };
    const double scaled = now * kSlotsPerSecond;
    const int64_t target = scaled < 9e15 ? static_cast<int64_t>(std::floor(scaled)) : cursor_ + kSlots;
    // Those beyond the wheel when queued: due now, or into the wheel once it reaches them.
    std::vector<Due> far = std::exchange(far_, {});
    size_t stillFar = 0;
    for (const Due& d : far) {
        if (!current(d)) continue;
        if (d.at <= now && tweens_[d.slot].startFrame < frame)
            due_.push_back(d.slot);
        else
            far[stillFar++] = d;
    }
    far.resize(stillFar);
    // Every slot from the last advance's to this one's, each at most once.
    const int64_t last = std::min(target, cursor_ + kSlots - 1);
    for (int64_t b = cursor_; b <= last; ++b) {
        std::vector<Due>& slot = wheel_[static_cast<size_t>(b % kSlots)];
        size_t kept = 0;
        for (const Due& d : slot) {
            if (!current(d)) continue;
            // Begun in this frame: its first advance is the next frame's.
            if (d.at <= now && tweens_[d.slot].startFrame < frame)
                due_.push_back(d.slot);
            else
                slot[kept++] = d;
        }
        slot.resize(kept);
    }
    cursor_ = std::max(cursor_, target);
    for (const Due& d : far) Queue(d.slot, d.at);
}

Vec3 TweenSystem::LocalOf(const GameObject& object) const {
    const Tween& t = tweens_[object.tweenSlot_ - 1];
    assert(t.timed && !t.dead && t.target == &object && "tweens: a timed walker lost its tween");
    const double elapsed = advancedTo_ - t.startTime;
    assert((elapsed <= 0 || elapsed == t.elapsed) && "tweens: game time rounded under a timed walk");
    // Begun since the last advance: it stands where it began.
    if (elapsed <= 0) return t.localFrom;
    const auto f = static_cast<float>(Progress(elapsed, t.duration));
    return t.localFrom + (t.localTo - t.localFrom) * f;
}

void TweenSystem::StepEachFrame(GameObject& object) {
    if (!object.timedWalk_) return;
    ToStepped(object.tweenSlot_ - 1);
}

void TweenSystem::ToStepped(uint32_t slot) {
    Tween& t = tweens_[slot];
    if (t.dead || !t.timed) return;
    GameObject& object = *t.target;
    // Where it stands now is written, as a step would have written it.
    object.localPosition_ = LocalOf(object);
    object.timedWalk_ = false;
    object.WorldMoved();
    t.elapsed = std::max(0.0, advancedTo_ - t.startTime);
    t.timed = false;
    // Its entry in the queue is left behind and skipped when it comes up.
    const auto at = std::lower_bound(stepped_.begin(), stepped_.end(), t.order,
                                     [this](uint32_t s, uint64_t order) { return tweens_[s].order < order; });
    stepped_.insert(at, slot);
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
    const uint32_t slot = object.tweenSlot_;
    if (slot == 0 || slot > tweens_.size()) return;
    Tween& t = tweens_[slot - 1];
    if (t.target != &object || t.dead) return;
    if (t.timed) {
        // A newer tween starts from where this one has it now.
        object.localPosition_ = LocalOf(object);
        object.timedWalk_ = false;
        object.WorldMoved();
    }
    t.dead = true;
    --live_;
    dying_.push_back(slot - 1);
}

void TweenSystem::End(uint32_t slot) {
    Tween& t = tweens_[slot];
    GameObject* obj = t.target;
    obj->timedWalk_ = false;
    // The end in the parent's space is the target's while the parent stands where it stood when
    // it was worked out: the same sum, without inverting the chain of parents again.
    GameObject* parent = obj->Parent();
    if (parent == t.parent &&
        (!parent || GameObject::TweenParentsChangedAt() <= t.placedAt || !parent->MovedSince(t.placedAt)))
        obj->SetLocalPosition(t.localTo);
    else
        obj->SetPosition(t.to);
    t.dead = true;
    --live_;
    dying_.push_back(slot);
    // Moved out first: the callback may start a new tween, growing the vector.
    auto done = std::move(t.onComplete);
    if (done) done();
}

void TweenSystem::Step(uint32_t slot, float gameDelta, double now) {
    Tween& t = tweens_[slot];
    if (t.timed) {
        assert(now - t.startTime == t.elapsed && "tweens: game time rounded under a timed walk");
        if (Progress(now - t.startTime, t.duration) + kEndSlack >= 1.0)
            End(slot);
        else
            Queue(slot, now);  // due by the estimate but not yet: looked at again next frame
        return;
    }
    GameObject* obj = t.target;
    t.elapsed += static_cast<double>(gameDelta);
    const double progress = Progress(t.elapsed, t.duration);
    if (progress + kEndSlack >= 1.0) {
        End(slot);
        return;
    }
    // The parent moved (or the object changed parents) under the tween: the ends are placed
    // again in the parent's new space, so the way stays the one in the world.
    GameObject* parent = obj->Parent();
    const bool parentsStill = GameObject::TweenParentsChangedAt() <= t.placedAt;
    assert((!parentsStill || !parent || !parent->MovedSince(t.placedAt)) && "tweens: a parent moved unseen");
    if (parent != t.parent || (parent && !parentsStill && parent->MovedSince(t.placedAt))) PlaceEnds(t, *obj, false);
    const auto f = static_cast<float>(progress);
    obj->SetLocalPosition(t.localFrom + (t.localTo - t.localFrom) * f);
}

void TweenSystem::Advance(GameStep step, uint64_t frame, double now, bool exact) {
    // Before advancedTo_ moves on: what is made a stepped tween here has had every frame so far.
    if (!exact && timedAllowed_) {
        timedAllowed_ = false;
        for (uint32_t s = 0; s < tweens_.size(); ++s) ToStepped(s);
    }
    if (GameObject::TweenParentsChangedAt() != parentsSeen_) {
        // Something above a walker moved: those whose parents did are stepped, as the ends of
        // their ways must be placed again in the parents' new space.
        parentsSeen_ = GameObject::TweenParentsChangedAt();
        for (uint32_t s = 0; s < tweens_.size(); ++s) {
            const Tween& t = tweens_[s];
            if (t.dead || !t.timed) continue;
            GameObject* parent = t.target->Parent();
            if (parent != t.parent || (parent && parent->MovedSince(t.placedAt))) ToStepped(s);
        }
    }
    advancedTo_ = now;
#ifndef NDEBUG
    // Debug builds (the tests) also sum each timed tween's time a frame at a time, as a stepped
    // one does, and hold the difference of game times it uses to that sum.
    for (Tween& t : tweens_)
        if (!t.dead && t.timed && t.startFrame < frame) t.elapsed += static_cast<double>(step.count());
#endif

    // This frame's work, in the order the tweens began: every stepped one, and the timed ones
    // whose end may have come.
    due_.clear();
    const size_t stepped = stepped_.size();
    TakeDue(now, frame);
    if (!due_.empty()) {
        const auto byOrder = [this](uint32_t a, uint32_t b) { return tweens_[a].order < tweens_[b].order; };
        std::sort(due_.begin(), due_.end(), byOrder);
        const size_t timed = due_.size();
        due_.insert(due_.end(), stepped_.begin(), stepped_.end());
        std::inplace_merge(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(timed), due_.end(), byOrder);
    } else if (stepped != 0) {
        due_.assign(stepped_.begin(), stepped_.end());
    }
    const float gameDelta = step.count();
    for (const uint32_t s : due_) {
        const Tween& t = tweens_[s];
        if (t.dead || t.startFrame >= frame) continue;
        Step(s, gameDelta, now);
    }

    // Most frames no tween ends: the lists are then left as they are.
    if (dying_.empty()) return;
    std::erase_if(stepped_, [this](uint32_t s) { return tweens_[s].dead; });
    for (const uint32_t s : dying_) {
        tweens_[s].onComplete = nullptr;
        freeSlots_.push_back(s);
    }
    dying_.clear();
}

void TweenSystem::Clear() {
    tweens_.clear();
    freeSlots_.clear();
    dying_.clear();
    stepped_.clear();
    for (std::vector<Due>& slot : wheel_) slot.clear();
    far_.clear();
    due_.clear();
    for (InParentAnswer& a : inParent_) a = {};
    live_ = 0;
}

}  // namespace pt
