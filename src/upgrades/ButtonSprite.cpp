/*
 * Resolves a button to its sprite renderer through a one-entry cache.
 */
#include "upgrades/ButtonSprite.h"

#include "platform/GameObject.h"

pt::SpriteRenderer* ButtonSprite::Of(const pt::Ref<pt::Button>& button) {
    pt::Button* now = button.Get();
    if (!now) return nullptr;
    // A missing renderer leaves sprite_ empty, so the next call searches again.
    if (button_.Get() != now || !sprite_) {
        button_ = now;
        sprite_ = now->Object().GetComponent<pt::SpriteRenderer>();
    }
    return sprite_.Get();
}
