// The drawn component classes a behaviour belongs to, found once per class and not once per behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"

namespace pt {

// A dynamic_cast that fails compares class names as strings, and the drawer asks each of
// thousands of behaviours a frame which of six classes it is. Whether a cast succeeds
// depends on nothing but the behaviour's own class, so the answers are kept by class
// (std::type_info) and never go stale.
class ComponentLookup {
public:
    enum Kind : uint8_t {
        kSprite = 1,
        kRect = 2,
        kImage = 4,
        kText = 8,
        kButton = 16,
        kAnimator = 32,
    };

    // The kinds `b` is an instance of (or of a class derived from).
    uint8_t KindsOf(const Behaviour& b) {
        const std::type_info* type = &typeid(b);
        Slot& slot = slots_[(reinterpret_cast<uintptr_t>(type) >> 4) % slots_.size()];
        if (slot.type != type) slot = {type, Classify(b, type)};
        return slot.kinds;
    }

    // The kinds of all of `object`'s live behaviours together: one look for an object that
    // has none of the kinds wanted, as most of a crowd has.
    uint8_t KindsIn(const GameObject& object) {
        uint8_t kinds = 0;
        for (const auto& b : object.Behaviours())
            if (!b->IsDestroyed()) kinds |= KindsOf(*b);
        return kinds;
    }

    // The same answer as object.GetComponent<T>(): its first live behaviour that is a T.
    template <class T>
    T* Get(const GameObject& object) {
        for (const auto& b : object.Behaviours())
            if ((KindsOf(*b) & KindOf<T>()) && !b->IsDestroyed()) return static_cast<T*>(b.get());
        return nullptr;
    }

    template <class T>
    static constexpr uint8_t KindOf() {
        if constexpr (std::is_same_v<T, SpriteRenderer>) return kSprite;
        if constexpr (std::is_same_v<T, RectTransform>) return kRect;
        if constexpr (std::is_same_v<T, Image>) return kImage;
        if constexpr (std::is_same_v<T, Text>) return kText;
        if constexpr (std::is_same_v<T, Button>) return kButton;
        if constexpr (std::is_same_v<T, Animator>) return kAnimator;
        static_assert(std::is_base_of_v<Behaviour, T>, "a drawn component class");
        return 0;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        uint8_t kinds = 0;
    };
    uint8_t Classify(const Behaviour& b, const std::type_info* type);

    std::array<Slot, 128> slots_{};  // recent classes, by address: two loads a question
    std::unordered_map<const std::type_info*, uint8_t> known_;
};

}  // namespace pt
