/*
 * Turns held buttons and keys into the cook's sideways walk, and turns touches with falling pizzas
 * into a taller stack and gold. Button handlers only set flags and the animation, while Update
 * reads those flags beside the keys, moves the cook and holds him inside the corner that
 * pizzaManager computes. Both physics callbacks lead to Catch, which changes the counts, the
 * stack's images, the growing box and the wallet. The labels get their text in Update, so a catch
 * shows there at the next frame. Movement and catching both stop while the manager's GameOver is
 * set.
 */
#include "minigames/catcher/PlayerMove.h"

#include <algorithm>
#include <limits>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "flow/Sounds.h"
#include "minigames/MiniGameReward.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"

void PlayerMove::Reflect(pt::Fields& f) {
    f.Code("Right", Right)
        .Code("left", left)
        .Scene("speed", speed)
        .Code("animator", animator)
        .Scene("Pizzas", Pizzas)
        .Scene("PizzaCount", PizzaCount)
        .Scene("PizzaCountMultiplayer", PizzaCountMultiplayer)
        .Scene("collider2D", collider2D)
        .Scene("pizzaCount", pizzaCount)
        .Scene("GoldText", GoldText)
        .Code("gold", gold)
        .Scene("pizzaManager", pizzaManager)
        .Code("offlineRevenu", offlineRevenu)
        .Scene("edgeMargin", edgeMargin)
        .Method("ToRight", this, &PlayerMove::ToRight)
        .Method("ToStopRight", this, &PlayerMove::ToStopRight)
        .Method("ToLeft", this, &PlayerMove::ToLeft)
        .Method("ToStopLeft", this, &PlayerMove::ToStopLeft);
}

// The trigger and the activity are set together because the renderer draws from the activity and
// never reads a trigger's name. Without an animator the call does nothing, but the caller's flag
// is already set, so the cook still walks.
void PlayerMove::Animate(std::string_view trigger, pt::Animator::Activity activity) {
    if (!animator) animator = Object().GetComponentInChildren<pt::Animator>();
    if (!animator) return;
    animator->SetTrigger(trigger);
    animator->activity = activity;
}

void PlayerMove::ToRight() {
    Right = true;
    Animate("Move", pt::Animator::Activity::Walking);
}

void PlayerMove::ToStopRight() {
    Right = false;
    Animate("Idle", pt::Animator::Activity::Standing);
}

void PlayerMove::ToLeft() {
    left = true;
    Animate("Move", pt::Animator::Activity::Walking);
}

void PlayerMove::ToStopLeft() {
    left = false;
    Animate("Idle", pt::Animator::Activity::Standing);
}

void PlayerMove::FirstFrame() {
    animator = Object().GetComponentInChildren<pt::Animator>();
    // The rate is read once here, and later catches are paid by this copy.
    offlineRevenu = MiniGameReward::Rate(GetEngine().Store());
}

void PlayerMove::Update() {
    // The remembered keys stay as they were during a loss, so a key pressed or released meanwhile
    // counts as a change on the first frame after a revive.
    if (pizzaManager->GameOver) return;
    pt::GameObject& self = Object();
    pt::Engine& engine = GetEngine();
    // A desktop's arrow keys and A/D steer as the two buttons do, beside them.
    const pt::Input& input = engine.GetInput();
    const bool keyRight = input.KeyHeld(pt::Key::Right) || input.KeyHeld(pt::Key::D);
    const bool keyLeft = input.KeyHeld(pt::Key::Left) || input.KeyHeld(pt::Key::A);
    // Animates only when a key changes, so a held key does not fire the trigger each frame. The
    // button flags count too: letting go of a key while a button is held keeps the cook walking.
    if (keyRight != keyRight_ || keyLeft != keyLeft_) {
        keyRight_ = keyRight;
        keyLeft_ = keyLeft;
        const bool walking = Right || left || keyRight || keyLeft;
        Animate(walking ? "Move" : "Idle",
                walking ? pt::Animator::Activity::Walking : pt::Animator::Activity::Standing);
    }
    // At speed 4 and a frame of 0.02 s the step is 0.08 units. With both directions held the two
    // steps cancel out, and the left block, running last, decides which way the picture is
    // mirrored.
    const float step = speed * engine.DeltaTime().count();
    if (Right || keyRight) {
        self.SetPosition(self.Position() + pt::Vec3{step, 0, 0});
        self.SetLocalScale({-1, 1, 1});
    }
    if (left || keyLeft) {
        self.SetPosition(self.Position() - pt::Vec3{step, 0, 0});
        self.SetLocalScale({1, 1, 1});
    }
    const pt::Vec2 corner = pizzaManager->worled;
    const pt::Vec3 p = self.Position();
    // std::clamp needs lo <= hi; a corner left of the centre (a scene value) must not break it.
    auto hold = [](float v, float bound) { return std::min(std::max(v, -bound), bound); };
    // A view too narrow for the margin keeps the cook in its middle.
    const float reach = edgeMargin > 0 ? std::max(0.0f, corner.x - edgeMargin) : corner.x;
    // Held after both moves, so an overshoot never outlasts the frame, and a cook left outside by
    // a changed screen is brought back in. With corner.x 3 and edgeMargin 0.5 his middle stays
    // within -2.5 to 2.5.
    self.SetPosition({hold(p.x, reach), hold(p.y, corner.y), 0});
    GoldText->text = Currency::ToFCurrency(gold);
    pizzaCount->text = Currency::ToICurrency(PizzaCount);
}

