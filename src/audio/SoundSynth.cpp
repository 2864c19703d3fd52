#include "audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pt {
namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(SoundSynth::kSampleRate);

struct Buffer {
    std::vector<float> s;
    explicit Buffer(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    // Clamped to the buffer at both ends, so a tone running past the end is cut instead of written
    // outside. The result may equal the size, so it serves as a loop bound, not as an index.
    size_t At(float t) const { return std::min(s.size(), static_cast<size_t>(std::max(0.0f, t) * kRate)); }
};

// Twelve semitones double the frequency: Note(-12) is 220 Hz and Note(3) about 523 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A struck tone: a quick attack and an exponential fall, with a few harmonics for colour.
void Bell(Buffer& b, float start, float freq, float length, float volume, float decay, float bright = 0.3f) {
    const size_t from = b.At(start), to = b.At(start + length);
    for (size_t i = from; i < to; ++i) {
        const float t = static_cast<float>(i - from) / kRate;
        // The 4 ms ramp starts the tone from zero, avoiding a click. `decay` is the time to fall
        // to about 37%: with decay 0.18 and length 0.6 some 4% is left when the tone stops.
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / decay);
        const float x = std::sin(kTau * freq * t) + bright * std::sin(kTau * 2 * freq * t) +
                        bright * 0.4f * std::sin(kTau * 3 * freq * t);
        b.s[i] += volume * env * x;
    }
}

// A buzzier voice for the sad and the refused: odd harmonics of a square, gently filtered.
void Buzz(Buffer& b, float start, float freqFrom, float freqTo, float length, float volume, float vibrato = 0) {
    const size_t from = b.At(start), to = b.At(start + length);
    float phase = 0;
    for (size_t i = from; i < to; ++i) {
        const float t = static_cast<float>(i - from) / kRate;
        const float k = t / length;
        float f = freqFrom + (freqTo - freqFrom) * k;
        f *= 1 + vibrato * std::sin(kTau * 6 * t);
        // The phase is summed sample by sample because the frequency moves; computing it as
        // frequency times t would bend the pitch wrongly during a slide.
        phase += kTau * f / kRate;
        // Rises over 10 ms and fades over the last 50 ms. The fade is counted from `length`, so
        // the tone must fit in the buffer to reach it.
        const float env = std::min(1.0f, t / 0.01f) * std::min(1.0f, (length - t) / 0.05f);
        float x = 0;
        // Harmonics 1, 3, 5 and 7 at strengths 1, 1/3, 1/5 and 1/7, the start of a square wave's
        // series.
        for (int h = 1; h <= 7; h += 2) x += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
        b.s[i] += volume * env * x;
    }
}

