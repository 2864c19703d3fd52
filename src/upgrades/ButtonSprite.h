// The picture of a price pill's button, found once: the widgets set it every frame.
#pragma once

#include "platform/Button.h"
#include "platform/Ref.h"
#include "platform/SpriteRenderer.h"

// Answers as the button object's GetComponent<SpriteRenderer>() would, without walking its
// components each frame: the answer is kept while the button is the same and the picture lives.
// A picture attached later never comes first, so nothing else can change the answer.
class ButtonSprite {
public:
    pt::SpriteRenderer* Of(const pt::Ref<pt::Button>& button);

private:
    pt::Ref<pt::Button> button_;
    pt::Ref<pt::SpriteRenderer> sprite_;
};
