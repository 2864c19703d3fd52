// The game's seven sound effects, synthesized at start as short PCM clips (no recorded assets).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pt {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;  // mono, signed 16-bit
    // The clip names the scenes' sound sources play.
    static constexpr std::array<std::string_view, 7> kClips = {"NewShaft",         "NoMoney", "LoseMini", "Click",
                                                               "OfflineMoneyClim", "Update",  "Correct"};
    // The samples of a clip; empty for a name the game does not use.
    static std::vector<int16_t> Clip(std::string_view name);
};

}  // namespace pt
