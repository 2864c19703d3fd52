// The elevator: collects gold floor by floor, unloads it into its counter and owns the delivery men.
#pragma once

#include <cstdint>
#include <vector>

#include "core/GoldAmount.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Vec.h"

class Deposit;
class Delivery_Man;
class ElevatorUpgrade;
class ShaftManager;

class Elevetor : public pt::Behaviour {
    PT_BEHAVIOUR(Elevetor)
    pt::Ref<pt::GameObject> DepositLocation;
    pt::Ref<pt::GameObject> MotorPos;
    pt::Ref<Deposit> elevetorDeposit;
    pt::Ref<pt::GameObject> RoofLocation;
    float speed = 3;  // world units per second of game time
    float WhenStopedspeed = 0;
    bool IsTimeToClam = true;
    pt::Vec3 roofPos{};
    bool IsCliked = false;
    GoldAmount initialCapacity = 100;
    GoldAmount initialgoldPerSec = 50;
    std::vector<pt::Ref<Delivery_Man>> chefs;
    pt::Ref<pt::Text> UpdateTxt;
    pt::Ref<ElevatorUpgrade> upgrade;
    bool CanStart = false;

    GoldAmount Capacity() const { return capacity_; }
    GoldAmount GoldPerSec() const { return goldPerSec_; }
    void SetGoldPerSec(GoldAmount v) { goldPerSec_ = v; }
    GoldAmount CurrentGold() const { return currentGold_; }
    void SetCurrentGold(GoldAmount v) { currentGold_ = v; }
    float ElevatorSpeed() const { return speed; }
    Deposit& ElevatorDeposit() const;
    GoldAmount InitialCapacity() const { return initialCapacity; }
    const std::vector<pt::Ref<Delivery_Man>>& Chefs() const { return chefs; }
    // The delivery men taken together, as a pass over Chefs() in order finds them.
    struct MenFigures {
        int64_t count = 0;    // the men not destroyed
        GoldAmount load = 0;  // what they carry per trip together, summed in order
        GoldAmount largestLoad = 0;
        double slowestWalk = 0;  // seconds per walk of the slowest
        // Counts one more man, the next of the list.
        void Add(const Delivery_Man& man);
    };
    // Kept from one call to the next while no worker's load or walk changed
    // (BaseChef::FiguresClock), no reference lost its target, nothing was written by name and
    // the list kept its length: a frame of a tower of thousands of men reads none of them.
    const MenFigures& Men() const;
    // What a pass that has just changed every man counted on its way (an elevator level), kept
    // as if Men() had counted it now.
    void KeepMen(const MenFigures& counted) const;
    // True while the elevator stands at a floor loading (its speed is then parked in WhenStopedspeed).
    bool IsLoading() const { return loading_; }

    void SetSpeed(float amount) { speed = amount; }
    void SetCapacity(GoldAmount amount) { initialCapacity += amount; }
    void SetPerSec(GoldAmount amount) { initialgoldPerSec += amount; }
    void CreateDelivery();

    void FirstFrame() override;
    void Update() override;
    void OnTap() override;
    void OnTriggerEnter(pt::Collider2D& other) override;
    // The tower is closing: the load on board goes into the elevator's counter it was heading to.
    void OnSceneEnd() override;
    void Reflect(pt::Fields& f) override;

private:
    // Where this frame's climb towards `top` ends: at the first counter holding gold that a step
    // of `step` would carry the cabin past without touching. A fast elevator (thousands of
    // units a second in the late game) would otherwise cross the whole tower within a frame
    // and the contact would come only after it had turned back, so it would collect nothing.
    pt::Vec3 StopOnTheWayUp(pt::Vec3 here, pt::Vec3 top, float step) const;
    pt::Routine LateStart();
    pt::Routine IEDepositGold(float time);
    pt::Routine IEDepositGold(float time, GoldAmount amount, Deposit* counter);

    // The roof as last looked up, good while the engine's lookup epoch stays `roofEpoch_`, and
    // the price as last shown: looking up and formatting every frame were a tenth of a frame.
    pt::GameObject* roof_ = nullptr;
    uint64_t roofEpoch_ = 0;
    // The floors as last looked up, the same way: a fast elevator asks for them every frame.
    mutable const ShaftManager* floors_ = nullptr;
    mutable uint64_t floorsEpoch_ = 0;
    pt::Ref<pt::Text> priceText_;  // a reference, so a text made where a destroyed one lay is not taken for it
    uint64_t priceBits_ = 0;
    uint64_t priceWrites_ = 0;  // pt::FieldWrites when it was shown

    struct MenKey {
        uint64_t figures = 0;
        uint64_t losses = 0;
        uint64_t writes = 0;
        size_t count = 0;
        bool operator==(const MenKey&) const = default;
    };
    mutable MenKey menKey_;  // figures 0: never counted
    mutable MenFigures men_;

    GoldAmount capacity_ = 0;
    GoldAmount goldPerSec_ = 0;
    GoldAmount currentGold_ = 0;
    bool unloading_ = false;
    bool loading_ = false;
};
