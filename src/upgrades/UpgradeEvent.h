// A static multicast callback through which the widgets ask the upgrade panel to open.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Behaviour.h"

// Each listener is kept with its owner's anchor: a listener whose owner is gone (a scene
// reload, a test's engine torn down) is never called, even if its owner never unsubscribed,
// because the event outlives every scene.
template <class... Args>
class UpgradeEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const pt::Behaviour& owner, Handler handler) {
        Prune();
        listeners_.push_back({owner.GetAnchor(), std::move(handler)});
    }
    // Removes every listener of that owner.
    void Unsubscribe(const pt::Behaviour& owner) {
        const pt::Anchor* anchor = owner.GetAnchor().get();
        std::erase_if(listeners_, [anchor](const Listener& l) { return l.owner.get() == anchor; });
        Prune();
    }
    bool HasListeners() const {
        return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return Alive(l); });
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), Alive));
    }
    void Raise(Args... args) {
        // A copy: a listener may subscribe or unsubscribe while it runs.
        const std::vector<Listener> now = listeners_;
        for (const Listener& l : now)
            if (Alive(l)) l.handler(args...);
    }

private:
    struct Listener {
        std::shared_ptr<pt::Anchor> owner;
        Handler handler;
    };
    static bool Alive(const Listener& l) { return l.owner && l.owner->behaviour != nullptr; }
    void Prune() {
        std::erase_if(listeners_, [](const Listener& l) { return !Alive(l); });
    }

    std::vector<Listener> listeners_;
};
