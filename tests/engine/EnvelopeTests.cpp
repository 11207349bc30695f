/*
 * Unit tests for the voice envelope, the envelope rate settings, the LFO and the VCA, driven
 * through VoiceFixture. They use set, play, render and setUpSegment on one voice. setUpSegment
 * turns the voice's parameters into a VoiceSettings of per-segment rates and coefficients. Most
 * tests then step the voice one sample at a time and check envStage, envLevel and the VCA smoother
 * state. Pure helpers such as envelope::triangle, vca::envelopeAmplitude, vca::apply and
 * vca::output are also called directly on hand-set voice state.
 */
#include "VoiceFixture.h"

#include "engine/Envelope.h"
#include "engine/Vca.h"
#include "tables/NoteTables.h"

#include <cmath>

namespace
{
// Envelope times as ENV T values: 0 is time setting 1, the shortest.
struct EnvelopeTest : VoiceFixture
{
    // Sets parameters 28, 30, 32, 34 and 35 to zero, which makes the envelope times setting 1. The
    // other tests rely on this, for example the 43-sample attack and the roughly 43-sample LFO
    // fade-in.
    EnvelopeTest()
    {
        for (int p : { 28, 30, 32, 34, 35 })
            set (p, 0.0f);
        set (29, 0.8f); // L1: attack peak 1.0
        set (31, 0.5f);
        set (33, 0.4f);
        play (440.0);
    }

    // Renders one sample at a time until the envelope leaves the stage.
    int samplesInStage (int stage)
    {
        int n = 0;
        // The 1,000,000-sample cap keeps a stage that never ends from hanging the test; the count
        // then comes back as 1,000,000 and fails the expectation.
        while (voice.envStage == stage && n < 1000000)
        {
            render (1);
            ++n;
        }
        return n;
    }
};

// The envelope step per sample for time setting 1. 0.00094104 × 44100 is about 41.5, so the step
// is 1 / 42.5, about 0.0235.
constexpr double shortestRate = 1.0 / (0.00094104 * 44100.0 + 1.0); // time setting 1
} // namespace

TEST_F (EnvelopeTest, shortestAttackRisesByOneIn42AndAHalfPerSample)
{
    const VoiceSettings s = setUpSegment (voice);
    // The attack step is the shortest-time rate, 1 / 42.5.
    EXPECT_NEAR (s.attackRate, 1.0 / 42.5, 1e-7);

    // The first rendered sample spends the start stage and leaves the level at 0.
    render (1);
    EXPECT_EQ (voice.envStage, envelope::attack);
    EXPECT_EQ (voice.envLevel, 0.0f);
    // The expected level is rebuilt with the same float rounding as the voice, so the level can be
    // compared exactly. After 42 steps it is 42 / 42.5 ≈ 0.988, still below the peak.
    float expected = 0.0f;
    for (int i = 1; i <= 42; ++i)
    {
        render (1);
        expected = (float) (expected + s.attackRate);
        ASSERT_EQ (voice.envLevel, expected) << i;
        ASSERT_EQ (voice.envStage, envelope::attack) << i;
    }
    // The 43rd step would give about 1.012, so the level is clamped to the peak, 1.25 × L1 = 1.0,
    // and the stage moves to pass.
    render (1); // passes 1.25 x L1 = 1.0
    EXPECT_EQ (voice.envLevel, (float) (1.25 * 0.8f));
    EXPECT_EQ (voice.envStage, envelope::pass);
}

TEST_F (EnvelopeTest, stagesWalkFromStartToSustain)
{
    EXPECT_EQ (samplesInStage (envelope::start), 1);
    EXPECT_EQ (samplesInStage (envelope::attack), 43);
    EXPECT_EQ (samplesInStage (envelope::pass), 1);
    EXPECT_EQ (voice.envStage, envelope::decay);
    // T2 falls from 1.0 to L2 = 0.5 at the T2fall rate (setting 23).
    const int decay = samplesInStage (envelope::decay);
    // The decay time is read from T2fall setting 23 of the table. A one-sample tolerance absorbs
    // rounding in the step count.
    const double fall = 1.0 / (junoenvtime[23] * 44100.0 + 1.0);
    EXPECT_NEAR (decay, std::ceil (0.5 / fall), 1.0);
    EXPECT_EQ (voice.envLevel, 0.5f);
    EXPECT_EQ (voice.envStage, envelope::sustain);
}

TEST_F (EnvelopeTest, attackToZeroLevelOvershootsOnce)
{
    // With L1 at zero the attack target is 0. One sample is spent in start and one in attack, and
    // the attack ends on its first step.
    set (29, 0.0f);
    render (2);
    EXPECT_EQ (voice.envLevel, 0.0f);
    EXPECT_EQ (voice.envStage, envelope::pass);
}

