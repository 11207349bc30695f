/*
 * Defines the lane form of the voice fields and moves data between it and the voices. load and
 * loadSettings gather each field from width records through small lambdas, so every record slot
 * must point at a valid voice even when fewer are real. store writes back only the first count
 * voices, and only the fields a segment changes. Each lane keeps a pointer to its voice's
 * parameter copy, which param reads every sample. The waveform numbers come from s[0] alone.
 */
#pragma once

// The fields of several JunoVoice records side by side, one voice per lane,
// for the lane form of the voice (VoiceLanes.h): loaded from the voices at
// the start of a segment and stored back at its end.

#include "JunoVoice.h"
#include "Lanes.h"
#include "VoiceSettings.h"

namespace
{
namespace lanes
{
struct OscLanes
{
    Real phase, inc, period;
};

struct SmootherLanes
{
    Real state, offset;
};

// Smoother::withOffset in every lane.
inline Real withOffset (SmootherLanes& sm, Real x)
{
    const Real y = x + sm.offset;
    sm.offset = -sm.offset;
    return y;
}

// outputMode picks model 0's tap, and rateRatio scales the final cutoff.
struct FilterLanes
{
    Real low, band, high, low2, band2, high2;
    Real denormalOffset;
    Real rateRatio;
    Single cutoff, resonance;
    Int outputMode;
};

// The fields of the pack's JunoVoice records that a segment reads and writes.
struct VoiceLanes
{
    const float* params[width]; // each lane's parameter copy, read every sample
    Real sampleRate, velocity, gateLevel;
    Real bendAmount, modWheelAmount, aftertouchAmount;
    Real freq, targetFreq, currentNote, targetNote;
    Mask glide, active;
    Real denormalOffset;
    Real lfoPhase, lfoInc, lfoDelayRamp, pwmPhase, pwmInc;
    Real phaseInc, phaseInc2;
    OscLanes a, b, c, d; // oscPhases 0, 1, 4, 5
    Unsigned noiseSeed;
    SmootherLanes cutoffSmoother, vcaSmoother, inputDcBlocker, outputDcBlocker, highPassSmoother, sawDcBlocker;
    FilterLanes vcf, bass; // filters[0] and filters[2]
    Int envStage;
    Single envLevel;
};

// The voices' VoiceSettings; the waveform choices are the pack's.
struct SettingsLanes
{
    Real octave, dcoLfoDepth, dcoEnvDepth, subLevel;
    Single noiseLevel;
    Mask pwmLfoOn, aftertouchOn;
    Real glideCoeff;
    Real attackRate, decayRate, decayFallRate, sustainRate, releaseRate, lfoDelayRate;
    Real highPassCoeff2, highPassCoeff3;
    Single bassCutoff;
    Real bassGain, bassDamp, inputDcCoeff;
    Single resonance;
    Real keyFollow;
    Int vcfEnvType;
    bool vcfEnvTypeUniform;
    Real vcfLfoDepth;
    int sawWave, pulseWave, subWave;
    bool subOn;
};

// Gathers element index from each lane's parameter copy; index must be below 128, the size of that
// copy.
inline Single param (const VoiceLanes& v, int index)
{
    Single out;
    for (int k = 0; k < width; ++k)
        out[k] = v.params[k][index];
    return out;
}

// withinStoredRange of ParameterRange.h, lane by lane: 0 and 128/127 bound the
// value, NaN gives 0.
inline Single withinStoredRange (Single value)
{
    return select (value > single (0.0f), minOf (value, single (128.0f / 127.0f)), single (0.0f));
}

// choiceOf (value, steps) for the choices 0..3; other choices come out as -1.
inline Int choiceOf (Single value, float steps)
{
    const Single x = value * steps;
    const Int inRange = (x > -1.0f) & (x < 4.0f);
    const Int c = truncate (select (inRange, x, single (0.0f)));
    return select (inRange, c, select (x != x, integer (0), integer (-1)));
}

// Widens the int comparison to a mask as wide as the Real lanes.
inline Mask isChoice (Int choice, int32_t n)
{
    return widen (choice == n);
}

// Loading the lanes from the voices and storing them back.
template <typename Vector, typename Record, typename Field> inline Vector lanesOf (Record* const* records, Field field)
{
    Vector out;
    for (int k = 0; k < width; ++k)
        out[k] = field (*records[k]);
    return out;
}

template <typename Field> inline Real realOf (JunoVoice* const* voices, Field field)
{
    return lanesOf<Real> (voices, field);
}

template <typename Field> inline Real realOf (const VoiceSettings* const* settings, Field field)
{
    return lanesOf<Real> (settings, field);
}

template <typename Field> inline Single singleOf (JunoVoice* const* voices, Field field)
{
    return lanesOf<Single> (voices, field);
}

template <typename Field> inline Single singleOf (const VoiceSettings* const* settings, Field field)
{
    return lanesOf<Single> (settings, field);
}

template <typename Field> inline Int intOf (JunoVoice* const* voices, Field field)
{
    return lanesOf<Int> (voices, field);
}

template <typename Field> inline Mask maskOf (JunoVoice* const* voices, Field field)
{
    // true becomes -1, with all bits set, the form select expects.
    return lanesOf<Mask> (voices, [&field] (const JunoVoice& v) { return field (v) ? -1 : 0; });
}

template <typename Field> inline Mask maskOf (const VoiceSettings* const* settings, Field field)
{
    return lanesOf<Mask> (settings, [&field] (const VoiceSettings& s) { return field (s) ? -1 : 0; });
}

// Gathers one smoother slot's state and offset from every voice; slot is one of JunoVoice's
// smoother enum values.
inline SmootherLanes smootherOf (JunoVoice* const* voices, int slot)
{
    return { realOf (voices, [slot] (const JunoVoice& v) { return v.smoothers[slot].state; }),
             realOf (voices, [slot] (const JunoVoice& v) { return v.smoothers[slot].offset; }) };
}

// osc is an index into oscPhases; load uses 0, 1, 4 and 5.
inline OscLanes oscOf (JunoVoice* const* voices, int osc)
{
    return { realOf (voices, [osc] (const JunoVoice& v) { return v.oscPhases[osc].phase; }),
             realOf (voices, [osc] (const JunoVoice& v) { return v.oscPhases[osc].inc; }),
             realOf (voices, [osc] (const JunoVoice& v) { return v.oscPhases[osc].period; }) };
}

inline FilterLanes filterOf (JunoVoice* const* voices, int index)
{
    FilterLanes f;
    f.low = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].low; });
    f.band = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].band; });
    f.high = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].high; });
    f.low2 = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].low2; });
    f.band2 = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].band2; });
    f.high2 = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].high2; });
    f.denormalOffset = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].denormalOffset; });
    f.rateRatio = realOf (voices, [index] (const JunoVoice& v) { return v.filters[index].rateRatio; });
    f.cutoff = singleOf (voices, [index] (const JunoVoice& v) { return v.filters[index].cutoff; });
    f.resonance = singleOf (voices, [index] (const JunoVoice& v) { return v.filters[index].resonance; });
    f.outputMode = intOf (voices, [index] (const JunoVoice& v) { return v.filters[index].outputMode; });
    return f;
}

