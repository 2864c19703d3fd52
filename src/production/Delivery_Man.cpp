#include "production/Delivery_Man.h"

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "platform/Engine.h"

Delivery_Man::Delivery_Man() : walkAnimation(pt::Animator::StringToHash("Walk")) {}

void Delivery_Man::Reflect(pt::Fields& f) {
    BaseChef::Reflect(f);
    f.Code("walkAnimation", walkAnimation)
        .Scene("BrickDeposit", BrickDeposit)
        .Property(
            "IsClicked", pt::FieldRole::Code, [this] { return isClicked_; }, [this](bool v) { isClicked_ = v; })
        .ReadOnly("MoveSpeed", [this] { return WalkSeconds(); })
        .Method("SetSpeed", this, &Delivery_Man::SetSpeed);
}

void Delivery_Man::FirstFrame() {
    Object().SetPosition({depositLocation->Position().x, Object().Position().y, 0});
    // Only a man nobody has given a load yet: one restored with the elevator, or added by an
    // upgrade, already carries half the elevator's capacity.
    if (CollectCapacity() == 0) {
        SetCollectCapacity(kStartLoad);
        SetCollectPerSecond(kStartRate);
    }
    StartRoutine(sta());
}

pt::Routine Delivery_Man::sta() {
    if (Arrow) Arrow->SetActive(false);
    co_await pt::Wait(pt::GameSeconds(0.5f));
    if (!isClicked_) {
        OnClick();
        isClicked_ = true;
    }
}

void Delivery_Man::OnTap() {
    if (isClicked_) return;
    OnClick();
    if (Arrow) Arrow->SetActive(false);
    isClicked_ = true;
}

void Delivery_Man::OnClick() { WalkTo(depositLocation); }

void Delivery_Man::MoveMiner(float x, float y, float z) {
    BaseChef::MoveMiner(x, y, z);
    if (anim) anim->SetBool(walkAnimation, true);
}

void Delivery_Man::CollectGold() { StartRoutine(IECollect(0)); }

pt::Routine Delivery_Man::IECollect(GoldAmount) {
    co_await pt::Wait(pt::GameSeconds(2.0f));
    const GoldAmount stock = BrickDeposit->CurrentGold();
    const GoldAmount taken = stock > CollectCapacity() ? CollectCapacity() : stock;
    // The load stays in the counter's stored stock until it is paid in (Deposit.h).
    BrickDeposit->TakeIntoTransit(taken);
    SetCurrentGold(CurrentGold() + taken);
    ChangeGoal();
    RotateChef(-1);
    WalkTo(miningLocation);
}

void Delivery_Man::DepositGold() {
    // Out of the counter's stored stock before the wallet's save, which may commit at once:
    // never both, never neither.
    const GoldAmount load = CurrentGold();
    BrickDeposit->RemoveFromTransit(load);
    GoldManager::Instance().AddGold(load);
    SetCurrentGold(0);
    ChangeGoal();
    RotateChef(1);
    WalkTo(depositLocation);
}

void Delivery_Man::OnSceneEnd() {
    if (CurrentGold() == 0 || !BrickDeposit) return;
    BrickDeposit->DepositFromTransit(CurrentGold());
    SetCurrentGold(0);
}
