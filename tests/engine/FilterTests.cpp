/*
 * Tests for the VCF stages, fed sine and step inputs: the bass-boost/high-pass stage, the input DC
 * blocker and drive, cutoff and resonance settings, and the two filter models. peakResponse
 * measures a stage's steady-state gain at one frequency. FilterTest::settingsAt sets the voice's
 * sample rate and rebuilds VoiceSettings, which the vcf functions then read together with the
 * voice's filter and smoother state. Between cases the tests reset filters[2] or the relevant
 * smoother, so that state left by one case does not affect the next.
 */
#include "VoiceFixture.h"

#include "engine/Vcf.h"

#include <cmath>
#include <functional>

namespace
{
// Steady-state peak of a stage's response to a sine, over the last quarter
// of a few seconds.
double peakResponse (const std::function<float (float)>& stage, double hz, double sampleRate, double amplitude = 1.0)
{
    // Four seconds of signal; the peak is taken only over the final quarter, so that the start-up
    // transient is excluded.
    const int n = (int) (sampleRate * 4.0);
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float x = (float) (amplitude * std::sin (2.0 * M_PI * hz * i / sampleRate));
        const float y = stage (x);
        if (i > n * 3 / 4)
            peak = std::max (peak, (double) std::fabs (y));
    }
    // Dividing by the input amplitude turns the peak into a gain, so callers can drive the stage
    // with small or large inputs.
    return peak / amplitude;
}

struct FilterTest : VoiceFixture
{
    VoiceSettings settingsAt (double sampleRate)
    {
        voice.sampleRate = sampleRate;
        return setUpSegment (voice);
    }
};
} // namespace

TEST_F (FilterTest, flatSettingLeavesTheMixAlone)
{
    // High-pass setting 1/3 is the flat position, where the stage returns its input bit for bit,
    // including a tiny 1e-20.
    set (13, 1.0f / 3.0f);
    const VoiceSettings s = settingsAt (44100.0);
    for (float x : { 0.0f, 0.3f, -1.0f, 1e-20f })
        EXPECT_EQ (vcf::highPass (voice, s, x), x);
}

TEST_F (FilterTest, highPassCornersFollowTheSampleRate)
{
    struct Case
    {
        float setting;
        double sampleRate, cornerHz;
        float coeff; // 0.1 or 0.2 in single precision, before scaling
    };
    const Case cases[] = {
        { 2.0f / 3.0f, 44100.0, 828.0, 0.1f },
        { 1.0f, 44100.0, 2033.0, 0.2f },
        { 2.0f / 3.0f, 96000.0, 754.0, 0.1f },
        { 1.0f, 96000.0, 1631.0, 0.2f },
    };
    for (const auto& c : cases)
    {
        set (13, c.setting);
        const VoiceSettings s = settingsAt (c.sampleRate);
        const double coeff = c.setting == 1.0f ? s.highPassCoeff3 : s.highPassCoeff2;
        // The single-precision 0.1 or 0.2 is scaled by 44100 / sampleRate, so the corner frequency
        // stays close across rates. The measured corners still differ, 828 vs 754 Hz and 2033 vs
        // 1631 Hz.
        EXPECT_EQ (coeff, c.coeff * (44100.0 / c.sampleRate));
        voice.smoothers[JunoVoice::highPassSmoother] = Smoother {};
        const double gain =
            peakResponse ([&] (float x) { return vcf::highPass (voice, s, x); }, c.cornerHz, c.sampleRate);
        // At the corner frequency the gain must be √0.5, about −3 dB.
        EXPECT_NEAR (gain, std::sqrt (0.5), 0.005) << c.cornerHz;
    }
}