// Only oscillators 0, 1, 4 and 5 and filters 0 and 2 are loaded. noiseSeed passes through int32_t,
// so its bits reach the unsigned lanes unchanged.
inline VoiceLanes load (JunoVoice* const* voices)
{
    VoiceLanes v;
    for (int k = 0; k < width; ++k)
        v.params[k] = voices[k]->params;
    v.sampleRate = realOf (voices, [] (const JunoVoice& x) { return x.sampleRate; });
    v.velocity = realOf (voices, [] (const JunoVoice& x) { return x.velocity; });
    v.gateLevel = realOf (voices, [] (const JunoVoice& x) { return x.gateLevel; });
    v.bendAmount = realOf (voices, [] (const JunoVoice& x) { return x.bendAmount; });
    v.modWheelAmount = realOf (voices, [] (const JunoVoice& x) { return x.modWheelAmount; });
    v.aftertouchAmount = realOf (voices, [] (const JunoVoice& x) { return x.aftertouchAmount; });
    v.freq = realOf (voices, [] (const JunoVoice& x) { return x.freq; });
    v.targetFreq = realOf (voices, [] (const JunoVoice& x) { return x.targetFreq; });
    v.currentNote = realOf (voices, [] (const JunoVoice& x) { return x.currentNote; });
    v.targetNote = realOf (voices, [] (const JunoVoice& x) { return x.targetNote; });
    v.glide = maskOf (voices, [] (const JunoVoice& x) { return x.glide; });
    v.active = maskOf (voices, [] (const JunoVoice& x) { return x.active; });
    v.denormalOffset = realOf (voices, [] (const JunoVoice& x) { return x.denormalOffset; });
    v.lfoPhase = realOf (voices, [] (const JunoVoice& x) { return x.lfoPhase; });
    v.lfoInc = realOf (voices, [] (const JunoVoice& x) { return x.lfoInc; });
    v.lfoDelayRamp = realOf (voices, [] (const JunoVoice& x) { return x.lfoDelayRamp; });
    v.pwmPhase = realOf (voices, [] (const JunoVoice& x) { return x.pwmPhase; });
    v.pwmInc = realOf (voices, [] (const JunoVoice& x) { return x.pwmInc; });
    v.phaseInc = realOf (voices, [] (const JunoVoice& x) { return x.phaseInc; });
    v.phaseInc2 = realOf (voices, [] (const JunoVoice& x) { return x.phaseInc2; });
    v.a = oscOf (voices, 0);
    v.b = oscOf (voices, 1);
    v.c = oscOf (voices, 4);
    v.d = oscOf (voices, 5);
    v.noiseSeed = (Unsigned) intOf (voices, [] (const JunoVoice& x) { return (int32_t) x.noiseSeed; });
    v.cutoffSmoother = smootherOf (voices, JunoVoice::cutoffSmoother);
    v.vcaSmoother = smootherOf (voices, JunoVoice::vcaSmoother);
    v.inputDcBlocker = smootherOf (voices, JunoVoice::inputDcBlocker);
    v.outputDcBlocker = smootherOf (voices, JunoVoice::outputDcBlocker);
    v.highPassSmoother = smootherOf (voices, JunoVoice::highPassSmoother);
    v.sawDcBlocker = smootherOf (voices, JunoVoice::sawDcBlocker);
    v.vcf = filterOf (voices, 0);
    v.bass = filterOf (voices, 2);
    v.envStage = intOf (voices, [] (const JunoVoice& x) { return x.envStage; });
    v.envLevel = singleOf (voices, [] (const JunoVoice& x) { return x.envLevel; });
    return v;
}

