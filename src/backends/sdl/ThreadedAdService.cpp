/*
 * Pumps an inner ad service on a background thread and hands its events to the game thread through
 * a queue. A call that may cause events arms the deadline `due_`; when it passes, the thread pumps
 * the inner service, whose handlers append to `arrived_`, and the next Pump takes that queue and
 * calls the game's handlers. `handlers_` and `destroyed_` have no lock of their own and rely on
 * use from the game thread alone. Load also installs the inner handlers, so an ad's events reach
 * the queue only once it has been called.
 */
#include "backends/sdl/ThreadedAdService.h"

namespace pt {

// `thread_` is declared last, so the mutex, the queue and the flags are already built when Run
// starts using them.
ThreadedAdService::ThreadedAdService(AdFill fill, std::chrono::microseconds delay)
    : delay_(delay), inner_(fill), thread_([this] { Run(); }) {}

ThreadedAdService::~ThreadedAdService() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the thread cannot test the flag, miss the change and then sleep
        // through the notification. The join then ends the thread before the members it uses are
        // destroyed.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadedAdService::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!due_) {
            wake_.wait(lock, [this] { return stop_ || due_.has_value(); });
        } else if (!wake_.wait_until(lock, *due_, [this] { return stop_; })) {
            // Reached when the deadline passed without a stop. The lock is held again here, so no
            // game call can touch the inner service during the pump.
            due_.reset();
            // Delivers, on this thread, every event the calls so far have caused: each lands in
            // `arrived_` through the handlers set on the inner service.
            inner_.Pump();
        }
    }
}

void ThreadedAdService::Due() {
    // Calls made while a deadline is pending share it: with a delay of 500 µs, a Load at 0 and a
    // Show at 200 are both served by the pump due at 500.
    if (!due_) due_ = std::chrono::steady_clock::now() + delay_;
    wake_.notify_all();
}

// Takes no lock: the thread already holds `mutex_` around the inner Pump, and a std::mutex must
// not be locked twice by one thread.
void ThreadedAdService::Raise(Kind kind, AdId ad, std::string reason) {
    Arrived event;
    event.kind = kind;
    event.ad = ad;
    event.reason = std::move(reason);
    arrived_.push_back(std::move(event));
}

void ThreadedAdService::Initialize(Callback onInitialized) {
    std::lock_guard lock(mutex_);
    // The completion handler is the game's: it travels with the event and runs at Pump.
    auto handler = std::make_shared<Callback>(std::move(onInitialized));
    inner_.Initialize([this, handler] {
        Arrived event;
        event.kind = Kind::Initialized;
        event.onInitialized = std::move(*handler);
        arrived_.push_back(std::move(event));
    });
    Due();
}

AdId ThreadedAdService::CreateBanner(std::string unitId, std::string slot) {
    std::lock_guard lock(mutex_);
    return inner_.CreateBanner(std::move(unitId), std::move(slot));
}

AdId ThreadedAdService::CreateInterstitial(std::string unitId, std::string slot) {
    std::lock_guard lock(mutex_);
    return inner_.CreateInterstitial(std::move(unitId), std::move(slot));
}

AdId ThreadedAdService::CreateRewarded(std::string unitId, std::string slot) {
    std::lock_guard lock(mutex_);
    const AdId ad = inner_.CreateRewarded(std::move(unitId), std::move(slot));
    return ad;
}

void ThreadedAdService::Load(AdId ad) {
    std::lock_guard lock(mutex_);
    // The inner handlers only queue: they run on the thread, inside the inner Pump.
    inner_.OnLoaded(ad, [this, ad] { Raise(Kind::Loaded, ad); });
    inner_.OnFailedToLoad(ad,
                          [this, ad](std::string_view reason) { Raise(Kind::FailedToLoad, ad, std::string(reason)); });
    inner_.OnClosed(ad, [this, ad] { Raise(Kind::Closed, ad); });
    inner_.OnRewardEarned(ad, [this, ad] { Raise(Kind::RewardEarned, ad); });
    inner_.Load(ad);
    Due();
}

bool ThreadedAdService::IsLoaded(AdId ad) const {
    std::lock_guard lock(mutex_);
    return inner_.IsLoaded(ad);
}

void ThreadedAdService::Show(AdId ad) {
    std::lock_guard lock(mutex_);
    inner_.Show(ad);
    Due();
}

void ThreadedAdService::Hide(AdId ad) {
    std::lock_guard lock(mutex_);
    inner_.Hide(ad);
}

void ThreadedAdService::Destroy(AdId ad) {
    std::lock_guard lock(mutex_);
    inner_.Destroy(ad);
    // Removes events still queued; `destroyed_` covers those already in the batch that Pump is
    // delivering. An Initialized event carries AdId::None, so destroying a real ad leaves it in
    // place.
    std::erase_if(arrived_, [ad](const Arrived& e) { return e.ad == ad; });
    destroyed_.insert(ad);
    handlers_.erase(ad);
}

void ThreadedAdService::OnLoaded(AdId ad, Callback handler) { handlers_[ad].loaded = std::move(handler); }
void ThreadedAdService::OnFailedToLoad(AdId ad, FailureCallback handler) { handlers_[ad].failed = std::move(handler); }
void ThreadedAdService::OnClosed(AdId ad, Callback handler) { handlers_[ad].closed = std::move(handler); }
void ThreadedAdService::OnRewardEarned(AdId ad, Callback handler) { handlers_[ad].rewardEarned = std::move(handler); }

bool ThreadedAdService::FinishShowing(bool rewarded) {
    std::lock_guard lock(mutex_);
    const bool finished = inner_.FinishShowing(rewarded);
    if (finished) Due();
    return finished;
}

std::vector<std::pair<std::string, std::string>> ThreadedAdService::Status() const {
    std::lock_guard lock(mutex_);
    return inner_.Status();
}

void ThreadedAdService::Pump() {
    std::vector<Arrived> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue frees the lock before any handler runs, so a handler may call
        // Load, Show or Destroy, which lock it themselves. Events that arrive meanwhile wait for
        // the next Pump.
        batch.swap(arrived_);
    }
    for (Arrived& event : batch) {
        if (event.kind == Kind::Initialized) {
            if (event.onInitialized) event.onInitialized();
            continue;
        }
        // Destroyed by an earlier handler of this batch: its events go with it.
        if (destroyed_.count(event.ad)) continue;
        // Looked up again for each event, since an earlier handler in the batch may have added or
        // erased entries.
        const auto it = handlers_.find(event.ad);
        if (it == handlers_.end()) continue;
        // A copy: the handler may replace itself.
        switch (event.kind) {
            case Kind::Loaded:
                if (Callback h = it->second.loaded) h();
                break;
            case Kind::FailedToLoad:
                if (FailureCallback h = it->second.failed) h(event.reason);
                break;
            case Kind::Closed:
                if (Callback h = it->second.closed) h();
                break;
            case Kind::RewardEarned:
                if (Callback h = it->second.rewardEarned) h();
                break;
            case Kind::Initialized:
                break;
        }
    }
}

}  // namespace pt
