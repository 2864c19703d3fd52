// Weak references to scene objects and behaviours: empty as soon as the target is destroyed.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace pt {

class GameObject;
class Behaviour;

// Shared by a target and every reference to it; the target clears it when destroyed,
// so a destroyed object counts as gone at once even before its memory is freed.
struct Anchor {
    GameObject* object = nullptr;
    Behaviour* behaviour = nullptr;

    // An anchor only ever goes from its target to empty, and every such loss, in any engine,
    // ticks this: a reference that read its target at one tick may answer with it for as long
    // as the tick stays the same, without reading the anchor (a separate allocation, and in a
    // grown tower's frame the commonest cache miss).
    static inline uint64_t losses = 1;
    void LoseObject() {
        object = nullptr;
        ++losses;
    }
    void LoseBehaviour() {
        behaviour = nullptr;
        ++losses;
    }
};

std::shared_ptr<Anchor> AnchorOf(const GameObject* object);
std::shared_ptr<Anchor> AnchorOf(const Behaviour* behaviour);
// Using an empty reference is a fault of the scene setup or the code: say which type and stop.
[[noreturn]] void EmptyRefFault(const char* typeName);

template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit by design
    Ref(T* target) {        // NOLINT: implicit by design
        if (target) anchor_ = AnchorOf(target);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    // A moved-from reference is empty, and must not answer with what it had kept.
    Ref(Ref&& other) noexcept
        : anchor_(std::move(other.anchor_)), target_(std::exchange(other.target_, nullptr)), seen_(other.seen_) {}
    Ref& operator=(Ref&& other) noexcept {
        anchor_ = std::move(other.anchor_);
        target_ = std::exchange(other.target_, nullptr);
        seen_ = other.seen_;
        return *this;
    }
    ~Ref() = default;

    T* Get() const {
        if (seen_ == Anchor::losses) {
            // Debug builds (the tests) hold the kept target to the anchor's: an anchor emptied
            // without the loss tick (LoseObject, LoseBehaviour) stops here.
            assert(target_ == Resolve() && "references: a kept target outlived its anchor");
            return target_;
        }
        target_ = Resolve();
        seen_ = Anchor::losses;
        return target_;
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Resolve() const {
        if (!anchor_) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return anchor_->object;
        } else {
            return static_cast<T*>(anchor_->behaviour);
        }
    }
    T* Checked() const {
        T* p = Get();
        if (!p) EmptyRefFault(typeid(T).name());
        return p;
    }
    std::shared_ptr<Anchor> anchor_;
    // The target as last read, and the loss tick it was read at (0: never read).
    mutable T* target_ = nullptr;
    mutable uint64_t seen_ = 0;
};

}  // namespace pt
