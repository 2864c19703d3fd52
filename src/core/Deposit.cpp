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
            "CurrentGold", pt::FieldRole::Code, [this] { return currentGold_; }, [this](float v) { currentGold_ = v; })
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
        currentGold_ = 0;
        return;
    }
    currentGold_ = stored;
}

void Deposit::DepositGold(float amount) {
    currentGold_ += amount;
    Store();
}

void Deposit::TakeGold(float amount) {
    currentGold_ -= amount;
    Store();
}

void Deposit::ResetGold(float) {
    currentGold_ = 0;
    Store();
}

void Deposit::Store() { GetEngine().Store().SetFloat(Key(), currentGold_); }
