// Sound for the desktop window: the synthesized clips and the music loop mixed on the game thread and queued to SDL.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pt {

class SdlLibrary;

// No audio callback: each frame Pump mixes what plays into SDL's queue a few frames ahead,
// so our code runs on the game thread only. A clip asked for while it still plays starts
// again from its beginning, as a sound source does.
class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False (one log line) when there is no audio device; the game then plays silently.
    bool Open(const SdlLibrary& sdl);
    void Play(const std::string& clip);
    void Pump();
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }
    // The music loop, under the effects and muted apart from them.
    void SetMusic(bool playing);
    bool MusicPlaying() const { return music_; }

private:
    struct Voice {
        const std::vector<int16_t>* samples;
        std::string clip;
        size_t position;
    };
    const SdlLibrary* sdl_ = nullptr;
    uint32_t device_ = 0;
    bool muted_ = false;
    std::unordered_map<std::string, std::vector<int16_t>> clips_;
    std::vector<Voice> voices_;
    bool music_ = false;
    size_t musicPosition_ = 0;
    std::vector<int16_t> mix_;
};

}  // namespace pt