TEST_F (EnvelopeTest, levelBetweenL1AndItsOvershootIsReachedInOneSample)
{
    // With L1 = 0.6 the attack peak is 0.75. L2 = 0.7 lies between L1 and the peak, and the test
    // expects decay to land on it in one sample.
    set (29, 0.6f); // attack peak 0.75
    set (31, 0.7f);
    while (voice.envStage != envelope::decay)
        render (1);
    EXPECT_EQ (voice.envLevel, (float) (1.25 * 0.6f));
    render (1);
    EXPECT_EQ (voice.envLevel, 0.7f);
    EXPECT_EQ (voice.envStage, envelope::sustain);
}

TEST_F (EnvelopeTest, sustainSettlesWhereTheStepEqualsTheOffset)
{
    // 5000 samples is enough for the shortest attack and decay times to reach sustain. The next
    // 100 samples check that the level no longer moves.
    render (5000);
    ASSERT_EQ (voice.envStage, envelope::sustain);
    const float level = voice.envLevel;
    render (100);
    EXPECT_EQ (voice.envLevel, level);
    // (L3 - level) x R3 = 1e-7 with R3 = 1 / 42.5: 4.25e-6 below L3, give or
    // take the float rounding of a step (1.5 ulp of the level, times 42.5).
    EXPECT_NEAR (level, 0.4f - 4.25e-6, 1.5 * 2.98e-8 * 42.5);
}

TEST_F (EnvelopeTest, releaseFallsToZeroAndStaysThere)
{
    render (500);
    voice.Release (0);
    for (int i = 0; i < 3000; ++i)
    {
        render (1);
        // Checked on every sample, so an undershoot below zero during release would fail at once.
        ASSERT_GE (voice.envLevel, 0.0f);
    }
    EXPECT_EQ (voice.envLevel, 0.0f);
    EXPECT_EQ (voice.envStage, envelope::release);
}

TEST (EnvelopeRates, timeSettingsAreClampedToTheTable)
{
    struct Case
    {
        float value;
        int setting;
    };
    // The cases cover both ends of the range, values beyond it, infinities and NaN. Each case pins
    // the table index the setting must map to, and NaN must map to setting 1.
    const Case cases[] = { { 0.0f, 1 },    { 1.0f, 127 }, { 0.5f, 63 }, { -1.0f, 1 },     { 5.0f, 127 },
                           { 1e30f, 127 }, { -1e30f, 1 }, { NAN, 1 },   { INFINITY, 127 } };
    for (const auto& c : cases)
    {
        JunoVoice v (nullptr);
        v.params[30] = c.value; // T2
        const VoiceSettings s = setUpSegment (v);
        // The expected rate is rounded through float because VoiceSettings holds the rate at float
        // precision.
        EXPECT_DOUBLE_EQ (s.decayRate, (double) (float) (1.0 / (junoenvtime[c.setting] * 44100.0 + 1.0))) << c.value;
    }
}

TEST (EnvelopeRates, keyFollowSpeedsUpHigherNotes)
{
    JunoVoice v (nullptr);
    v.params[35] = 1.0f;
    v.currentNote = 60.0;
    const double middle = setUpSegment (v).releaseRate;
    v.currentNote = 72.0;
    // With key follow at full, the release rate scales by 2^(1.5 × semitones / 14). For +12
    // semitones that is 2^1.2857 ≈ 2.44, and for −12 it is the reciprocal.
    EXPECT_NEAR (setUpSegment (v).releaseRate / middle, std::exp2 (1.5 * 12.0 / 14.0), 1e-12);
    v.currentNote = 48.0;
    EXPECT_NEAR (setUpSegment (v).releaseRate / middle, std::exp2 (-1.5 * 12.0 / 14.0), 1e-12);
}

TEST (Lfo, ratesAtBothEnds)
{
    struct Case
    {
        double sampleRate;
        float lfoRate, pwmRate;
        double lfoHz, pwmHz;
    };
    // The rates are given in Hz. lfoInc × sampleRate must give the same Hz at 44.1 kHz and 96 kHz,
    // so the phase step scales inversely with the sample rate.
    const Case cases[] = {
        { 44100.0, 0.0f, 0.0f, 0.016747613465081225, 0.0524 },
        { 44100.0, 1.0f, 1.0f, 60.329, 19.41 },
        { 96000.0, 1.0f, 1.0f, 60.329, 19.41 },
    };
    for (const auto& c : cases)
    {
        JunoVoice v (nullptr);
        v.sampleRate = c.sampleRate;
        v.params[26] = c.lfoRate;
        v.params[12] = c.pwmRate;
        setUpSegment (v);
        EXPECT_NEAR (v.lfoInc * c.sampleRate, c.lfoHz, 1e-3) << c.lfoRate;
        EXPECT_NEAR (v.pwmInc * c.sampleRate, c.pwmHz, 1e-3) << c.pwmRate;
    }
}

