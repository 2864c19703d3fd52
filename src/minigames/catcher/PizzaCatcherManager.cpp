#include "minigames/catcher/PizzaCatcherManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "flow/Sounds.h"
#include "minigames/MiniGameFlow.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void PizzaCatcherManager::Reflect(pt::Fields& f) {
    f.Scene("GameOvePanel", GameOvePanel)
        .Scene("GameOvePanel2", GameOvePanel2)
        .Scene("PizzaPrefab", PizzaPrefab)
        .Property(
            "InstantiateDeliay", pt::FieldRole::Code, [this] { return instantiateDeliay_; },
            [this](float v) { instantiateDeliay_ = v; })
        .Scene("worled", worled)
        .Scene("liveTXT", liveTXT)
        .Scene("flow", flow)
        .Code("lives", lives)
        .Code("GameOver", GameOver)
        .Method("takLive", this, &PizzaCatcherManager::takLive)
        .Method("Riviving", this, &PizzaCatcherManager::Riviving)
        .Method("Rivive", this, &PizzaCatcherManager::Rivive)
        .Method("ResetScene", this, &PizzaCatcherManager::ResetScene)
        .Method("HomeScene", this, &PizzaCatcherManager::HomeScene);
}

float PizzaCatcherManager::ShortestFairDelay(float halfWidth, float cookSpeed) {
    constexpr float kStartDelay = 3;
    if (!(cookSpeed > 0)) return kStartDelay;
    const float band = std::max(0.0f, 2 * (halfWidth - 0.5f));
    return band / cookSpeed;
}

void PizzaCatcherManager::FirstFrame() {
    GameOvePanel->SetActive(false);
    instantiateDeliay_ = 3;
    // The corner first: every pizza, the first one too, drops from above the real top edge.
    FitToScreen();
    if (!flow || flow->Started()) BeginPlay();
}

void PizzaCatcherManager::FitToScreen() {
    pt::Engine& engine = GetEngine();
    if (pt::Camera* camera = engine.MainCamera()) {
        const pt::Vec2 screen = engine.ScreenSize();
        const pt::Vec3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, camera->Object().Position().z});
        worled = {corner.x, corner.y};
    }
    const PlayerMove* cook = engine.FindObjectOfType<PlayerMove>();
    shortestDelay_ = ShortestFairDelay(worled.x, cook ? cook->speed : 0);
}

void PizzaCatcherManager::BeginPlay() {
    playing_ = true;
    spawning_ = StartRoutine(IEInstantiate());
    speedingUp_ = StartRoutine(IEInstantiateTimeInc());
}

void PizzaCatcherManager::Update() {
    liveTXT->text = std::to_string(lives);
    if (!playing_ && !GameOver && flow && flow->Started()) BeginPlay();
}

pt::Routine PizzaCatcherManager::IEInstantiate() {
    while (!GameOver) {
        pt::Engine& engine = GetEngine();
        const float x = engine.Rand().Range(0.5f - worled.x, worled.x - 0.5f);
        engine.Instantiate(*PizzaPrefab, nullptr, {x, worled.y + kSpawnAboveTop, 0});
        // A delay set lower from outside (a driver, the inspector) is held to the fair minimum too.
        co_await pt::Wait(pt::GameSeconds(std::max(instantiateDeliay_, shortestDelay_)));
    }
}

pt::Routine PizzaCatcherManager::IEInstantiateTimeInc() {
    while (!GameOver) {
        co_await pt::Wait(pt::GameSeconds(6.0f));
        instantiateDeliay_ = std::max(instantiateDeliay_ - 0.1f, shortestDelay_);
    }
}

void PizzaCatcherManager::takLive() {
    // Once lost there is nothing left to take, and lives never go below 0.
    if (GameOver) return;
    if (lives > 0) --lives;
    if (lives > 0) return;
    GameOvePanel->SetActive(true);
    GameOver = true;
    Sounds::Instance().PlayLoseMini();
}

void PizzaCatcherManager::Riviving() {
    // The advertising manager lives on the object kept from the tower; found, never made here.
    if (auto* ads = GetEngine().FindObjectOfType<AdsManager>()) ads->ShowRivive();
}

void PizzaCatcherManager::Rivive() {
    // A revive reward that arrives while the game runs (twice for one showing, or after a new
    // game was started) would hand out lives and a pizza nobody paid for with a loss.
    if (!GameOver) {
        pt::Log::Info("catcher", "revive dropped: the game is not lost");
        return;
    }
    lives = 3;
    GameOver = false;
    GameOvePanel->SetActive(false);
    GameOvePanel = GameOvePanel2;
    // A routine that was waiting when the game was lost has not ended yet: one of each only.
    StopRoutine(spawning_);
    StopRoutine(speedingUp_);
    spawning_ = StartRoutine(IEInstantiate());
    speedingUp_ = StartRoutine(IEInstantiateTimeInc());
}

void PizzaCatcherManager::ResetScene() { GetEngine().LoadScene(GetEngine().ActiveScene()); }

void PizzaCatcherManager::HomeScene() { GetEngine().LoadScene(0); }
