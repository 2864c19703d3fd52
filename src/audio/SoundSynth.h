// The game's sound effects and its music loop, synthesized at start as PCM clips (no recorded assets).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pt {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;  // mono, signed 16-bit
    // The music: a loop of a few bars that ends where it begins, played over and over.
    static constexpr std::string_view kMusic = "Music";
    // The clip names the scenes' sound sources play, and the music.
    static constexpr std::array<std::string_view, 12> kClips = {"NewShaft",         "NoMoney", "LoseMini", "Click",
                                                                "OfflineMoneyClim", "Update",  "Correct",  "Wrong",
                                                                "CookTap",          "Reward",  "FreeGold", kMusic};
    // The samples of a clip; empty for a name the game does not use.
    static std::vector<int16_t> Clip(std::string_view name);
};

}  // namespace pt
