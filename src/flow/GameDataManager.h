// The start of the tower: loading screen, first run or returning player, floor rebuild, guide and last-play time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Seconds.h"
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
    static constexpr pt::GameSeconds kSaveInterval{5};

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
    // The guide's last arrow, at the first floor's purchase: shown once the panel's upgrade was
    // used in a guided run, gone with the purchase section when the second floor is bought.
    pt::Ref<pt::GameObject> NewFloorArrow;
    std::vector<pt::Ref<pt::GameObject>> Arrows;  // the active "Arrow" objects at load
    pt::Ref<ShaftChef> Chef;                      // the first cook: tapped, its hint arrows go
    pt::Ref<Deposit> FirstFloorDeposit;
    pt::Ref<Deposit> ElevetorDeposit;
    bool ShaftUpdateOpened = false;

    // Starts the routine that writes the last-play time every 5 s of game time (once per load).
    void SaveLastPlayTime();
    // Writes a moment (the clock's now by default) as the last-play time, without a save: the
    // caller's save makes it durable together with whatever it pays. False when the moment
    // cannot be written.
    bool WriteLastPlayTime();
    bool WriteLastPlayTime(int64_t utcMicros);
    // The first floor's upgrade was opened: the guide's last step may come.
    void ShaftUpdateIsOpened() { ShaftUpdateOpened = true; }
    // The upgrade panel's upgrade button was pressed: the arrow pointing at it has done its work,
    // and a guided player is pointed at the next floor.
    void UpgradePanelUsed();

    void OnLoad() override;
    void Update() override;
    // Leaving the tower (a mini-game, a restart, quitting): its last frame is the last moment
    // it was played.
    void OnSceneEnd() override;
    void Reflect(pt::Fields& f) override;

private:
    void RebuildFloors();
    void RunGuide();
    void EndGuide();
    void HideCookHintOnceTapped();
    pt::Routine IELoading();
    pt::Routine IESaveLastPlayTime();

    bool savingLastPlayTime_ = false;
    // The guide's steps, taken in this order: gold on the first counter shows the elevator, on
    // the elevator's counter the delivery men, in the wallet the upgrade button.
    enum class GuideStep { Cook, Elevator, Delivery, Upgrade, Done };
    GuideStep guideStep_ = GuideStep::Cook;
    int64_t lastFrameMicros_ = 0;  // the clock at this scene's latest frame
    bool cookHintShown_ = false;   // the "Arrow" objects still point at the first cook
};
