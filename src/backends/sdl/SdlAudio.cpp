/*
 * Mixes the playing clips and the music into 16-bit mono samples and queues them to SDL. Play and
 * SetMusic just change what is playing; Pump, called every frame, advances the positions and tops
 * up the queue. Without an open device, Play and Pump return at once, so callers need no check of
 * their own.
 */
#include "backends/sdl/SdlAudio.h"

#include <algorithm>

#include "audio/SoundSynth.h"
#include "backends/sdl/SdlLibrary.h"
#include "backends/sdl/SoundDeviceProbe.h"
#include "platform/Log.h"

namespace pt {
namespace {

// How far ahead of the speaker the mix is kept: about two frames.
constexpr uint32_t kAheadSamples = SoundSynth::kSampleRate / 30;

}  // namespace

SdlAudio::SdlAudio() {
    for (std::string_view name : SoundSynth::kClips) clips_.emplace(std::string(name), SoundSynth::Clip(name));
}

SdlAudio::~SdlAudio() {
    if (device_) sdl_->SDL_CloseAudioDevice(device_);
}

// Each failure leaves device_ at 0, which the other methods test before they touch SDL.
bool SdlAudio::Open(const SdlLibrary& sdl) {
    if (!SoundDeviceProbe::Found()) {
        Log::Warn("audio", "no sound device found; playing silent");
        return false;
    }
    sdl_ = &sdl;
    if (sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio", std::string("no sound: ") + sdl_->SDL_GetError());
        sdl_ = nullptr;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SoundSynth::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Warn("audio", std::string("no sound: ") + sdl_->SDL_GetError());
        return false;
    }
    // SDL opens a device paused; nothing would be heard without this.
    sdl_->SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Play(const std::string& clip) {
    if (muted_ || !device_) return;
    auto it = clips_.find(clip);
    if (it == clips_.end() || it->second.empty()) return;
    // Restarting the voice in place keeps at most one per clip.
    for (Voice& v : voices_)
        if (v.clip == clip) {
            v.position = 0;
            return;
        }
    // The pointer into clips_ stays good because the map is filled in the constructor and not
    // changed afterwards.
    voices_.push_back({&it->second, clip, 0});
}

void SdlAudio::SetMusic(bool playing) {
    music_ = playing;
    if (!playing) musicPosition_ = 0;
}

void SdlAudio::Pump() {
    if (!device_ || (voices_.empty() && !music_)) return;
    const uint32_t queued = sdl_->SDL_GetQueuedAudioSize(device_) / static_cast<uint32_t>(sizeof(int16_t));
    if (queued >= kAheadSamples) return;
    // The target is 1470 samples (44100 / 30) and 256 are added on top: with 1000 queued, 726 are
    // mixed and the queue reaches 1726.
    const size_t n = kAheadSamples - queued + 256;
    mix_.assign(n, 0);
    for (Voice& v : voices_) {
        const size_t count = std::min(n, v.samples->size() - v.position);
        // The sum is clamped because it can leave the 16-bit range: 30000 + 10000 becomes 32767
        // instead of wrapping to a negative sample.
        for (size_t i = 0; i < count; ++i)
            mix_[i] = static_cast<int16_t>(std::clamp(mix_[i] + (*v.samples)[v.position + i], -32768, 32767));
        v.position += count;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= v.samples->size(); });
    const std::vector<int16_t>& loop = clips_[std::string(SoundSynth::kMusic)];
    if (music_ && !loop.empty())
        for (size_t i = 0; i < n; ++i) {
            mix_[i] = static_cast<int16_t>(std::clamp(mix_[i] + loop[musicPosition_], -32768, 32767));
            musicPosition_ = (musicPosition_ + 1) % loop.size();
        }
    sdl_->SDL_QueueAudio(device_, mix_.data(), static_cast<uint32_t>(mix_.size() * sizeof(int16_t)));
}

void SdlAudio::SetMuted(bool muted) {
    muted_ = muted;
    if (muted && device_) {
        voices_.clear();
        // Up to 1726 samples, about 39 ms, may still be waiting and would play on after the
        // switch.
        sdl_->SDL_ClearQueuedAudio(device_);
    }
}

}  // namespace pt
