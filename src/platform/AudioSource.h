// A sound source: plays its named clip from the start, restarting it if it still plays.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace pt {

class AudioSource : public Behaviour {
    PT_BEHAVIOUR(AudioSource)
    std::string clip;
    float volume = 1;
    int32_t playCount = 0;  // how often it was started; headless runs and tests read it

    void Reflect(Fields& f) override { f.Scene("clip", clip).Scene("volume", volume).Code("playCount", playCount); }
    void Play();
};

}  // namespace pt