void PlayerMove::OnTriggerEnter(pt::Collider2D& other) { Catch(other, false); }

void PlayerMove::OnCollisionEnter(pt::Collider2D& other) { Catch(other, true); }

void PlayerMove::Catch(pt::Collider2D& other, bool collision) {
    // Pizzas still falling after a loss are neither counted nor paid.
    if (pizzaManager->GameOver || other.Object().Tag() != "Pizza") return;
    pt::Engine& engine = GetEngine();
    // The count, stack and pay below don't use the pizza, so nothing after this call may start
    // reading other.
    engine.Destroy(&other.Object());

    // Wide arithmetic: the two counts are fields the scene (or a driver) may set to anything.
    if (PizzaCount < std::numeric_limits<int32_t>::max()) ++PizzaCount;
    const int64_t n = PizzaCount;
    const bool emptied = n % kStackSize == 0;
    // PizzaCountMultiplayer must still hold its old value here. On the 49th catch k is 49 - 0 =
    // 49, so the loop reaches the whole stack and switches it off; on the 50th k is 50 - 49 = 1
    // and only the first image comes on.
    const int64_t k = n - int64_t{kStackSize} * PizzaCountMultiplayer;
    // The stack has 49 places whatever the counts say.
    const int64_t shown = std::clamp<int64_t>(k, 0, std::min<int64_t>(kStackSize, static_cast<int64_t>(Pizzas.size())));
    for (int64_t i = 0; i < shown; ++i) Pizzas[static_cast<size_t>(i)]->SetActive(!emptied);
    if (emptied && PizzaCountMultiplayer < std::numeric_limits<int32_t>::max()) ++PizzaCountMultiplayer;
    // Computed after the multiplier has moved on, unlike k: the 49th catch gives 49 - 49 = 0,
    // which shrinks the box together with the emptied stack.
    const float r = static_cast<float>(n - int64_t{kStackSize} * PizzaCountMultiplayer);
    // The offset climbs 0.035 per pizza while the box grows 0.08, as the stack was drawn.
    collider2D->SetOffset({-0.35f, 0.035f * r});
    collider2D->SetSize({0.1f, 0.08f * r});

    // A solid collision draws from the higher range, 3 to 5, and a trigger touch from 1 to 3.
    const int32_t R = collision ? engine.Rand().Range(3, 5) : engine.Rand().Range(1, 3);
    const GoldAmount v = MiniGameReward::Gold(R, MiniGameReward::Whole(offlineRevenu));
    // The same amount goes to the shown total and to the wallet, so the two grow in step.
    gold += v;
    GoldManager::Instance().AddGold(v);

    if (collision) {
        // A second collision within the 1.4 s of a pulse starts another routine on the same text.
        // Each one finishes on white at normal size, so the text still settles there.
        StartRoutine(IEText());
        Sounds::Instance().PlayUpdate();
    } else {
        Sounds::Instance().PlayCorrect();
    }
}

pt::Routine PlayerMove::IEText() {
    struct Pulse {
        pt::Color color;
        float scale;
        float wait;
    };
    const pt::Color white{1, 1, 1, 1};
    const pt::Color yellow{1, 0.922f, 0.016f, 1};
    // Flat text: the depth of the scale stays 0 throughout.
    const Pulse steps[] = {{{1, 1, 0, 1}, 1.3f, 0.5f}, {white, 1, 0.1f},     {yellow, 1.2f, 0.4f},
                           {white, 1, 0.1f},           {yellow, 1.1f, 0.3f}, {white, 1, 0}};
    // The table lives in the routine itself, so s stays valid across the waits. The last entry
    // waits 0 and only restores white at scale 1.
    for (const Pulse& s : steps) {
        // The text may be gone with its scene while a pulse waits.
        if (!GoldText) co_return;
        GoldText->color = s.color;
        GoldText->Object().SetLocalScale({s.scale, s.scale, 0});
        if (s.wait > 0) co_await pt::Wait(pt::GameSeconds(s.wait));
    }
}
