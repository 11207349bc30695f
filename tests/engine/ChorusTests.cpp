/*
 * Checks the stereo chorus with ramps, constants and single samples, reading both its output and
 * its delay lines. Zeroing lfoStep freezes the LFO, so with phase, centre or depth set by hand a
 * read delay stays fixed and an output value shows which taps the wet signal used. setup derives
 * rate and lfoStep from a 0..1 control and a sample rate. The last test drives the chorus through
 * the engine instead, where params[24] decides whether it runs.
 */
#include "engine/AlphaJuno.h"
#include "engine/JunoChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The delays the chorus reads at a fixed LFO phase, measured by feeding it a
// ramp: the wet signal is the input delayed by delay - 1 samples.
struct Delays
{
    // Read delays in samples, one per channel, each recovered from that channel's last output
    // sample.
    double left, right;
};

// The 2000-sample ramp outlasts the longest delay the cases reach, about 906 samples at 192 kHz.
// That way the last sample reads written input rather than the empty line.
Delays measureDelays (double sampleRate, double phase)
{
    JunoChorus chorus;
    chorus.setup (0.5f, sampleRate);
    chorus.lfoStep = 0.0;
    chorus.phase = phase;

    const int n = 2000;
    std::vector<float> left (n), right (n);
    for (int i = 0; i < n; ++i)
        left[i] = right[i] = (float) i;
    chorus.process (left.data(), right.data(), 0, n);

    // out = (0.5 wet + 0.5 dry) x 1.5 and wet = 0.75 x (input - delay + 1).
    const double last = n - 1;
    // Inverts the formulas at the last sample, where last = 1999. For example, a delay of 128
    // gives wet = 0.75 × 1872 = 1404 and out = (702 + 999.5) × 1.5 = 2552.25.
    auto delayOf = [last] (float out)
    {
        const double wet = (out / 1.5 - 0.5 * last) / 0.5;
        return last + 1.0 - wet / 0.75;
    };
    return { delayOf (left[n - 1]), delayOf (right[n - 1]) };
}
} // namespace

// The cases put the left delay at 128 + 80 sin and the right at 128 + 80 cos of 2π × phase, so the
// channels sit a quarter cycle apart. Both are scaled by rate / 44100.
TEST (Chorus, delaysSwingInQuadratureAndScaleWithTheRate)
{
    struct Case
    {
        double phase;
        double left, right; // in samples at 44.1 kHz
    };
    const Case cases[] = {
        { 0.0, 128.0, 208.0 },
        { 0.25, 208.0, 128.0 },
        { 0.5, 128.0, 48.0 },
        { 0.75, 48.0, 128.0 },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& c : cases)
        {
            const double s = rate / 44100.0;
            const Delays d = measureDelays (rate, c.phase);
            EXPECT_NEAR (d.left, c.left * s, 2e-3) << rate << " phase " << c.phase;
            EXPECT_NEAR (d.right, c.right * s, 2e-3) << rate << " phase " << c.phase;
        }
    // 208 × 192000 / 44100 ≈ 905.6, which lies within 0.5 of 906.
    EXPECT_NEAR (measureDelays (192000.0, 0.25).left, 906.0, 0.5);
}

// Once the line holds input, wet = 0.75 × input, so out = (0.5 × 0.75 + 0.5) × 1.5 = 1.3125 ×
// input.
TEST (Chorus, constantInputComesOutAt1Point3125)
{
    JunoChorus chorus;
    chorus.setup (1.0f, 44100.0);
    std::vector<float> left (2000, 0.4f), right (2000, -0.2f);
    chorus.process (left.data(), right.data(), 0, 2000);
    // Checks start at sample 300, past the longest read at 44.1 kHz (208 samples). Earlier samples
    // would still reach the zeroed line.
    for (int i = 300; i < 2000; ++i)
    {
        ASSERT_NEAR (left[i], 1.3125 * 0.4, 1e-6) << i;
        ASSERT_NEAR (right[i], 1.3125 * -0.2, 1e-6) << i;
    }
}

TEST (Chorus, interpolatesInDoublePrecision)
{
    // A delay of 128.25 samples: the taps 127 and 128 samples back, weighted
    // 0.75 and 0.25.
    JunoChorus chorus;
    chorus.setup (0.5f, 44100.0);
    chorus.lfoStep = 0.0;
    chorus.depth = 0.0;
    chorus.centre = 128.25;
    const float older = 0.998081088f, newer = -0.39533484f, now = -0.706488252f;
    std::vector<float> left (129, 0.0f), right (129, 0.0f);
    left[0] = right[0] = older;
    left[1] = right[1] = newer;
    left[128] = right[128] = now;
    chorus.process (left.data(), right.data(), 0, 129);

    // The lines store input × 0.75 in float, so a and b are already rounded before the double
    // weighting.
    const float a = newer * 0.75f, b = older * 0.75f; // as the lines hold them
    const double wet = 0.75 * a + 0.25 * (double) b;
    const float expected = (float) ((0.5 * wet + 0.5 * now) * 1.5);
    EXPECT_EQ (left[128], expected);
    EXPECT_EQ (right[128], expected);
    const float wetInSingle = 0.75f * a + 0.25f * b;
    EXPECT_NE (expected, (float) ((0.5 * wetInSingle + 0.5 * now) * 1.5)); // the case tells the two apart
}

