/*
 * Tests the oscillator stages of a voice: the per-segment settings that turn stepped controls into
 * waveform choices and levels, the pitch increments for range, bend and glide, the noise
 * generator, and the saw, pulse, sub and mix functions. Fixtures set parameters with set, start a
 * note with play and run whole samples with render. The Waveforms fixture instead places the
 * oscillator phases by hand and calls the stage functions directly, one cycle at a time. Each
 * stage function takes the settings from setUpSegment and tables built from the voice.
 */
#include "VoiceFixture.h"

#include "engine/Dco.h"

#include <cmath>
#include <cstdint>

namespace
{
// Zeroes parameters 1, 2, 4 and 5 so that increments depend only on frequency, range and bend.
// Tests that need a range set parameter 0 themselves.
struct DcoTest : VoiceFixture
{
    DcoTest()
    {
        // No pitch modulation: no bend range, no LFO, no envelope depth.
        set (1, 0.0f);
        set (2, 0.0f);
        set (4, 0.0f);
        set (5, 0.0f);
        play (440.0);
    }
};

// One step of the generator the noise seed is expected to follow: a 32-bit linear congruential
// step that wraps modulo 2^32.
uint32_t lcg (uint32_t seed)
{
    return seed * 1103515245u + 12345u;
}
} // namespace

// A new voice starts from a fixed seed, so its first three noise values are pinned.
TEST (DcoNoise, firstValuesOfANewVoice)
{
    JunoVoice voice (nullptr);
    EXPECT_NEAR (dco::noise (voice.noiseSeed), 0.21233630f, 1e-8);
    EXPECT_NEAR (dco::noise (voice.noiseSeed), -0.89457548f, 1e-8);
    EXPECT_NEAR (dco::noise (voice.noiseSeed), -0.92198557f, 1e-8);
}

// Even with noise level 0, 100 samples must still take the seed through exactly 100 steps. This
// keeps the noise sequence independent of the level.
TEST_F (DcoTest, noiseAdvancesEverySampleWhateverItsLevel)
{
    set (10, 0.0f);
    uint32_t expected = voice.noiseSeed;
    for (int i = 0; i < 100; ++i)
        expected = lcg (expected);
    render (100);
    EXPECT_EQ (voice.noiseSeed, expected);
}

// The sub waveform is nonzero here while every level is 0. Each sample advances the oscillators,
// draws nonzero noise and must still mix to exactly 0.0.
TEST_F (DcoTest, everyLevelAtZeroMixesToExactlyZero)
{
    set (6, 0.0f); // pulse 0
    set (7, 0.0f); // saw 0
    set (8, 0.8f); // sub waveform 4, but level 0
    set (9, 0.0f);
    set (10, 0.0f);
    const VoiceSettings s = setUpSegment (voice);
    const dco::Tables tables { voice, junosaw1Map() };
    dco::PitchMemo memo;
    for (int i = 0; i < 64; ++i)
    {
        dco::advanceOscillators (voice, memo);
        const float noise = dco::noise (voice.noiseSeed);
        ASSERT_NE (noise, 0.0f);
        const float x =
            dco::mix (s, dco::saw (voice, s, tables, 0.0), dco::pulse (s, tables, 0.0), dco::sub (s, tables), noise);
        EXPECT_EQ (x, 0.0f);
    }
}

// Expects saw × 1.5, pulse × 1, sub × 1.5 × subLevel and noise × 2 × noiseLevel, summed in double
// and scaled by 0.1f. Here 0.75 + 0.25 − 0.5 + 0.5 ≈ 1.0, so the result is about 0.1.
TEST (DcoMix, weightsAndSinglePrecisionGain)
{
    VoiceSettings s;
    s.subLevel = 2.0 / 3.0;
    s.noiseLevel = 1.0f / 3.0f;
    const double expected =
        (1.5 * 0.5 + 0.25 + 1.5 * -0.5 * (2.0 / 3.0) + 2.0 * 0.75 * (double) (1.0f / 3.0f)) * 0.10000000149011612;
    EXPECT_EQ (dco::mix (s, 0.5f, 0.25f, -0.5f, 0.75f), (float) expected);
}

