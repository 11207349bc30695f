/*
 * Runs the filter section per lane. The input is DC-blocked and driven, then goes through the
 * high-pass choice of parameter 13: a bass boost on filters[2] or a one-pole high-pass. The cutoff
 * is smoothed, and one of two state-variable models runs on filters[0]. Each stage runs only if
 * some lane needs it, and Running leaves the state of skipped lanes untouched.
 */
#pragma once

// High-pass stage, input DC blocker, drive, cutoff and the two VCF models of
// Vcf.h, lane by lane.

#include "LaneVoice.h"

namespace
{
namespace lanes
{
namespace vcf
{
constexpr float vcfFreqOffset = 0.14f;
constexpr double cutoffSmoothing = 0.5;
constexpr float minCutoff = 0.001f;

// The lanes a stage runs in: the others keep their state. Where it runs in
// every lane (the usual case) its results stand without a select.
struct Running
{
    Mask lanes;
    bool every;

    explicit Running (Int on)
        : lanes (widen (on))
        , every (all (on))
    {
    }

    Real keep (Real now, Real before) const { return every ? now : select (lanes, now, before); }
    Single keep (Single now, Single before) const { return every ? now : select (narrow (lanes), now, before); }
};

// The output is the input minus the one-pole state. The state and the alternating offset advance
// only in running lanes.
inline Single onePoleHighPass (SmootherLanes& sm, Single x, Real coeff, const Running& on)
{
    const Real in = toReal (x);
    const Real state = sm.state + ((in + sm.offset) - sm.state) * coeff;
    sm.state = on.keep (state, sm.state);
    sm.offset = on.keep (-sm.offset, sm.offset);
    return toSingle (in - state);
}

// A state-variable low-pass with gain bassGain and damping bassDamp. Four times its low output is
// added to the input, boosting the bass.
inline Single boostBass (FilterLanes& f, const SettingsLanes& s, Single x, const Running& on)
{
    const Real g = s.bassGain;
    const Real damp = s.bassDamp;
    const Real d = f.denormalOffset;

    const Real in = toReal (toSingle (toReal (x) + d));
    const Real band = g * (in - damp * f.band - f.low) + d + f.band;
    const Real low = g * band + d + f.low;
    const Real high = (in - damp * band) - low;
    const Real newBand = high * g + band;
    const Real newLow = newBand * g + low;

    f.high = on.keep (high, f.high);
    f.band = on.keep (newBand, f.band);
    f.low = on.keep (newLow, f.low);
    f.denormalOffset = on.keep (-d, d);
    return toSingle (4.0 * newLow) + x;
}

// VCF HPF per lane; ranBass collects the lanes that ran the bass boost.
inline Single highPass (VoiceLanes& v, const SettingsLanes& s, Single x, Mask& ranBass)
{
    const Int setting = choiceOf (param (v, 13), 3.0f);
    Single out = x;
    // Settings 2 and 3 take the one-pole high-pass, each with its own coefficient, and setting 0
    // takes the bass boost. Setting 1 and out-of-range choices pass x through.
    const Int onePole = (setting == 2) | (setting == 3);
    if (any (onePole))
    {
        const Running on (onePole);
        const Real coeff = select (isChoice (setting, 3), s.highPassCoeff3, s.highPassCoeff2);
        out = on.keep (onePoleHighPass (v.highPassSmoother, x, coeff, on), out);
    }
    const Int bass = setting == 0;
    if (any (bass))
    {
        const Running on (bass);
        out = on.keep (boostBass (v.bass, s, x, on), out);
        // store uses this mask to write bassCutoff only for the lanes that ran the boost.
        ranBass |= on.lanes;
    }
    return out;
}

inline Single blockDcAndDrive (VoiceLanes& v, const SettingsLanes& s, Single x)
{
    SmootherLanes& sm = v.inputDcBlocker;
    const Real in = toReal (x);
    sm.state = sm.state + (withOffset (sm, in) - sm.state) * s.inputDcCoeff;
    const Single blocked = toSingle (in - sm.state);
    // Drive is 1 plus 1.5 x parameter 21, so it runs from 1 to about 2.51; a parameter value of
    // 0.5 gives 1.75.
    const Real drive = toReal (1.5f * withinStoredRange (param (v, 21))) + 1.0;
    return toSingle (toReal (blocked) * drive);
}

// Offers the same choices as the DCO envelope, except that choice 3 gives the velocity alone,
// without the envelope.
inline Real envelopeAmount (const VoiceLanes& v, const SettingsLanes& s)
{
    const Real env = toReal (v.envLevel);
    if (s.vcfEnvTypeUniform)
    {
        switch (s.vcfEnvType[0])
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
                return real (0.0);
        }
    }
    Real out = real (0.0);
    out = select (isChoice (s.vcfEnvType, 0), env, out);
    out = select (isChoice (s.vcfEnvType, 1), -env, out);
    out = select (isChoice (s.vcfEnvType, 2), env * v.velocity, out);
    out = select (isChoice (s.vcfEnvType, 3), v.velocity, out);
    return out;
}

// Sums the LFO, the envelope by parameter 16, the signal itself by parameter 58, the base
// frequency and the expression, then multiplies by keyFollow. Each sample the smoother moves
// halfway toward that value. The result is clamped to 0.001..1 and raised to the fourth power, so
// 0.5 gives 0.0625 times rateRatio.
inline Single cutoff (VoiceLanes& v, const SettingsLanes& s, Single x, Real lfo, float vcfFreq)
{
    const Real env = envelopeAmount (v, s);
    const Real expressionDepth = toReal (param (v, 20));
    const Real expression = select (s.aftertouchOn, expressionDepth * v.aftertouchAmount * 0.25,
                                    expressionDepth * v.modWheelAmount * lfo * 0.25);
    const Single signalMod = withinStoredRange (param (v, 58)) * x * 2.5f;
    const float base = vcfFreq - vcfFreqOffset;
    const Real value = (lfo * 0.25 * s.vcfLfoDepth + toReal (param (v, 16)) * env * 0.8 + toReal (signalMod) +
                        (double) base + expression) *
                       s.keyFollow;

    SmootherLanes& sm = v.cutoffSmoother;
    sm.state = sm.state + (withOffset (sm, value) - sm.state) * cutoffSmoothing;

    const Single c = clampOf (toSingle (sm.state), single (minCutoff), single (1.0f));
    return toSingle (toReal (c * c * c * c) * v.vcf.rateRatio);
}

// One state-variable pass; each of the three updates uses the one just made before it.
inline void passModel0 (Real& low, Real& band, Real& high, Real in, Real g, Real damp, Real d)
{
    high = ((in - damp * band) - low) + d;
    band = g * high + d + band;
    low = g * band + d + low;
}

inline Single model0 (FilterLanes& f, Single x, const Running& on, const double* exp2Table)
{
    const Single g0 = f.cutoff;
    const Single k = f.resonance;
    const Real kReal = toReal (k);
    const Real d = f.denormalOffset;

    const Single in = toSingle (toReal (k * x) + toReal (1.5f * x) * (1.0 - kReal));
    const Single q = minOf (single (0.5f), g0 * g0);
    const Real g = clampOf (1.4 * toReal (g0), real (0.001), real (1.1));
    const Real damp = 1.007 - kReal;

    Real low = f.low, band = f.band, high = f.high;
    passModel0 (low, band, high, toReal (in), g, damp, d);
    const Real tap = select (widen (f.outputMode == 1), band, select (widen (f.outputMode == 2), high, low));
    const Single y1 = toSingle ((1.0 - kReal) * tap);
    passModel0 (low, band, high, toReal (y1), g, damp, d);
    const Single y2 = toSingle (low);

    f.low = on.keep (tanhOf (low, exp2Table), f.low);
    f.band = on.keep (tanhOf (band, exp2Table), f.band);
    f.high = on.keep (tanhOf (high, exp2Table), f.high);

    const Real qReal = toReal (q);
    return toSingle (toReal (y2) * ((1.0 - qReal) * 2.5 + qReal));
}

// Two half-steps; the low state is soft-limited as 2 tanh(x/2).
inline void stageModel1 (Real& low, Real& band, Real& high, Real in, Real g, Real damp, Real d, const double* exp2Table)
{
    const Real b = ((in - damp * band - low) + d) * g + d + band;
    const Real l = g * b + d + low;
    high = ((in - damp * b) - l) + d;
    band = g * high + d + b;
    low = 2.0 * tanhOf ((g * band + d + l) * 0.5, exp2Table);
}

// Two stages run in series, each passing 0.4 x band + low on to the next, and the final output is
// doubled. g is 1.5 x cutoff, held between 0.001 and 1 + 0.1 x resonance.
inline Single model1 (FilterLanes& f, Single x, const Running& on, const double* exp2Table)
{
    const Real kReal = toReal (f.resonance);
    const Real xReal = toReal (x);
    const Real d = f.denormalOffset;

    const Real damp = 1.007 - 0.85 * kReal;
    const Real g = minOf (1.0 + 0.1 * kReal, maxOf (real (0.001), 1.5 * toReal (f.cutoff)));

    const Single in = toSingle (xReal * 0.25 * kReal + (1.0 - kReal) * xReal);
    Real low = f.low, band = f.band, high = f.high;
    stageModel1 (low, band, high, toReal (in), g, damp, d, exp2Table);
    const Single in2 = toSingle (0.4 * band + low);
    Real low2 = f.low2, band2 = f.band2, high2 = f.high2;
    stageModel1 (low2, band2, high2, toReal (in2), g, damp, d, exp2Table);
    const Single out = toSingle (0.4 * band2 + low2);

    f.low = on.keep (low, f.low);
    f.band = on.keep (band, f.band);
    f.high = on.keep (high, f.high);
    f.low2 = on.keep (low2, f.low2);
    f.band2 = on.keep (band2, f.band2);
    f.high2 = on.keep (high2, f.high2);
    return out * 2.0f;
}

// The VCF on filters[0]; each lane runs the model its parameter 59 names.
inline Single filter (FilterLanes& f, Single x, Single g0, Single k, Int model, const double* exp2Table)
{
    f.cutoff = g0;
    f.resonance = k;

    Single out = x;
    const Int first = model == 0;
    const Int second = model == 1;
    if (any (first))
    {
        const Running on (first);
        out = on.keep (model0 (f, x, on, exp2Table), out);
    }
    if (any (second))
    {
        const Running on (second);
        out = on.keep (model1 (f, x, on, exp2Table), out);
    }

    // The offset flips in every lane each sample, whichever model ran. Model numbers other than 0
    // and 1 pass x through.
    f.denormalOffset = -f.denormalOffset;
    return out;
}
} // namespace vcf
} // namespace lanes
} // namespace
