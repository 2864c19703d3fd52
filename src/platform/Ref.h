// Weak references to scene objects and behaviours: empty as soon as the target is destroyed.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace pt {

class GameObject;
class Behaviour;

// Shared by a target and every reference to it; the target clears it when destroyed,
// so a destroyed object counts as gone at once even before its memory is freed.
struct Anchor {
    GameObject* object = nullptr;
    Behaviour* behaviour = nullptr;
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

    T* Get() const {
        if (!anchor_) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return anchor_->object;
        } else {
            return static_cast<T*>(anchor_->behaviour);
        }
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) EmptyRefFault(typeid(T).name());
        return p;
    }
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace pt