// The cases fit value × steps rounded down: thirds for pulse, sub level and noise, fifths for saw
// and sub waveform. So 0.6 gives 1 of 3 and 3 of 5, and 0.2 gives 0 and 1. Sub level is a double,
// noise level a float.
TEST (DcoSettings, levelsAndWaveformsFromSteppedValues)
{
    struct Case
    {
        float value;
        int threeSteps, fiveSteps;
    };
    const Case cases[] = {
        { 0.0f, 0, 0 }, { 0.2f, 0, 1 }, { 1.0f / 3.0f, 1, 1 }, { 0.6f, 1, 3 }, { 2.0f / 3.0f, 2, 3 }, { 1.0f, 3, 5 },
    };
    for (const auto& c : cases)
    {
        JunoVoice v (nullptr);
        v.params[6] = c.value;
        v.params[7] = c.value;
        v.params[8] = c.value;
        v.params[9] = c.value;
        v.params[10] = c.value;
        const VoiceSettings s = setUpSegment (v);
        EXPECT_EQ (s.pulseWave, c.threeSteps) << c.value;
        EXPECT_EQ (s.sawWave, c.fiveSteps) << c.value;
        EXPECT_EQ (s.subWave, c.fiveSteps) << c.value;
        EXPECT_DOUBLE_EQ (s.subLevel, c.threeSteps / 3.0) << c.value;
        EXPECT_EQ (s.noiseLevel, (float) c.threeSteps / 3.0f) << c.value;
    }
}

// Parameter 0 from 0 up to 1 picks 4', 8', 16' and 32', halving the increment at each step. In
// every case the second increment is twice the first.
TEST_F (DcoTest, rangeSetsTheOctave)
{
    struct Case
    {
        float value;
        int octave; // 4', 8', 16', 32'
    };
    for (const Case c : { Case { 0.0f, 1 }, Case { 1.0f / 3.0f, 0 }, Case { 2.0f / 3.0f, -1 }, Case { 1.0f, -2 } })
    {
        set (0, c.value);
        render (1);
        EXPECT_DOUBLE_EQ (voice.phaseInc, std::ldexp (440.0, c.octave) / 44100.0) << c.value;
        EXPECT_DOUBLE_EQ (voice.phaseInc2, std::ldexp (880.0, c.octave) / 44100.0) << c.value;
    }
}

// The bend spans (2 × bendAmount − 1) × range, so a full bend up adds an octave at 12 semitones
// and zero takes one off. The wheel centre 8192 / 16383 is just above 0.5, leaving about 6.1e-5
// octaves of bend.
TEST_F (DcoTest, benderRangeAtFullAndCentre)
{
    set (0, 1.0f / 3.0f);
    set (5, 1.0f); // 12 semitones
    const double centre = (float) (8192.0f / 16383.0f);
    struct Case
    {
        double bend;
        double octaves;
    };
    for (const Case c : { Case { 1.0, 1.0 }, Case { 0.0, -1.0 }, Case { centre, 2.0 * centre - 1.0 } })
    {
        voice.bendAmount = c.bend;
        render (1);
        EXPECT_NEAR (voice.phaseInc, std::exp2 (c.octaves) * 440.0 / 44100.0, 1e-15) << c.bend;
    }
    EXPECT_NEAR (2.0 * centre - 1.0, 6.1e-5, 1e-6);
}

TEST_F (DcoTest, benderRangeBendsByTheChoiceShown)
{
    // A full bend spans the whole semitones the control shows, whatever lies
    // between two choices; beyond the ends it keeps to 0 or 12.
    set (0, 1.0f / 3.0f);
    // The cases fit value × 12 rounded down: 0.58 gives 6.96 and so 6, 126/127 gives 11.9 and so
    // 11. NaN counts as 0.
    voice.bendAmount = 1.0;
    struct Case
    {
        float value;
        int semitones;
    };
    const Case cases[] = {
        { 0.0f, 0 },           { 1.0f / 12.0f, 1 }, { 0.99f, 11 }, { 126.0f / 127.0f, 11 },
        { 0.5f, 6 },           { 0.58f, 6 },        { 1.0f, 12 },  { 128.0f / 127.0f, 12 },
        { 7.0f, 12 },          { 1e30f, 12 },       { -0.01f, 0 }, { -1e30f, 0 },
        { std::nanf (""), 0 },
    };
    for (const Case c : cases)
    {
        set (5, c.value);
        render (1);
        EXPECT_NEAR (voice.phaseInc, std::exp2 (c.semitones / 12.0) * 440.0 / 44100.0, 1e-15) << c.value;
    }
}