TEST_F (FilterTest, bassBoostSettings)
{
    set (13, 0.0f);
    const VoiceSettings s = settingsAt (44100.0);
    EXPECT_NEAR (s.bassCutoff, 0.0256, 1e-8);
    // At setting 0 the bass cutoff is 0.4^4 = 0.0256, computed in float, and the damping is 0.898
    // / 0.03584 ≈ 25.06.
    EXPECT_EQ (s.bassCutoff, 0.4f * 0.4f * 0.4f * 0.4f);
    EXPECT_NEAR (s.bassGain, 0.03584, 1e-8);
    EXPECT_EQ (s.bassDamp, (double) 0.898f / s.bassGain);
    EXPECT_NEAR (s.bassDamp, 25.06, 0.01);
}

TEST_F (FilterTest, bassBoostGains)
{
    set (13, 0.0f);
    const VoiceSettings s = settingsAt (44100.0);
    struct Case
    {
        double hz, gain, tolerance;
    };
    // The boost is about 4.5× at 10 Hz and 1.4× at 100 Hz, and almost flat at 1 kHz. The state of
    // filters[2] is cleared before each frequency.
    for (const Case c : { Case { 10.0, 4.5, 0.02 }, Case { 100.0, 1.4, 0.02 }, Case { 1000.0, 1.01, 0.002 } })
    {
        voice.filters[2] = JunoVCF();
        EXPECT_NEAR (peakResponse ([&] (float x) { return vcf::highPass (voice, s, x); }, c.hz, 44100.0), c.gain,
                     c.tolerance)
            << c.hz;
    }

    voice.filters[2] = JunoVCF();
    float y = 0.0f;
    // A constant input settles to a gain of 5 at DC. The check on filters[2].cutoff shows that
    // filters[2] is the filter used for the bass boost.
    for (int i = 0; i < 200000; ++i)
        y = vcf::highPass (voice, s, 1.0f);
    EXPECT_NEAR (y, 5.0, 1e-4);
    EXPECT_EQ (voice.filters[2].cutoff, s.bassCutoff);
}

TEST_F (FilterTest, bassBoostSoundsTheSameAtEveryRate)
{
    set (13, 0.0f);
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    for (double hz : { 10.0, 100.0, 1000.0 })
    {
        double reference = 0.0;
        for (double rate : rates)
        {
            const VoiceSettings s = settingsAt (rate);
            voice.filters[2] = JunoVCF();
            const double gain =
                20.0 * std::log10 (peakResponse ([&] (float x) { return vcf::highPass (voice, s, x); }, hz, rate));
            if (rate == rates[0])
                reference = gain;
            // Each rate is compared, in dB, with the 44.1 kHz result for the same frequency,
            // within 0.1 dB.
            EXPECT_NEAR (gain, reference, 0.1) << hz << " Hz at " << rate; // dB
        }
    }
}

TEST (Vcf, driveAddsItsOneInDoublePrecision)
{
    // 1.5 x 0.3 is 0.45000002 in single precision; 1 + that is
    // 1.4500000179 in double and 1.4500000477 in single precision.
    EXPECT_EQ (vcf::driveGain (0.3f), 1.4500000178813934);
    EXPECT_EQ (vcf::driveGain (0.0f), 1.0);
    EXPECT_EQ (vcf::driveGain (1.0f), 2.5);
}

TEST_F (FilterTest, driveMultipliesInDoublePrecision)
{
    set (21, 0.3f);
    VoiceSettings s = settingsAt (44100.0);
    // Zeroing the DC coefficient leaves only the drive multiplication, so its rounding can be
    // checked exactly.
    s.inputDcCoeff = 0.0; // the blocker passes its input unchanged
    // 0.17 x 1.4500000179 rounds to 0.2465; in single precision the product
    // comes out a float higher.
    const float driven = vcf::blockDcAndDrive (voice, s, 0.17f);
    EXPECT_EQ (driven, 0.2465f);
    EXPECT_NE (driven, 0.17f * 1.4500000476837158f);
}

