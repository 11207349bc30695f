// The init patch played through processBlock, as a host plays it: pitch,
// level and the health of the samples at the usual rates and block sizes.

#include "PlayedNotes.h"
#include "ProcessorFixture.h"
#include "tables/NoteTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Recording = StereoTake;

Recording play (PluginProcessor& p, int note, int total, int blockSize, int releaseAt = -1)
{
    return playNotes (p, { note }, total, blockSize, releaseAt);
}

// Sysex output is off, and the init patch is loaded afresh before the octave parameter is cleared
// on each used voice.
std::unique_ptr<PluginProcessor> initPatchProcessor (double sampleRate, int blockSize)
{
    auto p = makeProcessor (sampleRate, blockSize);
    p->transmitSysex = 0;
    p->engine->InitPatch();
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        p->engine->voices[v]->params[39] = 0.0f; // no octave offset from the unnamed parameter
    return p;
}

// Frequency from the upward crossings of a threshold at a third of the peak,
// each counted after the signal went below minus that threshold (a low note's
// cycle may wiggle around zero), interpolated between samples. The first
// tenth of a second is skipped.
double measuredFrequency (const std::vector<float>& x, double sampleRate)
{
    // Skips the first 0.1 s, which is 4410 samples at 44100 Hz.
    const size_t begin = (size_t) (sampleRate * 0.1);
    float peak = 0.0f;
    for (size_t i = begin; i < x.size(); ++i)
        peak = std::max (peak, std::fabs (x[i]));
    const float h = peak / 3.0f;

    double first = -1.0, last = -1.0;
    int crossings = 0;
    bool armed = false;
    for (size_t i = begin; i + 1 < x.size(); ++i)
    {
        if (x[i] < -h)
            armed = true;
        if (armed && x[i] <= h && x[i + 1] > h)
        {
            // Linear interpolation gives where the crossing falls between samples i and i + 1.
            const double t = (double) i + (h - x[i]) / (double) (x[i + 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
            armed = false;
        }
    }
    // There are crossings - 1 whole cycles between the first and last crossings. For example, 11
    // crossings spread over 1000 samples at 44100 Hz give 10 × 44100 / 1000 = 441 Hz. Fewer than
    // two crossings give 0.
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}
} // namespace

TEST (Sound, initPatchPlaysTheNoteTablePitchAnOctaveDown)
{
    // 16' range; the bender at centre adds 12 x 6.1e-5 / 12 octaves.
    const double bend = 2.0 * (double) (float) (8192.0f / 16383.0f) - 1.0;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int note : { 36, 45, 60, 69, 84 })
        {
            auto p = initPatchProcessor (rate, 512);
            const Recording r = play (*p, note, (int) rate, 512);
            // The table value goes through float, as it does in use, and is halved for the octave
            // down. The ratio must be within 2e-4 of 1.
            const double expected = (double) (float) junodcofreq[note] * 0.5 * std::exp2 (bend);
            EXPECT_NEAR (measuredFrequency (r.left, rate) / expected, 1.0, 2e-4) << "note " << note << " at " << rate;
        }
}

TEST (Sound, healthySamplesAtEveryRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 1, 7, 64, 512, 4096 })
        {
            auto p = initPatchProcessor (rate, blockSize);
            p->setParameter (24, 1.0f); // chorus on
            const int total = (int) (rate * 0.6);
            // The note is released halfway through the 0.6 s take.
            const Recording r = play (*p, 57, total, blockSize, total / 2);
            float peak = 0.0f;
            for (const auto* channel : { &r.left, &r.right })
                for (float x : *channel)
                {
                    ASSERT_TRUE (std::isfinite (x)) << rate << " / " << blockSize;
                    // Denormal samples fail as well as infinities and NaNs.
                    ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << rate << " / " << blockSize;
                    peak = std::max (peak, std::fabs (x));
                }
            // The peak must be audible yet below full scale.
            EXPECT_GT (peak, 0.02f) << rate << " / " << blockSize;
            EXPECT_LT (peak, 1.0f) << rate << " / " << blockSize;
        }
}

TEST (Sound, blockSizeDoesNotChangeTheAudio)
{
    const int total = 30000;
    auto reference = initPatchProcessor (48000.0, 4096);
    const Recording expected = play (*reference, 60, total, 4096, 20000);
    for (int blockSize : { 1, 64, 333 })
    {
        auto p = initPatchProcessor (48000.0, blockSize);
        const Recording r = play (*p, 60, total, blockSize, 20000);
        // 30000 is not a multiple of 333, so the last block is partial. The left channel must
        // still match the 4096-block take sample for sample, which means the result cannot depend
        // on where blocks split.
        EXPECT_EQ (r.left, expected.left) << blockSize;
    }
}

TEST (Sound, releasedNoteFadesToSilenceAndStops)
{
    auto p = initPatchProcessor (44100.0, 512);
    // The note is released after half a second.
    const Recording r = play (*p, 60, 44100, 512, 22050);
    float tail = 0.0f;
    // About 91 ms (4000 samples) after the release, the output must stay below 1e-3, and voice 0
    // must then be inactive.
    for (size_t i = 22050 + 4000; i < r.left.size(); ++i)
        tail = std::max (tail, std::fabs (r.left[i]));
    EXPECT_LT (tail, 1e-3f);
    EXPECT_FALSE (p->engine->voices[0]->active);
}

TEST (Sound, bothFilterModelsAndTheBypassSound)
{
    for (int model : { 0, 1, 2 })
    {
        auto p = initPatchProcessor (44100.0, 512);
        // Each of the three filterType values must give finite samples with a peak between 0.02
        // and 1.
        p->filterType = model;
        const Recording r = play (*p, 60, 22050, 512);
        float peak = 0.0f;
        for (float x : r.left)
        {
            ASSERT_TRUE (std::isfinite (x)) << model;
            peak = std::max (peak, std::fabs (x));
        }
        EXPECT_GT (peak, 0.02f) << model;
        EXPECT_LT (peak, 1.0f) << model;
    }
}

TEST (Sound, chorusSpreadsTheVoiceSumIntoStereo)
{
    auto p = initPatchProcessor (44100.0, 512);
    const Recording dry = play (*p, 60, 8192, 512);
    // Without chorus, both channels are identical.
    EXPECT_EQ (dry.left, dry.right);

    auto q = initPatchProcessor (44100.0, 512);
    q->setParameter (24, 1.0f);
    const Recording wet = play (*q, 60, 8192, 512);
    double difference = 0.0;
    // With chorus, after the first 4096 samples the channels must differ somewhere by more than
    // 1e-3.
    for (size_t i = 4096; i < wet.left.size(); ++i)
        difference = std::max (difference, (double) std::fabs (wet.left[i] - wet.right[i]));
    EXPECT_GT (difference, 1e-3);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