TEST (Lfo, triangleShape)
{
    struct Case
    {
        double phase, value;
    };
    // The triangle starts at 0 at phase 0, peaks at +1 at 0.25, crosses 0 at 0.5 and bottoms out
    // at −1 at 0.75.
    for (const Case c : { Case { 0.0, 0.0 }, Case { 0.125, 0.5 }, Case { 0.25, 1.0 }, Case { 0.5, 0.0 },
                          Case { 0.75, -1.0 }, Case { 0.875, -0.5 } })
        EXPECT_DOUBLE_EQ (envelope::triangle (c.phase), c.value) << c.phase;
}

TEST_F (EnvelopeTest, lfoDelayAtZeroStillFadesInOverAbout43Samples)
{
    // An LFO delay of zero still ramps in at the shortest rate. After 42 samples the ramp is 42 /
    // 42.5 ≈ 0.988, and the 43rd sample clamps it to exactly 1.
    set (27, 0.0f);
    render (42);
    EXPECT_NEAR (voice.lfoDelayRamp, 42.0 * shortestRate, 1e-6);
    EXPECT_LT (voice.lfoDelayRamp, 1.0);
    render (1);
    EXPECT_EQ (voice.lfoDelayRamp, 1.0);
}

TEST_F (EnvelopeTest, lfoValueIsTakenBeforeThePhaseAdvances)
{
    set (0, 1.0f / 3.0f);
    set (1, 1.0f); // DCO LFO: lfo x 3 / 12 octaves
    set (5, 0.0f);
    set (26, 1.0f);
    // At phase 0.25 the triangle is at +1. If the phase advanced before the value was read, the
    // pitch offset would come out below a quarter octave.
    voice.lfoPhase = 0.25;
    voice.lfoDelayRamp = 1.0;
    render (1);
    // A triangle value of 1 × 3 / 12 gives 0.25 octave, so the increment is 2^0.25 × 440 / 44100.
    EXPECT_NEAR (voice.phaseInc, std::exp2 (0.25) * 440.0 / 44100.0, 1e-15);
    EXPECT_NEAR (voice.lfoPhase, 0.25 + voice.lfoInc, 1e-15);
}

namespace
{
struct VcaTest : EnvelopeTest
{
    VcaTest()
    {
        // Envelope type 1/3 selects the gate shape, where the amplitude follows the key gate
        // rather than the envelope. The tremolo depth and Master Volume (43) are set to full.
        set (22, 1.0f / 3.0f); // Gate
        set (23, 1.0f);        // tremolo depth
        set (43, 1.0f);
    }
};
} // namespace

TEST_F (VcaTest, gateReleaseGoesInactiveAbout920SamplesLater)
{
    render (3000);
    ASSERT_NEAR (voice.smoothers[JunoVoice::vcaSmoother].state, 1.0, 1e-4);
    voice.Release (0);
    int n = 0;
    while (voice.active && n < 5000)
    {
        render (1);
        ++n;
    }
    // Counts the samples from release at full smoothed amplitude until the voice deactivates. The
    // ±5 tolerance allows for rounding in the smoother's decay.
    EXPECT_NEAR (n, 917, 5);
}

TEST_F (VcaTest, silentVoiceStillGoesInactive)
{
    // Master Volume at zero makes every output sample zero. The voice must still go inactive, so
    // deactivation depends on its own amplitude and not on the output level.
    set (43, 0.0f);
    render (3000);
    voice.Release (0);
    render (1500);
    for (float x : left)
        ASSERT_EQ (x, 0.0f);
    EXPECT_FALSE (voice.active);
}

TEST_F (VcaTest, heldKeyStaysActive)
{
    render (3000);
    EXPECT_TRUE (voice.active);
    // A voice whose gate is still up stays active even when its smoothed amplitude has dropped to
    // zero.
    voice.gateLevel = 1.0;
    voice.envStage = envelope::sustain;
    voice.smoothers[JunoVoice::vcaSmoother].state = 0.0;
    render (1);
    EXPECT_TRUE (voice.active);
}