// The loudest sample always lands at 0.7 of full scale, so volumes in a recipe matter only
// relative to each other. A peak of 1.4 gives a gain of 0.5; a silent buffer gets gain 0, avoiding
// a division by zero.
std::vector<int16_t> Finish(const Buffer& b) {
    float peak = 0;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    const float gain = peak > 0 ? 0.7f / peak : 0;
    std::vector<int16_t> out(b.s.size());
    for (size_t i = 0; i < b.s.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b.s[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace

std::vector<int16_t> SoundSynth::Clip(std::string_view name) {
    if (name == "Click") {
        Buffer b(0.05f);
        Bell(b, 0, 1900, 0.05f, 1.0f, 0.008f, 0.1f);
        Bell(b, 0, 950, 0.05f, 0.4f, 0.012f, 0.0f);
        return Finish(b);
    }
    if (name == "NewShaft") {
        // A rising major arpeggio: a floor opens.
        Buffer b(0.9f);
        const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i) Bell(b, 0.085f * static_cast<float>(i), Note(notes[i]), 0.6f, 0.8f, 0.18f);
        Bell(b, 0.34f, Note(22), 0.5f, 0.25f, 0.15f, 0.1f);
        return Finish(b);
    }
    if (name == "NoMoney") {
        Buffer b(0.36f);
        Buzz(b, 0, Note(-12), Note(-12), 0.14f, 0.6f);
        Buzz(b, 0.17f, Note(-16), Note(-17), 0.18f, 0.6f);
        return Finish(b);
    }
    if (name == "LoseMini") {
        // Three falling steps and a long sliding last one.
        Buffer b(1.35f);
        Buzz(b, 0.0f, Note(-2), Note(-2), 0.25f, 0.5f, 0.004f);
        Buzz(b, 0.28f, Note(-3), Note(-3), 0.25f, 0.5f, 0.004f);
        Buzz(b, 0.56f, Note(-4), Note(-4), 0.25f, 0.5f, 0.004f);
        Buzz(b, 0.84f, Note(-5), Note(-8), 0.5f, 0.5f, 0.012f);
        return Finish(b);
    }
    if (name == "OfflineMoneyClim") {
        // A shower of coins: each a quick two-note ding, scattered over most of a second.
        Buffer b(1.0f);
        uint32_t seed = 2024;
        for (int i = 0; i < 9; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float at = 0.07f * static_cast<float>(i) + static_cast<float>(seed >> 24) / 255.0f * 0.04f;
            const float lift = static_cast<float>((seed >> 16) & 3);
            Bell(b, at, Note(14) * (1 + lift * 0.03f), 0.06f, 0.5f, 0.05f, 0.6f);
            Bell(b, at + 0.05f, Note(19) * (1 + lift * 0.03f), 0.25f, 0.5f, 0.08f, 0.6f);
        }
        return Finish(b);
    }
    if (name == "Update") {
        // An upward sweep that lands on a sparkle.
        Buffer b(0.5f);
        float phase = 0;
        const size_t to = b.At(0.22f);
        for (size_t i = 0; i < to; ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += kTau * (380 + 900 * t / 0.22f) / kRate;
            b.s[i] += 0.5f * std::sin(phase) * std::min(1.0f, t / 0.01f);
        }
        Bell(b, 0.2f, Note(19), 0.3f, 0.7f, 0.08f, 0.4f);
        Bell(b, 0.26f, Note(26), 0.24f, 0.4f, 0.06f, 0.2f);
        return Finish(b);
    }
    if (name == "Correct") {
        Buffer b(0.32f);
        Bell(b, 0, Note(19), 0.2f, 0.7f, 0.06f, 0.3f);       // E6
        Bell(b, 0.08f, Note(26), 0.24f, 0.7f, 0.08f, 0.3f);  // B6
        return Finish(b);
    }
    if (name == "Wrong") {
        // Two quick low buzzes: that topping does not belong.
        Buffer b(0.3f);
        Buzz(b, 0, Note(-17), Note(-19), 0.11f, 0.6f);
        Buzz(b, 0.14f, Note(-17), Note(-20), 0.13f, 0.6f);
        return Finish(b);
    }
    if (name == "CookTap") {
        // A soft wooden knock and a little lift: the cook heard you.
        Buffer b(0.18f);
        Bell(b, 0, Note(3), 0.08f, 0.8f, 0.02f, 0.05f);
        Bell(b, 0.06f, Note(10), 0.12f, 0.6f, 0.03f, 0.1f);
        return Finish(b);
    }
    if (name == "Reward") {
        // A fanfare of three rising chords.
        Buffer b(0.8f);
        const int chords[3][3] = {{3, 7, 10}, {5, 8, 12}, {7, 11, 15}};
        for (int c = 0; c < 3; ++c)
            for (int n : chords[c]) Bell(b, 0.13f * static_cast<float>(c), Note(n + 12), 0.5f, 0.5f, 0.14f, 0.3f);
        return Finish(b);
    }
    if (name == "FreeGold") {
        // A handful of coins dropped into a pile, brighter than the offline shower.
        Buffer b(0.62f);
        const float at[] = {0, 0.05f, 0.11f, 0.16f, 0.24f};
        for (int i = 0; i < 5; ++i) Bell(b, at[i], Note(21 + 2 * (i % 3)), 0.35f, 0.6f, 0.07f, 0.7f);
        return Finish(b);
    }
    if (name == kMusic) {
        // Four bars of a light walking tune over a bass at 120 beats a minute (8 s). Every note
        // dies away inside the loop, so its end joins its start without a click.
        constexpr float kBeat = 0.5f;
        Buffer b(16 * kBeat);
        const int bass[4] = {-21, -16, -19, -14};  // C3 F3 D3 G3, a bar each
        const int tune[16] = {3, 7, 10, 7, 8, 12, 15, 12, 5, 8, 12, 8, 7, 11, 14, 10};
        for (int bar = 0; bar < 4; ++bar)
            for (int beat = 0; beat < 4; beat += 2)
                Bell(b, kBeat * static_cast<float>(4 * bar + beat), Note(bass[bar]), 0.9f, 0.35f, 0.25f, 0.2f);
        for (int i = 0; i < 16; ++i) Bell(b, kBeat * static_cast<float>(i), Note(tune[i]), 0.45f, 0.25f, 0.12f, 0.25f);
        std::vector<int16_t> out = Finish(b);
        // Quieter than the effects, which it plays under.
        for (int16_t& v : out) v = static_cast<int16_t>(v / 3);
        return out;
    }
    return {};
}

}  // namespace pt
