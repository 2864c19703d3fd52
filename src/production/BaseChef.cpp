/*
 * Holds the walking half of a worker's cycle; the work at either end is left to CollectGold and
 * DepositGold, which do nothing unless overridden. WalkTo starts a walk through MoveMiner, and the
 * arrival calls one of the two. The cycle goes on only if that override flips the goal and starts
 * the next walk.
 */
#include "production/BaseChef.h"

#include "core/Deposit.h"
#include "platform/Engine.h"

void BaseChef::Reflect(pt::Fields& f) {
    f.Scene("miningLocation", miningLocation)
        .Scene("depositLocation", depositLocation)
        .Property(
            "moveSpeed", pt::FieldRole::Scene, [this] { return moveSpeed_; }, [this](float v) { SetWalkSeconds(v); })
        .Scene("FloorDeposit", FloorDeposit)
        .Code("anim", anim)
        .Scene("Arrow", Arrow)
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return currentGold_; },
            [this](GoldAmount v) { SetCurrentGold(v); })
        .Property(
            "CollectCapacity", pt::FieldRole::Code, [this] { return collectCapacity_; },
            [this](GoldAmount v) { SetCollectCapacity(v); })
        .Property(
            "CollectPerSecond", pt::FieldRole::Code, [this] { return collectPerSecond_; },
            [this](GoldAmount v) { SetCollectPerSecond(v); })
        .Property(
            "IsTimeToCollect", pt::FieldRole::Code, [this] { return isTimeToCollect_; },
            [this](bool v) { isTimeToCollect_ = v; });
}

void BaseChef::SetCurrentGold(GoldAmount v) {
    currentGold_ = v;
    if (anim) anim->carrying = v > 0;
}

void BaseChef::OnLoad() {
    // Gold set before this point could not reach the animator, as anim was still empty, so the
    // carrying flag is worked out again here.
    anim = Object().GetComponent<pt::Animator>();
    if (anim) anim->carrying = currentGold_ > 0;
    isTimeToCollect_ = true;
}

void BaseChef::MoveMiner(float x, float y, float z) {
    GetEngine().MoveTo(Object(), {x, y, z}, pt::GameSeconds(moveSpeed_), [this] {
        // The goal is read on arrival, not when the walk starts, so a flip made during the walk
        // still counts.
        if (isTimeToCollect_)
            CollectGold();
        else
            DepositGold();
    });
}

pt::Routine BaseChef::IECollect(GoldAmount) { co_await pt::WaitFrame(); }

void BaseChef::RotateChef(int direction) {
    // Any direction other than 1 mirrors the worker, and both cases replace the whole scale.
    Object().SetLocalScale(direction == 1 ? pt::Vec3{1, 1, 1} : pt::Vec3{-1, 1, 1});
}

void BaseChef::WalkTo(const pt::Ref<pt::GameObject>& marker) {
    MoveMiner(marker->Position().x, Object().Position().y, 0);
}
