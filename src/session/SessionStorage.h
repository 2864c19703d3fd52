// Where a game's store lives beyond memory: the player's data directory, the browser's storage.
#pragma once

#include <memory>

#include "platform/Seconds.h"
#include "platform/StoreBackend.h"

namespace pt {
class SettingsStore;
}

// GameSession asks for the backend once, before the engine exists, and tells the storage when
// the store is open, each frame's unscaled time (play time, for backups) and when the game is
// over for good. A storage that keeps nothing beside the backend overrides MakeBackend only.
class SessionStorage {
public:
    virtual ~SessionStorage() = default;
    virtual std::unique_ptr<pt::StoreBackend> MakeBackend() = 0;
    virtual void Opened(pt::SettingsStore& /*store*/) {}
    virtual void OnFrame(pt::RealSeconds /*frame*/) {}
    virtual void Finish() {}
};
