#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

TEST(SoundSynth, ClipsSoundDifferent) {
    // Seven distinct effects, not one sound under seven names.
    for (size_t i = 0; i < pt::SoundSynth::kClips.size(); ++i)
        for (size_t j = i + 1; j < pt::SoundSynth::kClips.size(); ++j)
            EXPECT_NE(pt::SoundSynth::Clip(pt::SoundSynth::kClips[i]), pt::SoundSynth::Clip(pt::SoundSynth::kClips[j]));
}
