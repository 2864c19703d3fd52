// A bare engine for engine tests: memory store, simulated clock, headless ads and a hook log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/RecordingBehaviour.h"
#include "platform/SettingsStore.h"

namespace pt {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : store(KeepHandle(backend)), clock(1'700'000'000'000'000), engine(store, clock, ads, 42) {
        RecordingBehaviour::log = &log;
        engine.SetFrameTime(pt::RealSeconds(1.0f / 60.0f));
    }
    ~EngineFixture() override { RecordingBehaviour::log = nullptr; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    // The log so far, emptied, so a test can check one step at a time.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return engine.CreateObject(name, parent);
    }
    // The label is set before attaching: on a running object the load hook runs inside the call.
    RecordingBehaviour* Record(GameObject* o, std::string label = "") {
        auto r = std::make_unique<RecordingBehaviour>();
        r->label = std::move(label);
        return static_cast<RecordingBehaviour*>(o->AddBehaviour(std::move(r)));
    }

    static std::unique_ptr<MemoryStoreBackend> KeepHandle(MemoryStoreBackend*& handle) {
        auto owned = std::make_unique<MemoryStoreBackend>();
        handle = owned.get();
        return owned;
    }

    std::vector<std::string> log;
    MemoryStoreBackend* backend = nullptr;  // the store's, for counting its commits
    SettingsStore store;
    SimulatedClock clock;
    HeadlessAdService ads;
    Engine engine;
};

using Entries = std::vector<std::string>;

}  // namespace pt
