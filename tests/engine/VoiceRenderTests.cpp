/*
 * Tests one voice's RenderSegment through the fixture. The voice adds its output onto what the
 * channels already hold and writes only its own segment. It must give the same samples however a
 * run is split into segments, and it must keep its pitch in hertz at any sample rate. Its
 * oscillator, LFO and PWM phases must stay within 0..1 for any parameter value. Where two renders
 * are compared, a twin voice in a second engine is assigned from the fixture's voice before either
 * one renders, so both start from the same state.
 */
#include "VoiceFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
struct VoiceRender : VoiceFixture
{
    VoiceRender()
    {
        set (43, 1.0f);
        set (28, 0.2f); // a slow attack, so that the level moves
        set (29, 1.0f);
        set (26, 0.6f); // LFO
        set (1, 0.3f);  // on pitch
        set (18, 0.4f); // and on the cutoff
        set (10, 1.0f); // noise, audible with the placeholder-free tables too
        // Starts a note at 261.6 Hz; the pitch test checks phaseInc against this same frequency.
        play (261.6, 60.0, 0.8);
    }
};
} // namespace

TEST_F (VoiceRender, addsTheSameValueIntoBothChannels)
{
    // Onto what the channels hold (audio input, earlier voices).
    left.assign (256, 0.25f);
    right.assign (256, 0.25f);
    voice.RenderSegment (left.data(), right.data(), 0, 256);
    bool sounded = false;
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (left[i], right[i]) << i;
        sounded = sounded || left[i] != 0.25f;
    }
    EXPECT_TRUE (sounded);
}

TEST_F (VoiceRender, oneChannelBufferGetsTheLeftHalf)
{
    AlphaJuno other (nullptr);
    other.InitPatch();
    JunoVoice& twin = *other.voices[0];
    // Copied before the fixture's voice renders, so the twin starts from the same phases, envelope
    // and noise seed.
    twin = voice;

    render (300);
    std::vector<float> mono (300, 0.0f);
    // With no right channel the voice writes only into the left buffer, and the result must equal
    // the left channel of the stereo render.
    twin.RenderSegment (mono.data(), nullptr, 0, 300);
    EXPECT_EQ (mono, left);
}

TEST_F (VoiceRender, writesOnlyItsSegment)
{
    left.assign (100, 0.0f);
    right.assign (100, 0.0f);
    // Start 40 with length 20 covers indices 40..59, so index 59 is the last sample written and
    // must carry sound.
    voice.RenderSegment (left.data(), right.data(), 40, 20);
    for (int i = 0; i < 100; ++i)
    {
        if (i < 40 || i >= 60)
            ASSERT_EQ (left[i], 0.0f) << i;
    }
    EXPECT_NE (left[59], 0.0f);
}

TEST_F (VoiceRender, zeroLengthSegmentOnlyRunsTheSetup)
{
    voice.sampleRate = 96000.0;
    const uint32_t seed = voice.noiseSeed;
    const double phase = voice.oscPhases[0].phase;
    const double offset = voice.denormalOffset;
    const int stage = voice.envStage;
    float sample = 0.0f;
    // A zero-length segment leaves the sample, noise seed, phase, offset and envelope stage
    // untouched. The new rate still reaches the filter and the LFO increment, because the setup
    // runs before any sample loop.
    voice.RenderSegment (&sample, &sample, 0, 0);
    EXPECT_EQ (sample, 0.0f);
    EXPECT_EQ (voice.noiseSeed, seed);
    EXPECT_EQ (voice.oscPhases[0].phase, phase);
    EXPECT_EQ (voice.denormalOffset, offset);
    EXPECT_EQ (voice.envStage, stage);
    EXPECT_EQ (voice.filters[0].sampleRate, 96000.0);
    EXPECT_EQ (voice.filters[0].rateRatio, 0.459375);
    EXPECT_NEAR (voice.lfoInc * 96000.0, std::pow (0.6f, 7.0f) * 60.31225238653492 + 0.016747613465081225, 1e-9);
}

TEST_F (VoiceRender, antiDenormalOffsetFlipsEverySample)
{
    for (int n : { 1, 2, 7 })
    {
        const double before = voice.denormalOffset;
        render (n);
        // The offset changes sign once per sample, so after 1 or 7 samples it is negated and after
        // 2 it is back where it was.
        EXPECT_EQ (voice.denormalOffset, n % 2 ? -before : before) << n;
    }
    EXPECT_EQ (std::fabs (voice.denormalOffset), 1e-14);
}

TEST_F (VoiceRender, segmentBoundariesDoNotChangeTheSound)
{
    AlphaJuno other (nullptr);
    other.InitPatch();
    JunoVoice& twin = *other.voices[0];
    twin = voice;

    render (2000);
    std::vector<float> pieces (2000, 0.0f), unused (2000, 0.0f);
    int start = 0;
    // The pieces add up to 1+0+63+64+0+500+3+1369 = 2000, with zero-length segments mixed in.
    for (int length : { 1, 0, 63, 64, 0, 500, 3, 1369 })
    {
        twin.RenderSegment (pieces.data(), unused.data(), start, length);
        start += length;
    }
    ASSERT_EQ (start, 2000);
    EXPECT_EQ (pieces, left);
}

TEST_F (VoiceRender, pitchInHertzIsTheSameAtEverySampleRate)
{
    set (1, 0.0f);
    set (5, 0.0f);
    // With the LFO off the pitch, the voice's own setting keeps phaseInc times the rate equal to
    // the note's 261.6 Hz at every rate.
    set (0, 1.0f / 3.0f);
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        voice.sampleRate = rate;
        render (1);
        EXPECT_NEAR (voice.phaseInc * rate, 261.6, 1e-9) << rate;
    }
}

// Parameter values come from outside (host, patch files, state) unchecked:
// whatever they hold, rendering stays inside its tables and buffers.
TEST_F (VoiceRender, survivesAnyParameterValue)
{
    const float values[] = { std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             3.0e38f,
                             -3.0e38f,
                             1.0e9f,
                             -0.5f,
                             2.0f,
                             128.0f / 127.0f };
    // Every case starts again from this copy, so a bad value in one case cannot carry over into
    // the next.
    const JunoVoice start = voice;
    for (int index = 0; index < 60; ++index)
        for (float value : values)
        {
            voice = start;
            set (index, value);
            render (64);
            for (int osc : { 0, 1, 4, 5 })
            {
                const double phase = voice.oscPhases[osc].phase;
                ASSERT_TRUE (phase >= 0.0 && phase <= 1.0) << index << " = " << value;
            }
            ASSERT_TRUE (voice.lfoPhase >= 0.0 && voice.lfoPhase <= 1.0) << index << " = " << value;
            ASSERT_TRUE (voice.pwmPhase >= 0.0 && voice.pwmPhase <= 1.0) << index << " = " << value;
        }
}

TEST_F (VoiceRender, survivesARunawayGlide)
{
    // A negative porta time makes the glide overshoot further every sample.
    voice.glide = true;
    voice.targetFreq = 523.2;
    voice.portaTime = -1.0;
    render (4000);
    // The glide must have run away, either non-finite or beyond 1e6 Hz, while the phases below
    // still stay within 0..1.
    EXPECT_FALSE (std::isfinite (voice.freq) && std::fabs (voice.freq) < 1e6);
    for (int osc : { 0, 1, 4, 5 })
        EXPECT_TRUE (voice.oscPhases[osc].phase >= 0.0 && voice.oscPhases[osc].phase <= 1.0);
}