// The waveform numbers and subOn come from s[0] alone; subOn is true when s[0]'s subLevel is above
// 0. vcfEnvTypeUniform is worked out once here so that vcf::envelopeAmount can switch on lane 0.
inline SettingsLanes loadSettings (const VoiceSettings* const* s)
{
    SettingsLanes out;
    out.octave = realOf (s, [] (const VoiceSettings& x) { return x.octave; });
    out.dcoLfoDepth = realOf (s, [] (const VoiceSettings& x) { return x.dcoLfoDepth; });
    out.dcoEnvDepth = realOf (s, [] (const VoiceSettings& x) { return x.dcoEnvDepth; });
    out.subLevel = realOf (s, [] (const VoiceSettings& x) { return x.subLevel; });
    out.noiseLevel = singleOf (s, [] (const VoiceSettings& x) { return x.noiseLevel; });
    out.pwmLfoOn = maskOf (s, [] (const VoiceSettings& x) { return x.pwmLfoOn; });
    out.aftertouchOn = maskOf (s, [] (const VoiceSettings& x) { return x.aftertouchOn; });
    out.glideCoeff = realOf (s, [] (const VoiceSettings& x) { return x.glideCoeff; });
    out.attackRate = realOf (s, [] (const VoiceSettings& x) { return x.attackRate; });
    out.decayRate = realOf (s, [] (const VoiceSettings& x) { return x.decayRate; });
    out.decayFallRate = realOf (s, [] (const VoiceSettings& x) { return x.decayFallRate; });
    out.sustainRate = realOf (s, [] (const VoiceSettings& x) { return x.sustainRate; });
    out.releaseRate = realOf (s, [] (const VoiceSettings& x) { return x.releaseRate; });
    out.lfoDelayRate = realOf (s, [] (const VoiceSettings& x) { return x.lfoDelayRate; });
    out.highPassCoeff2 = realOf (s, [] (const VoiceSettings& x) { return x.highPassCoeff2; });
    out.highPassCoeff3 = realOf (s, [] (const VoiceSettings& x) { return x.highPassCoeff3; });
    out.bassCutoff = singleOf (s, [] (const VoiceSettings& x) { return x.bassCutoff; });
    out.bassGain = realOf (s, [] (const VoiceSettings& x) { return x.bassGain; });
    out.bassDamp = realOf (s, [] (const VoiceSettings& x) { return x.bassDamp; });
    out.inputDcCoeff = realOf (s, [] (const VoiceSettings& x) { return x.inputDcCoeff; });
    out.resonance = singleOf (s, [] (const VoiceSettings& x) { return x.resonance; });
    out.keyFollow = realOf (s, [] (const VoiceSettings& x) { return x.keyFollow; });
    out.vcfEnvType = lanesOf<Int> (s, [] (const VoiceSettings& x) { return x.vcfEnvType; });
    out.vcfEnvTypeUniform = uniform (out.vcfEnvType);
    out.vcfLfoDepth = realOf (s, [] (const VoiceSettings& x) { return x.vcfLfoDepth; });
    out.sawWave = s[0]->sawWave;
    out.pulseWave = s[0]->pulseWave;
    out.subWave = s[0]->subWave;
    out.subOn = s[0]->subLevel > 0.0;
    return out;
}

