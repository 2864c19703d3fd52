/*
 * Runs a cook's repeating round: walk to the stove, cook, carry the load to the counter, walk
 * back. FirstFrame or a tap enters it through Start; after that IECollect and DepositGold each end
 * by starting the next walk. A load is booked in transit once cooked and leaves transit when
 * deposited, so both calls must see the same amount.
 */
#include "production/ShaftChef.h"

#include "core/Deposit.h"
#include "flow/GameDataManager.h"
#include "flow/Sounds.h"
#include "platform/Engine.h"

ShaftChef::ShaftChef()
    : walkAnimation(pt::Animator::StringToHash("Walk")),
      walkWithPizzaAnimation(pt::Animator::StringToHash("With_Pizza")),
      cookingAnimation(pt::Animator::StringToHash("Cooking")) {}

void ShaftChef::Reflect(pt::Fields& f) {
    BaseChef::Reflect(f);
    f.Code("walkAnimation", walkAnimation)
        .Code("walkWithPizzaAnimation", walkWithPizzaAnimation)
        .Code("cookingAnimation", cookingAnimation)
        .Property(
            "IsClicked", pt::FieldRole::Code, [this] { return isClicked_; }, [this](bool v) { isClicked_ = v; })
        .ReadOnly("MoveSpeed", [this] { return WalkSeconds(); })
        .Method("setSpeed", this, &ShaftChef::setSpeed);
}

void ShaftChef::FirstFrame() {
    // In a guided first run the cook waits for the player's tap.
    if (GameDataManager::Instance().GameFirstTime) return;
    Start();
}

void ShaftChef::OnTap() {
    // Every tap answers, also one on a cook already at work.
    Sounds::Instance().PlayCookTap();
    // A second Start would send a cook in mid-round back towards the stove.
    if (isClicked_) return;
    Start();
}

void ShaftChef::Start() {
    OnClick();
    if (Arrow) Arrow->SetActive(false);
    isClicked_ = true;
}

void ShaftChef::OnClick() { WalkTo(miningLocation); }

void ShaftChef::MoveMiner(float x, float y, float z) {
    BaseChef::MoveMiner(x, y, z);
    if (!anim) return;
    // Trigger and activity follow the same test, so the two agree on whether a pizza is carried.
    anim->SetTrigger(IsTimeToCollect() ? walkAnimation : walkWithPizzaAnimation);
    anim->activity = IsTimeToCollect() ? pt::Animator::Activity::Walking : pt::Animator::Activity::Carrying;
}

void ShaftChef::CollectGold() {
    // The capacity is read before the wait, so a change while cooking counts from the next round.
    StartRoutine(IECollect(CollectCapacity()));
    if (!anim) return;
    anim->SetTrigger(cookingAnimation);
    anim->activity = pt::Animator::Activity::Working;
}

pt::Routine ShaftChef::IECollect(GoldAmount gold) {
    cookedGold_ = gold;
    co_await pt::Wait(pt::GameSeconds(kCookSeconds));
    SetCurrentGold(cookedGold_);
    // Cooked gold is the counter's from now: a kill on the way must not lose it.
    FloorDeposit->AddToTransit(cookedGold_);
    ChangeGoal();
    RotateChef(1);
    WalkTo(depositLocation);
}

void ShaftChef::DepositGold() {
    if (anim) {
        anim->SetTrigger(walkAnimation);
        anim->activity = pt::Animator::Activity::Walking;
    }
    // Deposit before zeroing, since the amount is read from the cook's own load.
    FloorDeposit->DepositFromTransit(CurrentGold());
    SetCurrentGold(0);
    ChangeGoal();
    RotateChef(-1);
    WalkTo(miningLocation);
}

void ShaftChef::OnSceneEnd() {
    // A load still cooking is not in transit yet, so it is not paid out here.
    if (CurrentGold() == 0 || !FloorDeposit) return;
    FloorDeposit->DepositFromTransit(CurrentGold());
    // Zeroed so that a repeated call deposits nothing more.
    SetCurrentGold(0);
}
