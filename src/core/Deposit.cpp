/*
 * Keeps a stock of gold in memory, and the methods that move gold write it to the settings store
 * before they return. Gold on its way is held apart from the stock, as carried loads or as the
 * load on board, but the stored figure includes both. FirstFrame reads that figure back as plain
 * stock, so gold under way at a shutdown is not lost.
 */
#include "core/Deposit.h"

#include <cmath>
#include <limits>

#include "core/ExactGold.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

void Deposit::Reflect(pt::Fields& f) {
    f.Property(
         "Id", pt::FieldRole::Code, [this] { return id_; }, [this](int32_t v) { id_ = v; })
        .Scene("isNotADeposit", isNotADeposit)
        .Scene("ID", ID)
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return currentGold_; },
            [this](GoldAmount v) { SetCurrentGold(v); })
        .Method("DepositGold", this, &Deposit::DepositGold)
        .Method("TakeGold", this, &Deposit::TakeGold)
        .Method("ResetGold", this, &Deposit::ResetGold);
}

namespace {

// The stock as the next start reads it back: a sum past the largest amount stays the largest
// amount and never becomes the infinity the reader refuses (the float key saturates the same
// way when it is written).
GoldAmount Saturated(GoldAmount sum) {
    constexpr GoldAmount kLargest = std::numeric_limits<GoldAmount>::max();
    if (sum > kLargest) return kLargest;
    if (sum < -kLargest) return -kLargest;
    return sum;
}

}  // namespace

void Deposit::FirstFrame() {
    if (isNotADeposit) id_ = ID;
    const auto& store = GetEngine().Store();
    const GoldAmount stored = ExactGold::Read(store, Key(), store.GetFloat(Key(), 0.0f));
    // A damaged stock must not poison every figure that adds to it.
    if (!std::isfinite(stored) || stored < 0) {
        pt::Log::Warn("game", "stock under " + Key() + " is not a usable amount; starting from 0");
        SetCurrentGold(0);
        return;
    }
    SetCurrentGold(stored);
}

void Deposit::SetCurrentGold(GoldAmount gold) { currentGold_ = gold; }

void Deposit::DepositGold(GoldAmount amount) {
    SetCurrentGold(Saturated(currentGold_ + amount));
    Store();
}

void Deposit::TakeGold(GoldAmount amount) {
    SetCurrentGold(Saturated(currentGold_ - amount));
    Store();
}

void Deposit::ResetGold(GoldAmount) {
    SetCurrentGold(0);
    Store();
}

void Deposit::Carrying(GoldAmount load, int change) {
    if (load == 0) return;
    carriers_ += change;
    carried_ += change * load;
    // With the last carrier gone the sum restarts at exactly 0, so no rounding residue from adding
    // and subtracting loads stays in it.
    if (carriers_ <= 0) {
        carriers_ = 0;
        carried_ = 0;
    }
}

void Deposit::AddToTransit(GoldAmount load) {
    Carrying(load, 1);
    Store();
}

// With 100 in stock, taking 30 leaves 70 and carries 30, so the stored figure stays 100.
void Deposit::TakeIntoTransit(GoldAmount amount) {
    SetCurrentGold(Saturated(currentGold_ - amount));
    Carrying(amount, 1);
    Store();
}

// Both parts change before the one write, so the saved figure never counts the load twice or
// misses it.
void Deposit::DepositFromTransit(GoldAmount load) {
    Carrying(load, -1);
    SetCurrentGold(Saturated(currentGold_ + load));
    Store();
}

void Deposit::RemoveFromTransit(GoldAmount load) {
    Carrying(load, -1);
    Store();
}

// Replaces the load on board instead of adding to it, so callers pass the whole load.
void Deposit::SetOnBoard(GoldAmount load) {
    onBoard_ = load;
    Store();
}

void Deposit::UnloadOnBoard(GoldAmount load) {
    onBoard_ = 0;
    SetCurrentGold(Saturated(currentGold_ + load));
    Store();
}

GoldAmount Deposit::StoredStock() const {
    // Nothing on its way: the stock itself, bit for bit.
    if (onBoard_ == 0 && carriers_ == 0) return currentGold_;
    return Saturated(currentGold_ + onBoard_ + carried_);
}

const ExactGold& Deposit::Keys() const {
    // The id can change after the first use, in FirstFrame or through the Id property, and the
    // cached keys must follow it.
    if (!keyMade_ || keyId_ != id_) {
        keys_ = ExactGold("Deposit" + std::to_string(id_));
        keyId_ = id_;
        keyMade_ = true;
    }
    return keys_;
}

const std::string& Deposit::Key() const { return Keys().FloatKey(); }

void Deposit::Store() { Keys().Write(GetEngine().Store(), StoredStock()); }
