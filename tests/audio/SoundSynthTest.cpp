#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/SoundSynth.h"

namespace {

// The effects: every clip but the music loop.
std::vector<std::string_view> Effects() {
    std::vector<std::string_view> out;
    for (std::string_view name : pt::SoundSynth::kClips)
        if (name != pt::SoundSynth::kMusic) out.push_back(name);
    return out;
}

int Peak(const std::vector<int16_t>& clip) {
    int peak = 0;
    for (int16_t s : clip) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

}  // namespace

TEST(SoundSynth, EveryClipIsShortAudibleAndStartsAndEndsQuietly) {
    for (std::string_view name : Effects()) {
        const std::vector<int16_t> clip = pt::SoundSynth::Clip(name);
        ASSERT_FALSE(clip.empty()) << name;
        EXPECT_LT(clip.size(), static_cast<size_t>(1.5 * pt::SoundSynth::kSampleRate)) << name;
        int peak = 0;
        for (int16_t s : clip) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 16000) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
        // No click where the clip begins or ends.
        EXPECT_LT(std::abs(clip.front()), 2000) << name;
        EXPECT_LT(std::abs(clip.back()), 2000) << name;
    }
    EXPECT_TRUE(pt::SoundSynth::Clip("NoSuchSound").empty());
}

// Pitch by zero crossings: two a cycle. Enough for these tones, which are no chords.
double PitchHz(const std::vector<int16_t>& clip) {
    int crossings = 0;
    for (size_t i = 1; i < clip.size(); ++i) crossings += (clip[i - 1] < 0) != (clip[i] < 0);
    return crossings / 2.0 / (static_cast<double>(clip.size()) / pt::SoundSynth::kSampleRate);
}

TEST(SoundSynth, EveryTwoClipsDifferInLengthOrPitch) {
    // Effects a player tells apart, not one sound under many names: each pair differs by a
    // fifth in length or by more than a semitone and a half in pitch.
    const std::vector<std::string_view> effects = Effects();
    for (size_t i = 0; i < effects.size(); ++i)
        for (size_t j = i + 1; j < effects.size(); ++j) {
            const auto a = pt::SoundSynth::Clip(effects[i]);
            const auto b = pt::SoundSynth::Clip(effects[j]);
            const double lengths =
                static_cast<double>(std::max(a.size(), b.size())) / static_cast<double>(std::min(a.size(), b.size()));
            const double pitches = std::max(PitchHz(a), PitchHz(b)) / std::min(PitchHz(a), PitchHz(b));
            EXPECT_TRUE(lengths > 1.2 || pitches > 1.1)
                << effects[i] << " and " << effects[j] << " sound alike: lengths x" << lengths << ", pitches x"
                << pitches;
        }
    // The refusal is a low buzz, the click a high tick.
    EXPECT_LT(PitchHz(pt::SoundSynth::Clip("NoMoney")), 400);
    EXPECT_GT(PitchHz(pt::SoundSynth::Clip("Click")), 1000);
}

TEST(SoundSynth, TheMusicIsALoopOfSeveralSecondsThatJoinsWithoutAClickUnderTheEffects) {
    const std::vector<int16_t> music = pt::SoundSynth::Clip(pt::SoundSynth::kMusic);
    const double seconds = static_cast<double>(music.size()) / pt::SoundSynth::kSampleRate;
    EXPECT_GE(seconds, 4.0);
    EXPECT_LE(seconds, 20.0);
    // Where the end runs into the start again, no jump a speaker would click on.
    EXPECT_LT(std::abs(static_cast<int>(music.back()) - static_cast<int>(music.front())), 500);
    EXPECT_LT(std::abs(static_cast<int>(music.front())), 500);
    // Heard, but under every effect it plays beside.
    const int peak = Peak(music);
    EXPECT_GT(peak, 3000);
    for (std::string_view name : Effects()) EXPECT_LT(peak, Peak(pt::SoundSynth::Clip(name))) << name;
}
