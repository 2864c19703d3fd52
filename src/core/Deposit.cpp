#include "core/Deposit.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

void Deposit::Reflect(pt::Fields& f) {
    f.Property(
         "Id", pt::FieldRole::Code, [this] { return id_; }, [this](int32_t v) { id_ = v; })
        .Scene("isNotADeposit", isNotADeposit)
        .Scene("ID", ID)
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return currentGold_; }, [this](float v) { SetCurrentGold(v); })
        .Method("DepositGold", this, &Deposit::DepositGold)
        .Method("TakeGold", this, &Deposit::TakeGold)
        .Method("ResetGold", this, &Deposit::ResetGold);
}

void Deposit::FirstFrame() {
    if (isNotADeposit) id_ = ID;
    const float stored = GetEngine().Store().GetFloat(Key(), 0.0f);
    // A damaged stock must not poison every figure that adds to it.
    if (!std::isfinite(stored) || stored < 0) {
        pt::Log::Warn("game", "stock under " + Key() + " is not a usable amount; starting from 0");
        SetCurrentGold(0);
        return;
    }
    SetCurrentGold(stored);
}

void Deposit::SetCurrentGold(float gold) { currentGold_ = gold; }

void Deposit::DepositGold(float amount) {
    SetCurrentGold(currentGold_ + amount);
    Store();
}

void Deposit::TakeGold(float amount) {
    SetCurrentGold(currentGold_ - amount);
    Store();
}

void Deposit::ResetGold(float) {
    SetCurrentGold(0);
    Store();
}

void Deposit::Carrying(float load, int change) {
    if (load == 0.0f) return;
    carriers_ += change;
    carried_ += change * static_cast<double>(load);
    if (carriers_ <= 0) {
        carriers_ = 0;
        carried_ = 0;
    }
}

void Deposit::AddToTransit(float load) {
    Carrying(load, 1);
    Store();
}

void Deposit::TakeIntoTransit(float amount) {
    SetCurrentGold(currentGold_ - amount);
    Carrying(amount, 1);
    Store();
}

void Deposit::DepositFromTransit(float load) {
    Carrying(load, -1);
    SetCurrentGold(currentGold_ + load);
    Store();
}

void Deposit::RemoveFromTransit(float load) {
    Carrying(load, -1);
    Store();
}

void Deposit::SetOnBoard(float load) {
    onBoard_ = load;
    Store();
}

void Deposit::UnloadOnBoard(float load) {
    onBoard_ = 0;
    SetCurrentGold(currentGold_ + load);
    Store();
}

float Deposit::StoredStock() const {
    // Nothing on its way: the stock itself, bit for bit.
    if (onBoard_ == 0.0f && carriers_ == 0) return currentGold_;
    return static_cast<float>(static_cast<double>(currentGold_) + static_cast<double>(onBoard_) + carried_);
}

const std::string& Deposit::Key() const {
    if (!keyMade_ || keyId_ != id_) {
        key_ = "Deposit" + std::to_string(id_);
        keyId_ = id_;
        keyMade_ = true;
    }
    return key_;
}

void Deposit::Store() { GetEngine().Store().SetFloat(Key(), StoredStock()); }