// Control 0 gives about 0.0504 Hz and control 1 about 10.444 Hz. lfoStep is exactly rate /
// sampleRate, in cycles per sample.
TEST (Chorus, rateAtBothEnds)
{
    JunoChorus chorus;
    chorus.setup (0.0f, 44100.0);
    EXPECT_NEAR (chorus.rate, 0.0504, 1e-4);
    chorus.setup (1.0f, 48000.0);
    EXPECT_NEAR (chorus.rate, 10.444, 1e-3);
    EXPECT_EQ (chorus.sampleRate, 48000.0);
    EXPECT_EQ (chorus.lfoStep, chorus.rate / 48000.0);
}

// Starting from 0.99 the phase may cross 1. The expected value takes the fractional part, so the
// phase must wrap into [0, 1).
TEST (Chorus, lfoPhaseAdvancesBeforeEachSample)
{
    JunoChorus chorus;
    chorus.setup (1.0f, 44100.0);
    chorus.phase = 0.99;
    std::vector<float> left (100), right (100);
    chorus.process (left.data(), right.data(), 0, 100);
    const double expected = 0.99 + 100 * chorus.lfoStep;
    EXPECT_NEAR (chorus.phase, expected - std::floor (expected), 1e-12);
}

// The index wraps before each write: the first sample goes to slot 44099, the second to slot 0,
// and the index ends at 1. The lines store input × 0.75, so 1 and 2 become 0.75 and 1.5, while 3
// and 4 become 2.25 and 3.0.
TEST (Chorus, writePositionWrapsBeforeTheWrite)
{
    JunoChorus chorus;
    chorus.setup (0.5f, 44100.0);
    chorus.writeIndex[0] = chorus.writeIndex[1] = 44099;
    float left[2] = { 1.0f, 2.0f };
    float right[2] = { 3.0f, 4.0f };
    chorus.process (left, right, 0, 2);
    EXPECT_EQ (chorus.delayLines[0][44099], 0.75f);
    EXPECT_EQ (chorus.delayLines[0][0], 1.5f);
    EXPECT_EQ (chorus.delayLines[1][44099], 2.25f);
    EXPECT_EQ (chorus.delayLines[1][0], 3.0f);
    EXPECT_EQ (chorus.writeIndex[0], 1);
    EXPECT_EQ (chorus.writeIndex[1], 1);
}

// With start 100 and count 150, samples 100–249 change while 99 and 250 don't, and the write index
// moves by exactly 150.
TEST (Chorus, processesOnlyTheSegment)
{
    JunoChorus chorus;
    chorus.setup (0.5f, 44100.0);
    std::vector<float> left (300, 1.0f), right (300, 1.0f);
    chorus.process (left.data(), right.data(), 100, 150);
    EXPECT_EQ (left[99], 1.0f);
    EXPECT_EQ (left[250], 1.0f);
    EXPECT_NE (left[100], 1.0f);
    EXPECT_EQ (chorus.writeIndex[0], 150);
}

// The phase and write index set before setup survive it, and a zero count then moves neither them
// nor the buffer.
TEST (Chorus, zeroLengthSegmentOnlySetsTheRate)
{
    JunoChorus chorus;
    chorus.phase = 0.3;
    chorus.writeIndex[0] = 7;
    chorus.setup (1.0f, 96000.0);
    float left = 0.5f, right = 0.5f;
    chorus.process (&left, &right, 0, 0);
    EXPECT_EQ (chorus.phase, 0.3);
    EXPECT_EQ (chorus.writeIndex[0], 7);
    EXPECT_EQ (left, 0.5f);
    EXPECT_EQ (chorus.sampleRate, 96000.0);
    EXPECT_GT (chorus.lfoStep, 0.0);
}

// A null right buffer runs the left path alone, leaving the right line zeroed and its write index
// at 0.
TEST (Chorus, oneChannelRunsTheLeftHalfOnly)
{
    JunoChorus chorus;
    chorus.setup (0.5f, 44100.0);
    std::vector<float> left (500, 0.4f);
    chorus.process (left.data(), nullptr, 0, 500);
    EXPECT_NEAR (left[499], 1.3125 * 0.4, 1e-6);
    EXPECT_EQ (chorus.writeIndex[1], 0);
    for (int i = 0; i < JunoChorus::lineLength; ++i)
        ASSERT_EQ (chorus.delayLines[1][i], 0.0f);
}

// Scaled by rate / 44100, the delays would drop below one sample at 10 Hz and exceed the line's
// length at 1e7 and above. The test only requires the output to stay finite.
TEST (Chorus, unusableRatesKeepTheReadsInsideTheLines)
{
    for (double rate : { 10.0, 1e7, 1e12, (double) INFINITY })
    {
        JunoChorus chorus;
        chorus.setup (1.0f, rate);
        std::vector<float> left (1000, 0.25f), right (1000, 0.25f);
        chorus.process (left.data(), right.data(), 0, 1000);
        EXPECT_TRUE (std::isfinite (left[999])) << rate;
    }
}

// With params[24] at 0, RunChorus leaves phase, write index and samples untouched. At 1, a
// 256-sample call moves them.
TEST (Chorus, standsStillWhileDisabled)
{
    AlphaJuno engine (nullptr);
    engine.params[24] = 0.0f;
    engine.chorus->phase = 0.3;
    std::vector<float> left (256, 0.5f), right (256, 0.5f);
    engine.RunChorus (left.data(), right.data(), 0, 256);
    EXPECT_EQ (engine.chorus->phase, 0.3);
    EXPECT_EQ (engine.chorus->writeIndex[0], 0);
    EXPECT_EQ (left[10], 0.5f);

    engine.params[24] = 1.0f;
    engine.RunChorus (left.data(), right.data(), 0, 256);
    EXPECT_NE (engine.chorus->phase, 0.3);
    EXPECT_EQ (engine.chorus->writeIndex[0], 256);
}
