// A walking worker: walks between two marked places, works at one end and hands over at the other.
#pragma once

#include <cstdint>

#include "core/GoldAmount.h"
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class Deposit;

class BaseChef : public pt::Behaviour {
public:
    pt::Ref<pt::GameObject> miningLocation;   // only its x is used
    pt::Ref<pt::GameObject> depositLocation;  // only its x is used
    pt::Ref<Deposit> FloorDeposit;            // cooks only
    pt::Ref<pt::Animator> anim;
    pt::Ref<pt::GameObject> Arrow;  // hint arrow shown until the worker is started

    GoldAmount CurrentGold() const { return currentGold_; }
    // Also tells the animator whether the worker is drawn carrying.
    void SetCurrentGold(GoldAmount v);
    GoldAmount CollectCapacity() const { return collectCapacity_; }
    void SetCollectCapacity(GoldAmount v) {
        collectCapacity_ = v;
        ++figuresClock_;
    }
    GoldAmount CollectPerSecond() const { return collectPerSecond_; }
    void SetCollectPerSecond(GoldAmount v) { collectPerSecond_ = v; }
    bool IsTimeToCollect() const { return isTimeToCollect_; }
    void SetIsTimeToCollect(bool v) { isTimeToCollect_ = v; }
    // Ticks at every change of any worker's load or walk time, in any engine: a figure kept over
    // many workers (Elevetor::Men) holds while this stays the same.
    static uint64_t FiguresClock() { return figuresClock_; }

    void OnLoad() override;
    void Reflect(pt::Fields& f) override;

protected:
    virtual void OnClick() {}
    // Every walk lasts `moveSpeed` seconds of game time, whatever its length.
    float WalkSeconds() const { return moveSpeed_; }
    void SetWalkSeconds(float v) {
        moveSpeed_ = v;
        ++figuresClock_;
    }
    virtual void MoveMiner(float x, float y, float z);
    virtual void CollectGold() {}
    virtual pt::Routine IECollect(GoldAmount gold);
    virtual void DepositGold() {}

    void ChangeGoal() { isTimeToCollect_ = !isTimeToCollect_; }
    void RotateChef(int direction);
    // The walk target of the cycle: the marker's x on the worker's own height, depth 0.
    void WalkTo(const pt::Ref<pt::GameObject>& marker);

private:
    static inline uint64_t figuresClock_ = 1;
    float moveSpeed_ = 2;  // seconds per walk (larger is slower)
    GoldAmount currentGold_ = 0;
    GoldAmount collectCapacity_ = 0;
    GoldAmount collectPerSecond_ = 0;
    bool isTimeToCollect_ = false;
};
