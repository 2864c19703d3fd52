#include "flow/GameDataManager.h"

void GameDataManager::OnLoad() { StartRoutine(IELoading()); }

pt::Routine GameDataManager::IELoading() {
    co_await pt::Wait(1.0f);
    GameIsStarted = true;
}