TEST_F (FilterTest, inputDcBlockerAndDrive)
{
    set (21, 1.0f); // drive x 2.5
    const VoiceSettings s = settingsAt (44100.0);
    // At full drive the gain is 2.5, and the DC coefficient is 0.0005. A constant input is removed
    // to below 1e-6 within 40000 samples.
    EXPECT_EQ (s.inputDcCoeff, 0.0005);
    EXPECT_NEAR (peakResponse ([&] (float x) { return vcf::blockDcAndDrive (voice, s, x); }, 1000.0, 44100.0), 2.5,
                 0.01);
    float y = 0.0f;
    for (int i = 0; i < 40000; ++i)
        y = vcf::blockDcAndDrive (voice, s, 1.0f);
    EXPECT_LT (std::fabs (y), 1e-6);
}

TEST_F (FilterTest, cutoffIsClampedBetweenItsFloorAndOne)
{
    set (16, 0.0f); // no envelope
    set (18, 0.0f); // no LFO
    set (20, 0.0f); // no wheel or aftertouch
    set (58, 0.0f); // no filter modulation
    struct Case
    {
        double sampleRate;
        float vcfFreq;
        double g0;
    };
    // vcfFreq 0.14 brings the cutoff sum to zero, so g0 hits its 1e-12 floor. Large values hit the
    // ceiling of 1. Both limits are scaled by 44100 / sampleRate, and 44100 / 96000 = 0.459375.
    const Case cases[] = {
        { 44100.0, 0.14f, 1e-12 }, { 96000.0, 0.14f, 1e-12 * 0.459375 },
        { 44100.0, -3.0f, 1e-12 }, { 44100.0, 1.5f, 1.0 },
        { 44100.0, 7.0f, 1.0 },    { 96000.0, 7.0f, 0.459375 },
    };
    for (const auto& c : cases)
    {
        const VoiceSettings s = settingsAt (c.sampleRate);
        voice.smoothers[JunoVoice::cutoffSmoother] = Smoother {};
        float g0 = 0.0f;
        // 100 calls let the cutoff smoother settle on its target.
        for (int i = 0; i < 100; ++i)
            g0 = vcf::cutoff (voice, s, 0.5f, 0.0, c.vcfFreq);
        EXPECT_NEAR (g0, c.g0, c.g0 * 1e-6) << c.vcfFreq << " at " << c.sampleRate;
    }
}

TEST_F (FilterTest, cutoffModulationSources)
{
    set (16, 0.5f); // VCF Env
    set (17, 0.0f); // Env
    set (18, 0.5f); // VCF LFO, used squared
    set (19, 0.0f); // no key follow
    set (20, 0.0f); // no wheel
    set (58, 0.0f);
    voice.envLevel = 0.5f;
    const VoiceSettings s = settingsAt (44100.0);
    voice.smoothers[JunoVoice::cutoffSmoother] = Smoother {};
    float g0 = 0.0f;
    for (int i = 0; i < 100; ++i)
        g0 = vcf::cutoff (voice, s, 0.0f, 1.0, 0.14f + 0.3f);
    // 0.25 x 0.25 (LFO) + 0.5 x 0.5 x 0.8 (envelope) + 0.3 (VCF Freq) = 0.5625,
    // give or take the smoother's alternating offset.
    EXPECT_NEAR (g0, std::pow (0.5625, 4.0), 4.0 * 1e-5 * std::pow (0.5625, 3.0));
}

TEST_F (FilterTest, resonanceAndKeyFollowSettings)
{
    struct Case
    {
        float reso;
        float k;
    };
    // Resonance 0 maps to k = 0.01, not 0, and full resonance maps to k = 1.
    for (const Case c : { Case { 0.0f, 0.01f }, Case { 1.0f, 1.0f } })
    {
        set (15, c.reso);
        EXPECT_FLOAT_EQ (settingsAt (44100.0).resonance, c.k) << c.reso;
    }

    set (19, 0.0f);
    voice.currentNote = 96.0;
    // With key follow off, the factor is exactly 1 even at note 96. At full key follow, one octave
    // up from 60 gives 1.2008 and one octave down gives its reciprocal.
    EXPECT_EQ (settingsAt (44100.0).keyFollow, 1.0);
    set (19, 1.0f);
    voice.currentNote = 72.0;
    EXPECT_NEAR (settingsAt (44100.0).keyFollow, 1.2008, 1e-4);
    voice.currentNote = 48.0;
    EXPECT_NEAR (settingsAt (44100.0).keyFollow, 1.0 / 1.2008, 1e-4);
}

