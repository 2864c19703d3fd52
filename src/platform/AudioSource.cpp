#include "platform/AudioSource.h"

#include "platform/Engine.h"

namespace pt {

void AudioSource::Play() {
    ++playCount;
    auto& listener = GetEngine().onPlaySound;
    if (listener) listener(clip);
}

}  // namespace pt
