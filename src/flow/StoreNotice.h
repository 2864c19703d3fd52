// The store's notice on screen: saves that fail, or a saved game the start could not read or found damaged.
#pragma once

#include <cstdint>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

// Shows what the settings store says the player must know (SettingsStore::Notice), the same in
// the window and the browser, whichever backend keeps the store: while saves fail,
// "Progress is not being saved: CAUSE", gone after the next save that works; after a start
// that set the saved game aside, where it is kept, until the player taps the notice away.
// One in every scene, made last so it is drawn over everything.
class StoreNotice : public pt::Behaviour {
    PT_BEHAVIOUR(StoreNotice)
    pt::Ref<pt::GameObject> NoticePanel;
    pt::Ref<pt::Text> NoticeText;

    // A tap on the notice: a notice about the start goes; one about failing saves stays while they fail.
    void Dismiss();

    // Every frame, but only a change of the store's notice version writes the text.
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    uint64_t shown_ = 0;
};