// truncToInt (Truncate.h), for the model number a lane stores.
inline int32_t modelNumber (float value)
{
    const double x = value;
    if (! (x == x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return (int32_t) x;
}

inline void storeSmoother (Smoother& out, const SmootherLanes& sm, int k)
{
    out.state = sm.state[k];
    out.offset = sm.offset[k];
}

inline void storeOsc (OscPhase& out, const OscLanes& osc, int k)
{
    out.phase = osc.phase[k];
    out.inc = osc.inc[k];
    out.period = osc.period[k];
}

// The setting fields (cutoff, resonance, model, output mode and rateRatio) are not written here;
// store decides those.
inline void storeFilterStates (JunoVCF& out, const FilterLanes& f, int k)
{
    out.low = f.low[k];
    out.band = f.band[k];
    out.high = f.high[k];
    out.low2 = f.low2[k];
    out.band2 = f.band2[k];
    out.high2 = f.high2[k];
    out.denormalOffset = f.denormalOffset[k];
}

// What the segment's samples left in the VCF's setting fields.
struct LastSettings
{
    bool rendered = false;
    Single model;
    Mask ranBass = {};
};

// Writes back the first count lanes only. Inputs such as targetFreq, velocity, lfoInc and the
// parameters are not stored. The VCF's cutoff, resonance and model are written only when a sample
// was rendered, and filters[2]'s cutoff only where the bass boost ran.
inline void store (const VoiceLanes& v, const SettingsLanes& s, const LastSettings& last, JunoVoice* const* voices,
                   int count)
{
    for (int k = 0; k < count; ++k)
    {
        JunoVoice& out = *voices[k];
        out.freq = v.freq[k];
        out.currentNote = v.currentNote[k];
        out.active = v.active[k] != 0;
        out.denormalOffset = v.denormalOffset[k];
        out.lfoPhase = v.lfoPhase[k];
        out.lfoDelayRamp = v.lfoDelayRamp[k];
        out.pwmPhase = v.pwmPhase[k];
        out.phaseInc = v.phaseInc[k];
        out.phaseInc2 = v.phaseInc2[k];
        storeOsc (out.oscPhases[0], v.a, k);
        storeOsc (out.oscPhases[1], v.b, k);
        storeOsc (out.oscPhases[4], v.c, k);
        storeOsc (out.oscPhases[5], v.d, k);
        out.noiseSeed = v.noiseSeed[k];
        storeSmoother (out.smoothers[JunoVoice::cutoffSmoother], v.cutoffSmoother, k);
        storeSmoother (out.smoothers[JunoVoice::vcaSmoother], v.vcaSmoother, k);
        storeSmoother (out.smoothers[JunoVoice::inputDcBlocker], v.inputDcBlocker, k);
        storeSmoother (out.smoothers[JunoVoice::outputDcBlocker], v.outputDcBlocker, k);
        storeSmoother (out.smoothers[JunoVoice::highPassSmoother], v.highPassSmoother, k);
        storeSmoother (out.smoothers[JunoVoice::sawDcBlocker], v.sawDcBlocker, k);
        storeFilterStates (out.filters[0], v.vcf, k);
        storeFilterStates (out.filters[2], v.bass, k);
        if (last.rendered)
        {
            out.filters[0].cutoff = v.vcf.cutoff[k];
            out.filters[0].resonance = v.vcf.resonance[k];
            out.filters[0].model = modelNumber (last.model[k]);
        }
        if (last.ranBass[k] != 0)
            out.filters[2].cutoff = s.bassCutoff[k];
        out.envStage = v.envStage[k];
        out.envLevel = v.envLevel[k];
    }
}
} // namespace lanes
} // namespace
