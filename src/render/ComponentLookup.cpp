/*
 * Settles a class that its slot in the header does not hold: the map answers if it was met before,
 * otherwise six casts decide.
 */
#include "render/ComponentLookup.h"

namespace pt {

uint8_t ComponentLookup::Classify(const Behaviour& b, const std::type_info* type) {
    if (auto it = known_.find(type); it != known_.end()) return it->second;
    uint8_t kinds = 0;
    if (dynamic_cast<const SpriteRenderer*>(&b)) kinds |= kSprite;
    if (dynamic_cast<const RectTransform*>(&b)) kinds |= kRect;
    if (dynamic_cast<const Image*>(&b)) kinds |= kImage;
    if (dynamic_cast<const Text*>(&b)) kinds |= kText;
    if (dynamic_cast<const Button*>(&b)) kinds |= kButton;
    if (dynamic_cast<const Animator*>(&b)) kinds |= kAnimator;
    // Zero is stored too, sparing plain classes a second round of casts.
    known_.emplace(type, kinds);
    return kinds;
}

}  // namespace pt