// 30000 Hz at 8' is 0.68 cycles per sample, so oscillator 0 caps at 0.5. Oscillator 1, at twice
// the speed, also caps at 0.5, while 4 and 5 take 0.25 and 0.125. Each period is 1 / inc.
TEST_F (DcoTest, incrementsStopAtHalfASample)
{
    set (0, 1.0f / 3.0f);
    play (30000.0);
    render (1);
    EXPECT_EQ (voice.phaseInc, 0.5);
    const double incs[] = { 0.5, 0.5, 0.25, 0.125 };
    const int oscillators[] = { 0, 1, 4, 5 };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (voice.oscPhases[oscillators[k]].inc, incs[k]) << k;
        EXPECT_EQ (voice.oscPhases[oscillators[k]].period, 1.0 / incs[k]) << k;
    }
}

// At 441 Hz the increment is 0.01, so after 100 samples oscillators 0 and 1 are back at 0 while 4
// and 5 sit at 0.5 and 0.25.
TEST_F (DcoTest, oscillatorsRunAtOneTwoHalfAndQuarterSpeed)
{
    set (0, 1.0f / 3.0f);
    play (441.0);
    for (auto& osc : voice.oscPhases)
        osc.phase = 0.0;
    render (100); // A runs exactly one cycle in 100 samples
    EXPECT_NEAR (voice.oscPhases[0].phase, 0.0, 1e-12);
    EXPECT_NEAR (voice.oscPhases[1].phase, 0.0, 1e-12);
    EXPECT_NEAR (voice.oscPhases[4].phase, 0.5, 1e-12);
    EXPECT_NEAR (voice.oscPhases[5].phase, 0.25, 1e-12);
    for (int k : { 0, 1, 4, 5 })
        EXPECT_NEAR (voice.oscPhases[k].period, 1.0 / voice.oscPhases[k].inc, 1e-9) << k;
}

// Each sample moves a share 10 / (portaTime × 0.0227 × 44100 + 10) of the remaining way, linearly
// in both Hz and note. portaTime 10 gives 10 / 10020.7 ≈ 1.0e-3, and portaTime 0 jumps straight to
// the target.
TEST_F (DcoTest, glideCoversItsShareOfTheDistancePerSample)
{
    set (0, 1.0f / 3.0f);
    struct Case
    {
        double portaTime; // steps 0..127
        double share;     // of the distance after one sample
    };
    for (const Case c : { Case { 0.0, 1.0 }, Case { 127.0, 10.0 / (127.0 * 0.0227 * 44100.0 + 10.0) },
                          Case { 10.0, 10.0 / (10.0 * 0.0227 * 44100.0 + 10.0) } })
    {
        play (220.0, 57.0);
        voice.targetFreq = 440.0;
        voice.targetNote = 69.0;
        voice.glide = true;
        voice.portaTime = c.portaTime;
        render (1);
        EXPECT_NEAR (voice.freq, 220.0 + 220.0 * c.share, 1e-9) << c.portaTime;
        EXPECT_NEAR (voice.currentNote, 57.0 + 12.0 * c.share, 1e-9) << c.portaTime;
    }
}

// Without glide set, a changed target is never approached: freq stays at 440 after 10 samples.
TEST_F (DcoTest, noGlideLeavesThePitchAlone)
{
    voice.targetFreq = 880.0;
    render (10);
    EXPECT_EQ (voice.freq, 440.0);
}

