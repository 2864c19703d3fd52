/*
 * Builds one game from its options, then takes it through start, close, reopen and finish. Reopen
 * and Finish both go through Close, which shuts the engine down once for each Start. Finish then
 * ends the storage too, and the destructor runs it for an owner that never did.
 */
#include "session/GameSession.h"

#include <utility>

#include "platform/Input.h"
#include "platform/MemoryStoreBackend.h"
#include "scenes/SceneCatalog.h"

std::unique_ptr<GameSession> GameSession::Open(Options options) {
    return std::unique_ptr<GameSession>(new GameSession(options));
}

GameSession::GameSession(Options& options)
    : storage_(std::move(options.storage)), ads_(options.ads, std::move(options.makeAds)) {
    if (storage_) {
        store_ = std::make_unique<pt::SettingsStore>(storage_->MakeBackend(), std::move(options.storeClock));
        storage_->Opened(*store_);
    } else {
        auto backend = std::make_unique<pt::MemoryStoreBackend>(std::move(options.memoryValues));
        // The store owns the backend from the next line on, so this plain pointer is good only as
        // long as store_ is.
        memoryBackend_ = backend.get();
        store_ = std::make_unique<pt::SettingsStore>(std::move(backend), std::move(options.storeClock));
    }
    if (options.simulatedStartUtcMicros)
        innerClock_ = std::make_unique<pt::SimulatedClock>(*options.simulatedStartUtcMicros);
    else
        innerClock_ = std::make_unique<pt::SystemClock>();
    // The callback keeps a plain pointer to the storage; storage_ is declared before the clock, so
    // it is destroyed after it.
    playClock_ = std::make_unique<PlayClock>(*innerClock_, [storage = storage_.get()](pt::RealSeconds frame) {
        if (storage) storage->OnFrame(frame);
    });
    // Comes before the engine is made, because EngineAds() hands out the wrapper only once
    // wrapped_ is set.
    if (options.wrapAds) wrapped_ = options.wrapAds(ads_);
    const uint64_t seed = options.seed ? *options.seed : static_cast<uint64_t>(playClock_->NowUtcMicros());
    engine_ = std::make_unique<pt::Engine>(*store_, *playClock_, EngineAds(), seed);
    if (options.frameSeconds) engine_->SetFrameTime(*options.frameSeconds);
    if (options.screen)
        engine_->SetScreen(*options.screen, options.safeArea
                                                ? *options.safeArea
                                                : pt::SafeArea{0, 0, options.screen->x, options.screen->y});
    engine_->SetDevKeys(options.devKeys);
    if (options.registerScenes) SceneCatalog::RegisterAll(*engine_);
}

GameSession::~GameSession() { Finish(); }

void GameSession::Start(int buildNumber) {
    engine_->LoadSceneNow(buildNumber);
    open_ = true;
}

void GameSession::Close() {
    if (!open_) return;
    engine_->Shutdown();
    open_ = false;
}

void GameSession::Reopen(pt::RealSeconds away) {
    Close();
    engine_->DestroyEverything();
    ads_.Reopen();
    // A reopened app has no finger on the screen and no key held from before.
    pt::Input& input = engine_->GetInput();
    // The queue is emptied first, so no old event can follow the release applied below.
    input.TakeQueued();
    if (input.PointerHeld()) input.Apply({pt::PointerEvent::Kind::Up, input.PointerPosition()});
    for (int k = 0; k < static_cast<int>(pt::Key::Count); ++k) input.SetKey(static_cast<pt::Key>(k), false);
    input.EndFrame();
    if (away != pt::RealSeconds(0)) playClock_->AdvanceBy(away);
    Start();
}

void GameSession::Restart() { Reopen(); }

void GameSession::Finish() {
    if (finished_) return;
    Close();
    // After Close, whose shutdown still saves the store through this storage.
    if (storage_) storage_->Finish();
    finished_ = true;
}
