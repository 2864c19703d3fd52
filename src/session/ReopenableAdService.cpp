/*
 * Forwards ad calls to a current service that can be discarded and rebuilt, while callers keep a
 * reference to this one object. The constructor and Reopen both go through Make, which uses the
 * factory if one was given and the headless service otherwise. Handlers and ids pass straight
 * through and nothing is recorded here, so nothing is replayed into a new service.
 */
#include "session/ReopenableAdService.h"

#include <utility>

ReopenableAdService::ReopenableAdService(pt::AdFill fill, Factory make) : fill_(fill), make_(std::move(make)) {
    Make();
}

// Ad ids and handlers from before this call belonged to the discarded service; callers have to
// initialize and create their ads again.
void ReopenableAdService::Reopen() { Make(); }

void ReopenableAdService::Make() {
    // The old service goes first: a threaded one stops its thread, and no event of the closed
    // game reaches the new one.
    current_.reset();
    // Cleared with the service it pointed into, and left null when the factory makes the new one.
    headless_ = nullptr;
    if (make_) {
        // The factory is kept and called again at each opening, so it must be repeatable, and it
        // must return a service: the forwarding methods use current_ without a null check.
        current_ = make_(fill_);
        return;
    }
    auto headless = std::make_unique<pt::HeadlessAdService>(fill_);
    // Taken before the move, as current_ afterwards offers only the general ad interface.
    headless_ = headless.get();
    current_ = std::move(headless);
}

void ReopenableAdService::Initialize(Callback onInitialized) { current_->Initialize(std::move(onInitialized)); }

pt::AdId ReopenableAdService::CreateBanner(std::string unitId, std::string slot) {
    return current_->CreateBanner(std::move(unitId), std::move(slot));
}

pt::AdId ReopenableAdService::CreateInterstitial(std::string unitId, std::string slot) {
    return current_->CreateInterstitial(std::move(unitId), std::move(slot));
}

pt::AdId ReopenableAdService::CreateRewarded(std::string unitId, std::string slot) {
    return current_->CreateRewarded(std::move(unitId), std::move(slot));
}

void ReopenableAdService::Load(pt::AdId ad) { current_->Load(ad); }
bool ReopenableAdService::IsLoaded(pt::AdId ad) const { return current_->IsLoaded(ad); }
void ReopenableAdService::Show(pt::AdId ad) { current_->Show(ad); }
void ReopenableAdService::Hide(pt::AdId ad) { current_->Hide(ad); }
void ReopenableAdService::Destroy(pt::AdId ad) { current_->Destroy(ad); }
void ReopenableAdService::OnLoaded(pt::AdId ad, Callback handler) { current_->OnLoaded(ad, std::move(handler)); }

void ReopenableAdService::OnFailedToLoad(pt::AdId ad, FailureCallback handler) {
    current_->OnFailedToLoad(ad, std::move(handler));
}

void ReopenableAdService::OnClosed(pt::AdId ad, Callback handler) { current_->OnClosed(ad, std::move(handler)); }

void ReopenableAdService::OnRewardEarned(pt::AdId ad, Callback handler) {
    current_->OnRewardEarned(ad, std::move(handler));
}

void ReopenableAdService::Pump() { current_->Pump(); }
