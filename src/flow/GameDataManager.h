// The start of the tower: loading screen, first run or returning player, floor rebuild, guide and last-play time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

class Deposit;
class ShaftChef;

// Runs again at every load of the tower, a return from a mini-game included.
class GameDataManager : public Singleton<GameDataManager> {
    PT_BEHAVIOUR(GameDataManager)
    // A count above this is damaged data: rebuilding it would hang the start or exhaust memory.
    // The tower's prices end it well below (16 floors with the scene's); this bounds a scene
    // whose prices never leave the 64-bit range.
    static constexpr int32_t kMaxFloors = 1000;
    // Game seconds between two writes of the last-play time.
    static constexpr float kSaveInterval = 5;

    pt::Ref<pt::GameObject> DataLoadPanel;
    pt::Ref<pt::GameObject> MainGamePanel;
    pt::Ref<pt::Image> LoadingBar;
    pt::Ref<pt::Text> LoadingBarTMP;
    bool GameFirstTime = false;  // a first run is being guided: cooks wait for a tap
    bool GameIsStarted = false;  // the loading screen has closed: the elevator may move
    float time = 0;              // scene data no rule reads
    pt::Ref<pt::GameObject> Elevetor;
    pt::Ref<pt::GameObject> Delivery;
    pt::Ref<pt::GameObject> FirstFloorUpdateButton;
    pt::Ref<pt::GameObject> FirstFloorUpdateButtonArrow;
    pt::Ref<pt::GameObject> UpgradePanelButtonArrow;
    pt::Ref<pt::GameObject> BaseFloorUpdateUI;
    std::vector<pt::Ref<pt::GameObject>> Arrows;  // the active "Arrow" objects at load
    pt::Ref<ShaftChef> Chef;                      // scene data no rule reads
    pt::Ref<Deposit> FirstFloorDeposit;
    pt::Ref<Deposit> ElevetorDeposit;
    bool ShaftUpdateOpened = false;

    // Starts the routine that writes the last-play time every 5 s of game time (once per load).
    void SaveLastPlayTime();
    // Writes the last-play time now (no save); false when the clock cannot be written.
    bool WriteLastPlayTime();
    // The first floor's upgrade was opened: the guide's last step may come.
    void ShaftUpdateIsOpened() { ShaftUpdateOpened = true; }

    void OnLoad() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void RebuildFloors();
    void RunGuide();
    pt::Routine IELoading();
    pt::Routine IESaveLastPlayTime();

    bool savingLastPlayTime_ = false;
};