// The third argument is the LFO value. With parameter 12 at 0 and the LFO at 1, the width is
// parameter 11. At 0.5 it runs width × (lfo + 1) / 2, from 0 at −1 up to the full 0.6 at +1.
TEST_F (DcoTest, pulseWidthFollowsThePwmLfo)
{
    set (11, 0.6f);
    set (12, 0.0f);
    VoiceSettings s = setUpSegment (voice);
    EXPECT_DOUBLE_EQ (dco::pulseWidth (voice, s, 1.0), (double) 0.6f);

    set (12, 0.5f);
    s = setUpSegment (voice);
    const double width = 0.6f;
    EXPECT_DOUBLE_EQ (dco::pulseWidth (voice, s, 1.0), width);
    EXPECT_DOUBLE_EQ (dco::pulseWidth (voice, s, 0.0), 0.5 * width);
    EXPECT_DOUBLE_EQ (dco::pulseWidth (voice, s, -1.0), 0.0);
}

// Parameter 3 picks the type in steps 0 to 3: positive, inverted, and the same two scaled by
// velocity. Values 2 and −1 lie outside the steps and give 0. The level is the float 0.8 widened
// to double, so the expectations carry its rounding.
TEST_F (DcoTest, envelopeAmountByType)
{
    set (2, 0.5f); // depth 0.25
    voice.envLevel = 0.8f;
    voice.velocity = 0.5;
    const VoiceSettings s = setUpSegment (voice);
    const double level = 0.8f;
    struct Case
    {
        float type;
        double amount;
    };
    for (const Case c :
         { Case { 0.0f, level * 0.25 }, Case { 1.0f / 3.0f, -level * 0.25 }, Case { 2.0f / 3.0f, level * 0.25 * 0.5 },
           Case { 1.0f, -level * 0.25 * 0.5 }, Case { 2.0f, 0.0 }, Case { -1.0f, 0.0 } })
    {
        set (3, c.type);
        EXPECT_DOUBLE_EQ (dco::envelopeAmount (voice, s), c.amount) << c.type;
    }
}

namespace
{
// One cycle of a waveform at 100 Hz (441 samples at 44.1 kHz), read through
// the stage functions at evenly spaced phases.
struct Waveforms : DcoTest
{
    // 441 samples make one cycle at 100 Hz and 44.1 kHz.
    static constexpr int cycle = 441;

    // Sets increments by hand: oscillator 0 at 100 Hz, 1 at twice that, and 4 and 5 at half and a
    // quarter. Oscillators 2 and 3 are left as they are.
    Waveforms()
    {
        set (0, 1.0f / 3.0f);
        set (9, 1.0f); // sub level 1
        voice.phaseInc = 100.0 / 44100.0;
        voice.phaseInc2 = 2.0 * voice.phaseInc;
        const double incs[] = { 1.0, 2.0, 0.0, 0.0, 0.5, 0.25 };
        for (int k : { 0, 1, 4, 5 })
        {
            voice.oscPhases[k].inc = voice.phaseInc * incs[k];
            voice.oscPhases[k].period = 1.0 / voice.oscPhases[k].inc;
        }
    }

    // Samples of one cycle of oscillator A of the chosen stage.
    template <typename Stage> std::vector<float> cycleOf (Stage stage)
    {
        const VoiceSettings s = setUpSegment (voice);
        const dco::Tables tables { voice, junosaw1Map() };
        std::vector<float> out;
        for (int i = 0; i < cycle; ++i)
        {
            // Derives every phase from oscillator 0's phase a so they stay locked together.
            // Oscillator 1's doubled phase is wrapped back into [0, 1).
            const double a = (double) i / cycle;
            voice.oscPhases[0].phase = a;
            voice.oscPhases[1].phase = 2.0 * a - std::floor (2.0 * a);
            voice.oscPhases[4].phase = 0.5 * a;
            voice.oscPhases[5].phase = 0.25 * a;
            out.push_back (stage (s, tables));
        }
        return out;
    }

    // Largest absolute sample; 0 for an all-zero cycle.
    static float peak (const std::vector<float>& x)
    {
        float p = 0.0f;
        for (float v : x)
            p = std::max (p, std::fabs (v));
        return p;
    }
};
} // namespace