TEST (Vcf, otherModelsBypassTheFilter)
{
    // Any model number other than 0 or 1, including negative and large ones, returns the input
    // unchanged. It leaves low untouched but still stores the model and flips the denormal offset.
    for (int model : { 2, 3, -1, 1000 })
    {
        JunoVCF f;
        f.low = 0.25;
        EXPECT_EQ (vcf::filter (f, 0.75f, 0.5f, 0.5f, model), 0.75f);
        EXPECT_EQ (f.low, 0.25);
        EXPECT_EQ (f.model, model);
        EXPECT_EQ (f.denormalOffset, -1e-8);
    }
}

TEST (Vcf, offsetFlipsEverySampleWhateverTheModel)
{
    for (int model : { 0, 1, 2 })
    {
        JunoVCF f;
        for (int i = 1; i <= 5; ++i)
        {
            vcf::filter (f, 0.1f, 0.2f, 0.5f, model);
            // The offset alternates sign on every call and is negative after the first call.
            EXPECT_EQ (f.denormalOffset, i % 2 ? -1e-8 : 1e-8) << model;
        }
    }
}

TEST (Vcf, bothModelsAreLowPasses)
{
    // Cutoff value 0.5: g0 = 0.0625, a corner of a few hundred Hz.
    for (int model : { 0, 1 })
    {
        auto response = [model] (double hz)
        {
            JunoVCF f;
            return peakResponse ([&] (float x) { return vcf::filter (f, x, 0.0625f, 0.01f, model); }, hz, 44100.0,
                                 0.01);
        };
        // For both models, 50 Hz must pass with gain above 1, and 10 kHz must be at least 50 times
        // lower.
        const double low = response (50.0);
        const double high = response (10000.0);
        EXPECT_GT (low, 1.0) << model;
        EXPECT_LT (high, low * 0.02) << model;
    }
}

TEST (Vcf, modelOneResonatesAtFullResonance)
{
    auto response = [] (double hz, float k)
    {
        JunoVCF f;
        return peakResponse ([&] (float x) { return vcf::filter (f, x, 0.0625f, k, 1); }, hz, 44100.0, 0.001);
    };
    // g = 1.5 x g0 = 0.09375: a corner near 660 Hz. With k = 1 the input is
    // x / 4, yet the response there rises well above the pass band.
    const double passBand = response (50.0, 1.0f);
    double peak = 0.0;
    for (double hz = 400.0; hz <= 900.0; hz += 50.0)
        peak = std::max (peak, response (hz, 1.0f));
    EXPECT_GT (peak, 2.0 * passBand);
    // The input is scaled by 1 − 0.75k and the pass band doubles it: 2 × 0.25 = 0.5 at k = 1, and
    // 2 × 0.9925 ≈ 1.985 at k = 0.01.
    EXPECT_NEAR (passBand, 2.0 * 0.25, 0.05);
    EXPECT_NEAR (response (50.0, 0.01f), 2.0 * (0.25 * 0.01 + 0.99), 0.05);
}

TEST (Vcf, loudInputSaturatesInsteadOfBlowingUp)
{
    for (int model : { 0, 1 })
        for (float k : { 0.01f, 1.0f })
        {
            JunoVCF f;
            double peak = 0.0;
            for (int i = 0; i < 44100; ++i)
            {
                // A sine of amplitude 50 near the corner; each output sample must stay finite and
                // below 100.
                const float x = (float) (50.0 * std::sin (2.0 * M_PI * 600.0 * i / 44100.0));
                const float y = vcf::filter (f, x, 0.0625f, k, model);
                ASSERT_TRUE (std::isfinite (y)) << model << " " << k;
                peak = std::max (peak, (double) std::fabs (y));
            }
            EXPECT_LT (peak, 100.0) << model << " " << k;
        }
}
