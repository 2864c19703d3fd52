/*
 * Counts each start request, even when sound is off or no player is attached.
 */
#include "platform/AudioSource.h"

#include "platform/Engine.h"

namespace pt {

void AudioSource::Play() {
    ++playCount;
    Engine& engine = GetEngine();
    if (engine.onPlaySound && engine.SoundOn()) engine.onPlaySound(clip);
}

}  // namespace pt