// Each case starts from pulse 0, saw 0 and sub at 7.0, outside the choices, so only the tested
// stage can sound. Saw 1–5, pulse 1–3 and sub 0–5 must peak above 0.3. A sixth saw, a fourth
// pulse, negative, huge and NaN values must give a peak of exactly 0.
TEST_F (Waveforms, everyChoiceSoundsAndOutOfRangeChoicesAreSilent)
{
    struct Case
    {
        int parameter;
        float value;
        bool sounds;
    };
    const Case cases[] = {
        { 7, 0.2f, true },        { 7, 0.4f, true },        { 7, 0.6f, true },   { 7, 0.8f, true },
        { 7, 1.0f, true },        { 7, 1.2f, false },       { 7, -0.5f, false }, { 7, NAN, false },
        { 6, 1.0f / 3.0f, true }, { 6, 2.0f / 3.0f, true }, { 6, 1.0f, true },   { 6, 4.0f / 3.0f, false },
        { 6, 1e30f, false },      { 8, 0.0f, true },        { 8, 0.2f, true },   { 8, 0.4f, true },
        { 8, 0.6f, true },        { 8, 0.8f, true },        { 8, 1.0f, true },   { 8, 1.2f, false },
        { 8, -1e30f, false },
    };
    for (const auto& c : cases)
    {
        set (6, 0.0f);
        set (7, 0.0f);
        set (8, 7.0f); // out of range unless the case sets it
        set (c.parameter, c.value);
        set (11, 0.3f);
        const auto x = cycleOf ([this] (const VoiceSettings& s, const dco::Tables& t)
                                { return dco::saw (voice, s, t, 0.3) + dco::pulse (s, t, 0.3) + dco::sub (s, t); });
        if (c.sounds)
            EXPECT_GT (peak (x), 0.3f) << c.parameter << " = " << c.value;
        else
            EXPECT_EQ (peak (x), 0.0f) << c.parameter << " = " << c.value;
    }
}

// Sub waveform 4 at sub level 0 must vanish entirely, not just go quiet.
TEST_F (Waveforms, subLevelZeroSilencesTheSub)
{
    set (8, 0.8f);
    set (9, 0.0f);
    const auto x = cycleOf ([] (const VoiceSettings& s, const dco::Tables& t) { return dco::sub (s, t); });
    EXPECT_EQ (peak (x), 0.0f);
}

// At pw 0 the pulse is high for half the cycle. At pw 1 it is high for 0.99 of it, about 437 of
// 441 samples, so some low part remains. The tolerance allows 3 samples of edge placement.
TEST_F (Waveforms, pwmPulseIsHighForHalfACyclePlusTheWidth)
{
    set (6, 1.0f); // pulse 3
    for (double pw : { 0.0, 0.5, 1.0 })
    {
        const auto x = cycleOf ([pw] (const VoiceSettings& s, const dco::Tables& t) { return dco::pulse (s, t, pw); });
        // Levels 1.5 (0.5 - s) and 1.5 (-0.5 - s) with s = 0.49 pw: the middle is -1.5 s.
        const float middle = (float) (-1.5 * 0.49 * pw);
        int high = 0;
        for (float v : x)
            high += v > middle;
        EXPECT_NEAR ((double) high / cycle, 0.5 + 0.49 * pw, 3.0 / cycle) << pw;
    }
}

// Saw 2 leaves the DC blocker's state at 0, while saw 3 feeds it. Only the 200th cycle is summed
// (k == 199), so its mean below 0.01 shows the blocker has settled.
TEST_F (Waveforms, pwmSawBlocksItsOwnDcOnlyWhilePlaying)
{
    set (7, 0.4f); // saw 2
    cycleOf ([this] (const VoiceSettings& s, const dco::Tables& t) { return dco::saw (voice, s, t, 0.5); });
    EXPECT_EQ (voice.smoothers[JunoVoice::sawDcBlocker].state, 0.0);

    set (7, 0.6f); // saw 3
    double sum = 0.0;
    for (int k = 0; k < 200; ++k)
        for (float v :
             cycleOf ([this] (const VoiceSettings&s, const dco::Tables&t) { return dco::saw (voice, s, t, 0.5); }))
            sum = k == 199 ? sum + v : 0.0;
    EXPECT_NE (voice.smoothers[JunoVoice::sawDcBlocker].state, 0.0);
    EXPECT_LT (std::fabs (sum / cycle), 0.01);
}
