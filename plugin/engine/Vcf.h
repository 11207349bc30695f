#pragma once

// High-pass stage, input DC blocker, drive, cutoff and the two VCF models of a
// voice. Filter coefficients are tuned at 44.1 kHz; the segment settings scale
// them to the host rate.

#include "Choice.h"
#include "FastMath.h"
#include "JunoVCF.h"
#include "JunoVoice.h"
#include "ParameterRange.h"
#include "VoiceSettings.h"

#include <algorithm>
#include <cmath>

namespace vcf
{
// Single-precision constants, widened where they meet double arithmetic.
constexpr float vcfFreqOffset = 0.14f; // VCF Freq at 0.14 puts the cutoff at its floor
constexpr double cutoffSmoothing = 0.5;
constexpr float minCutoff = 0.001f;

// The high-pass settings of VCF HPF.
enum HighPass
{
    bassBoost = 0,
    flat = 1,
    highPass2 = 2,
    highPass3 = 3
};

inline float onePoleHighPass (Smoother& sm, float x, double coeff)
{
    sm.state = sm.state + (sm.withOffset (x) - sm.state) * coeff;
    return (float) (x - sm.state);
}

// A low, heavily damped state-variable low-pass added four times over the dry
// signal: five times the level at DC, unity well above 100 Hz.
inline float boostBass (JunoVCF& f, const VoiceSettings& s, float x)
{
    const double g = s.bassGain;
    const double damp = s.bassDamp;
    const double d = f.denormalOffset;
    f.cutoff = s.bassCutoff;

    const float in = (float) (x + d);
    const double band = g * (in - damp * f.band - f.low) + d + f.band;
    const double low = g * band + d + f.low;
    f.high = (in - damp * band) - low;
    f.band = f.high * g + band;
    f.low = f.band * g + low;

    f.denormalOffset = -d;
    return (float) (4.0 * f.low) + x;
}

// VCF HPF, read every sample.
inline float highPass (JunoVoice& v, const VoiceSettings& s, float x)
{
    switch (choiceOf (v.params[13], 3))
    {
        case highPass3:
            return onePoleHighPass (v.smoothers[JunoVoice::highPassSmoother], x, s.highPassCoeff3);
        case highPass2:
            return onePoleHighPass (v.smoothers[JunoVoice::highPassSmoother], x, s.highPassCoeff2);
        case bassBoost:
            return boostBass (v.filters[2], s, x);
        default:
            return x;
    }
}

// The VCA Level drive, x1 to x2.5: only 1.5 x the level is single precision.
inline double driveGain (float vcaLevel)
{
    return (double) (1.5f * withinStoredRange (vcaLevel)) + 1.0;
}

// DC blocker before the filter, then the drive.
inline float blockDcAndDrive (JunoVoice& v, const VoiceSettings& s, float x)
{
    const float blocked = onePoleHighPass (v.smoothers[JunoVoice::inputDcBlocker], x, s.inputDcCoeff);
    return (float) (blocked * driveGain (v.params[21]));
}

// VCF Env Type: Env, -Env, Dyn.Env, Dyn (velocity alone).
inline double envelopeAmount (const JunoVoice& v, const VoiceSettings& s)
{
    const double env = v.envLevel;
    switch (s.vcfEnvType)
    {
        case 0:
            return env;
        case 1:
            return -env;
        case 2:
            return env * v.velocity;
        case 3:
            return v.velocity;
        default:
            return 0.0;
    }
}

// The normalised cutoff g0 of this sample from VCF Freq (smoothed by the
// engine) and the modulation sources; x is the driven signal (Filter Mod).
inline float cutoff (JunoVoice& v, const VoiceSettings& s, float x, double lfo, float vcfFreq)
{
    const float* p = v.params;
    const double env = envelopeAmount (v, s);
    const double expression =
        s.aftertouchOn ? p[20] * v.aftertouchAmount * 0.25 : p[20] * v.modWheelAmount * lfo * 0.25;
    const float signalMod = withinStoredRange (p[58]) * x * 2.5f;
    const float base = vcfFreq - vcfFreqOffset;
    const double value = (lfo * 0.25 * s.vcfLfoDepth + p[16] * env * 0.8 + signalMod + base + expression) * s.keyFollow;

    Smoother& sm = v.smoothers[JunoVoice::cutoffSmoother];
    sm.state = sm.state + (sm.withOffset (value) - sm.state) * cutoffSmoothing;

    const float c = std::clamp ((float) sm.state, minCutoff, 1.0f);
    return (float) ((c * c * c * c) * v.filters[0].rateRatio);
}

// One pass of model 0's state-variable stage.
inline void passModel0 (JunoVCF& f, double in, double g, double damp, double d)
{
    f.high = ((in - damp * f.band) - f.low) + d;
    f.band = g * f.high + d + f.band;
    f.low = g * f.band + d + f.low;
}

inline double outputTap (const JunoVCF& f)
{
    switch (f.outputMode)
    {
        case 1:
            return f.band;
        case 2:
            return f.high;
        default:
            return f.low;
    }
}

// Model 0 ("Halvorn"): the stage run twice per sample with its states
// saturated by tanh; resonance trades input level for loudness.
inline float model0 (JunoVCF& f, float x)
{
    const float g0 = f.cutoff;
    const float k = f.resonance;
    const double d = f.denormalOffset;

    const float in = (float) (k * x + (double) (1.5f * x) * (1.0 - k));
    const float q = std::min (0.5f, g0 * g0);
    const double g = std::clamp (1.4 * g0, 0.001, 1.1);
    const double damp = 1.007 - k;

    passModel0 (f, in, g, damp, d);
    const float y1 = (float) ((1.0 - k) * outputTap (f));
    passModel0 (f, y1, g, damp, d);
    const float y2 = (float) f.low;

    f.low = fastmath::tanh (f.low);
    f.band = fastmath::tanh (f.band);
    f.high = fastmath::tanh (f.high);

    return (float) (y2 * ((1.0 - q) * 2.5 + q));
}

// One stage of model 1: two passes, the low-pass state saturated.
inline void stageModel1 (double& low, double& band, double& high, double in, double g, double damp, double d)
{
    const double b = ((in - damp * band - low) + d) * g + d + band;
    const double l = g * b + d + low;
    high = ((in - damp * b) - l) + d;
    band = g * high + d + b;
    low = 2.0 * fastmath::tanh ((g * band + d + l) * 0.5);
}

// Model 1 ("Alpha Juno / MKS-50"): two stages in series, each passing its
// low-pass plus some band-pass on.
inline float model1 (JunoVCF& f, float x)
{
    const float g0 = f.cutoff;
    const float k = f.resonance;
    const double d = f.denormalOffset;

    const double damp = 1.007 - 0.85 * k;
    const double g = std::min (1.0 + 0.1 * k, std::max (0.001, 1.5 * g0));

    const float in = (float) (x * 0.25 * k + (1.0 - k) * x);
    stageModel1 (f.low, f.band, f.high, in, g, damp, d);
    const float in2 = (float) (0.4 * f.band + f.low);
    stageModel1 (f.low2, f.band2, f.high2, in2, g, damp, d);
    const float out = (float) (0.4 * f.band2 + f.low2);
    return out * 2.0f;
}

// The VCF on filters[0]; a model number other than 0 or 1 bypasses it.
inline float filter (JunoVCF& f, float x, float g0, float k, int model)
{
    f.cutoff = g0;
    f.resonance = k;
    f.model = model;

    float out = x;
    if (model == 0)
        out = model0 (f, x);
    else if (model == 1)
        out = model1 (f, x);

    f.denormalOffset = -f.denormalOffset;
    return out;
}
} // namespace vcf