TEST_F (VcaTest, amplitudeByEnvelopeType)
{
    voice.envLevel = 0.6f;
    voice.gateLevel = 1.0;
    voice.velocity = 0.5;
    const double env = 0.6f;
    struct Case
    {
        float type;
        double amplitude;
    };
    // The cases pin each type: 0 gives the envelope; 1/3 gives the gate, 1.0; 2/3 gives envelope ×
    // velocity; 1 gives velocity × gate. Out-of-range types give 0, and NaN behaves like type 0.
    for (const Case c : { Case { 0.0f, env }, Case { 1.0f / 3.0f, 1.0 }, Case { 2.0f / 3.0f, env * 0.5 },
                          Case { 1.0f, 0.5 }, Case { 1.5f, 0.0 }, Case { -0.5f, 0.0 }, Case { NAN, env } })
    {
        set (22, c.type);
        EXPECT_DOUBLE_EQ (vca::envelopeAmplitude (voice), c.amplitude) << c.type;
    }
}

TEST_F (VcaTest, tremoloNeedsTheModWheel)
{
    const VoiceSettings s = setUpSegment (voice);
    voice.modWheelAmount = 0.0;
    double states[3];
    int k = 0;
    for (double lfo : { -1.0, 0.3, 1.0 })
    {
        // Smoother {state, offset}: apply moves the state 1% (amplitudeCoeff) toward the target
        // plus the 1e-5 offset.
        voice.smoothers[JunoVoice::vcaSmoother] = Smoother { 0.5, 1e-5 };
        vca::apply (voice, s, 1.0f, lfo);
        states[k++] = voice.smoothers[JunoVoice::vcaSmoother].state;
    }
    // With the mod wheel at zero, the LFO value has no effect. All three states equal 0.5 +
    // (1.00001 − 0.5) × 0.01.
    EXPECT_EQ (states[0], states[1]);
    EXPECT_EQ (states[1], states[2]);
    EXPECT_NEAR (states[0], 0.5 + (1.0 + 1e-5 - 0.5) * 0.01, 1e-15);

    // Full wheel and LFO at its peak: (1 + 0.5) x 2.
    voice.modWheelAmount = 1.0;
    voice.smoothers[JunoVoice::vcaSmoother] = Smoother { 0.0, 1e-5 };
    vca::apply (voice, s, 1.0f, 1.0);
    // The target is 3, so one step from 0 gives 3.00001 × 0.01.
    EXPECT_NEAR (voice.smoothers[JunoVoice::vcaSmoother].state, (3.0 + 1e-5) * 0.01, 1e-15);
}

TEST_F (VcaTest, aftertouchAddsToTheAmplitude)
{
    set (55, 1.0f);
    voice.aftertouchAmount = 0.5;
    voice.modWheelAmount = 1.0;
    const VoiceSettings s = setUpSegment (voice);
    voice.smoothers[JunoVoice::vcaSmoother] = Smoother { 0.0, 1e-5 };
    vca::apply (voice, s, 1.0f, 1.0);
    // With aftertouch routed (parameter 55 full) and aftertouch at 0.5, the expected target is
    // 1.25. One step from 0 therefore lands at 1.25001 × 0.01.
    EXPECT_NEAR (voice.smoothers[JunoVoice::vcaSmoother].state, (1.25 + 1e-5) * 0.01, 1e-15);
}

TEST_F (VcaTest, smoothedAmplitudeIsLimitedToTwo)
{
    const VoiceSettings s = setUpSegment (voice);
    voice.smoothers[JunoVoice::vcaSmoother] = Smoother { 3.0, 1e-5 };
    // A smoothed state of 3 is limited to 2, so the input 0.25 comes out as 0.5. A negative state
    // is limited to 0.
    EXPECT_EQ (vca::apply (voice, s, 0.25f, 0.0), 0.5f);
    voice.smoothers[JunoVoice::vcaSmoother] = Smoother { -3.0, 1e-5 };
    EXPECT_EQ (vca::apply (voice, s, 0.25f, 0.0), 0.0f);
}

TEST_F (VcaTest, outputGainAndDcBlocker)
{
    // A 1 kHz sine passes with 0.2 x Master Volume; a constant decays away.
    set (43, 0.5f);
    double peak = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
        const float y = (float) std::sin (2.0 * M_PI * 1000.0 * i / 44100.0);
        const float out = vca::output (voice, y);
        // Only the last ~4000 samples are measured, after the DC blocker has settled. The expected
        // peak is 0.2 × 0.5 = 0.1.
        if (i > 40000)
            peak = std::max (peak, (double) std::fabs (out));
    }
    EXPECT_NEAR (peak, 0.1, 1e-4);

    float out = 0.0f;
    for (int i = 0; i < 20000; ++i)
        out = vca::output (voice, 1.0f);
    EXPECT_LT (std::fabs (out), 1e-4);
    EXPECT_NEAR (vca::outputDcCoeff, 0.0004999999999999449, 1e-19);
    EXPECT_NEAR (vca::amplitudeCoeff, 0.010000000000000009, 1e-18);
}
