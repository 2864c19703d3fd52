// The tower scene as a returning player opens it, run in process over a memory store.
#pragma once

#include <cstdint>
#include <utility>

#include "core/StoreWorld.h"
#include "core/kTagManager.h"
#include "platform/StoredValue.h"
#include "scenes/SceneCatalog.h"

// The store already holds the first run's mark, so the start skips the guide: cooks start on
// their own and the elevator and the delivery area are shown from the load on.
class ReturningTower : public StoreWorld {
public:
    explicit ReturningTower(uint64_t seed = 1, pt::StoredValues saved = {})
        : StoreWorld(Marked(std::move(saved)), seed) {
        SceneCatalog::RegisterAll(engine);
        engine.LoadSceneNow(0);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // The app closed (every scene end, the last save) and opened again.
    void Restart() {
        engine.Shutdown();
        engine.DestroyEverything();
        engine.LoadSceneNow(0);
    }

private:
    static pt::StoredValues Marked(pt::StoredValues saved) {
        saved.emplace(kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1"));
        return saved;
    }
};
