#include "minigames/catcher/PizzaCatcherManager.h"

#include <string>

#include "ads/AdsManager.h"
#include "flow/Sounds.h"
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
        .Code("lives", lives)
        .Code("GameOver", GameOver)
        .Method("takLive", this, &PizzaCatcherManager::takLive)
        .Method("Riviving", this, &PizzaCatcherManager::Riviving)
        .Method("Rivive", this, &PizzaCatcherManager::Rivive)
        .Method("ResetScene", this, &PizzaCatcherManager::ResetScene)
        .Method("HomeScene", this, &PizzaCatcherManager::HomeScene);
}

void PizzaCatcherManager::FirstFrame() {
    GameOvePanel->SetActive(false);
    instantiateDeliay_ = 3;
    // The first pizza drops inside this call, still placed by the scene's corner.
    spawning_ = StartRoutine(IEInstantiate());
    pt::Engine& engine = GetEngine();
    if (pt::Camera* camera = engine.MainCamera()) {
        const pt::Vec2 screen = engine.ScreenSize();
        const pt::Vec3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, camera->Object().Position().z});
        worled = {corner.x, corner.y};
    }
    speedingUp_ = StartRoutine(IEInstantiateTimeInc());
}

void PizzaCatcherManager::Update() { liveTXT->text = std::to_string(lives); }

pt::Routine PizzaCatcherManager::IEInstantiate() {
    while (!GameOver) {
        pt::Engine& engine = GetEngine();
        const float x = engine.Rand().Range(0.5f - worled.x, worled.x - 0.5f);
        engine.Instantiate(*PizzaPrefab, nullptr, {x, worled.y, 0});
        co_await pt::Wait(pt::GameSeconds(instantiateDeliay_));
    }
}

pt::Routine PizzaCatcherManager::IEInstantiateTimeInc() {
    while (!GameOver) {
        co_await pt::Wait(pt::GameSeconds(6.0f));
        instantiateDeliay_ -= 0.1f;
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
