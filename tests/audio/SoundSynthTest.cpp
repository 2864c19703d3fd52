#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/SoundSynth.h"

TEST(SoundSynth, EveryClipIsShortAudibleAndStartsAndEndsQuietly) {
    for (std::string_view name : pt::SoundSynth::kClips) {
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
    // Seven effects a player tells apart, not one sound under seven names: each pair differs by
    // a fifth in length or by more than a semitone and a half in pitch.
    for (size_t i = 0; i < pt::SoundSynth::kClips.size(); ++i)
        for (size_t j = i + 1; j < pt::SoundSynth::kClips.size(); ++j) {
            const auto a = pt::SoundSynth::Clip(pt::SoundSynth::kClips[i]);
            const auto b = pt::SoundSynth::Clip(pt::SoundSynth::kClips[j]);
            const double lengths =
                static_cast<double>(std::max(a.size(), b.size())) / static_cast<double>(std::min(a.size(), b.size()));
            const double pitches = std::max(PitchHz(a), PitchHz(b)) / std::min(PitchHz(a), PitchHz(b));
            EXPECT_TRUE(lengths > 1.2 || pitches > 1.1)
                << pt::SoundSynth::kClips[i] << " and " << pt::SoundSynth::kClips[j] << " sound alike: lengths x"
                << lengths << ", pitches x" << pitches;
        }
    // The refusal is a low buzz, the click a high tick.
    EXPECT_LT(PitchHz(pt::SoundSynth::Clip("NoMoney")), 400);
    EXPECT_GT(PitchHz(pt::SoundSynth::Clip("Click")), 1000);
}
