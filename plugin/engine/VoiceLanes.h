#pragma once

// The voice of VoiceRender.cpp for four voices at once, one per lane: the same
// steps in the same order with the same arithmetic, stage by stage beside the
// scalar ones in Dco.h, Envelope.h, Vcf.h and Vca.h. A per-voice branch
// becomes a per-lane select; the waveform choices are shared by the pack
// (voicepack::canShare). Compiled once per instruction set (VoicePack*.cpp);
// see Lanes.h for why everything here has internal linkage.

#include "JunoVoice.h"
#include "Lanes.h"
#include "VoicePack.h"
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

struct FilterLanes
{
    Real low, band, high, low2, band2, high2;
    Real denormalOffset;
    Real rateRatio;
    Single cutoff, resonance;
    Int outputMode;
};

// The fields of four JunoVoice records that a segment reads and writes.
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

// VoiceSettings of four voices; the waveform choices are the pack's.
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

inline Single param (const VoiceLanes& v, int index)
{
    Single out;
    for (int k = 0; k < width; ++k)
        out[k] = v.params[k][index];
    return out;
}

// choiceOf (value, steps) for the choices 0..3; other choices come out as -1.
inline Int choiceOf (Single value, float steps)
{
    const Single x = value * steps;
    const Int inRange = (x > -1.0f) & (x < 4.0f);
    const Int c = truncate (select (inRange, x, single (0.0f)));
    return select (inRange, c, select (x != x, integer (0), integer (-1)));
}

inline Mask isChoice (Int choice, int32_t n)
{
    return widen (choice == n);
}

namespace envelope
{
constexpr double attackOvershoot = 1.25;
constexpr double settleStep = 1e-7;

inline Real triangle (Real phase)
{
    return select (phase < 0.25, 4.0 * phase,
                   select (phase < 0.75, 1.0 - 4.0 * (phase - 0.25), 4.0 * (phase - 0.75) - 1.0));
}

inline Real stepLfo (VoiceLanes& v, const SettingsLanes& s)
{
    const Real lfo = triangle (v.lfoPhase) * v.lfoDelayRamp;
    v.lfoPhase = wrapCycle (v.lfoPhase + v.lfoInc);
    v.lfoDelayRamp = minOf (real (1.0), v.lfoDelayRamp + s.lfoDelayRate);
    return lfo;
}

inline void advancePwmLfo (VoiceLanes& v)
{
    v.pwmPhase = wrapCycle (v.pwmPhase + v.pwmInc);
}

inline Single approach (Single level, Real target, Real rate)
{
    const Real l = toReal (level);
    const Single moved = toSingle (l + (target - l) * rate);
    return toSingle (toReal (moved) - settleStep);
}

// T1: the level rises until it passes 1.25 x L1.
inline void attackStep (const VoiceLanes& v, const SettingsLanes& s, Single& level, Int& stage)
{
    const Real l1 = toReal (param (v, 29));
    const Single rising = toSingle (toReal (v.envLevel) + s.attackRate);
    const Int overshot = narrow (toReal (rising) > attackOvershoot * l1);
    level = select (overshot, toSingle (attackOvershoot * l1), rising);
    stage = select (overshot, integer (2), integer (1));
}

// T2: the direction follows L2 against L1, not against the level.
inline void decayStep (const VoiceLanes& v, const SettingsLanes& s, Single& level, Int& stage)
{
    const Single l1 = param (v, 29);
    const Single l2 = param (v, 31);
    const Real now = toReal (v.envLevel);
    const Int up = l2 > l1;
    const Single raised = toSingle (now + s.decayRate);
    const Single lowered = toSingle (now - s.decayFallRate);
    const Int reached = select (up, raised > l2, lowered < l2);
    level = select (reached, l2, select (up, raised, lowered));
    stage = select (reached, integer (4), integer (3));
}

inline Single sustainStep (const VoiceLanes& v, const SettingsLanes& s)
{
    return approach (v.envLevel, toReal (param (v, 33)) + v.denormalOffset, s.sustainRate);
}

inline Single releaseStep (const VoiceLanes& v, const SettingsLanes& s)
{
    return approach (v.envLevel, v.denormalOffset, s.releaseRate);
}

// One envelope sample. Lanes in one stage (the usual case) take that stage's
// step; lanes in different stages take every stage's and select.
inline void stepEnvelope (VoiceLanes& v, const SettingsLanes& s)
{
    const Int stage = v.envStage;
    Single next = v.envLevel;
    Int nextStage = stage;

    if (uniform (stage))
    {
        switch (stage[0])
        {
            case 0:
                nextStage = integer (1);
                break;
            case 1:
                attackStep (v, s, next, nextStage);
                break;
            case 2:
                nextStage = integer (3);
                break;
            case 3:
                decayStep (v, s, next, nextStage);
                break;
            case 4:
                next = sustainStep (v, s);
                break;
            case 5:
                next = releaseStep (v, s);
                break;
            default:
                break;
        }
    }
    else
    {
        Single attackLevel, decayLevel;
        Int attackStage, decayStage;
        attackStep (v, s, attackLevel, attackStage);
        decayStep (v, s, decayLevel, decayStage);

        next = select (stage == 1, attackLevel, next);
        next = select (stage == 3, decayLevel, next);
        next = select (stage == 4, sustainStep (v, s), next);
        next = select (stage == 5, releaseStep (v, s), next);

        nextStage = select (stage == 0, integer (1), nextStage);
        nextStage = select (stage == 1, attackStage, nextStage);
        nextStage = select (stage == 2, integer (3), nextStage);
        nextStage = select (stage == 3, decayStage, nextStage);
    }

    v.envStage = nextStage;
    v.envLevel = select (next < 0.0f, single (0.0f), next);
}
} // namespace envelope

// The mg and juno table lookups of Wavetables.h, lane by lane. The table a
// lane reads is chosen by its oscillator's period or frequency, which change
// only with the pitch: the choice is remade when the increments change.
struct MgChoice
{
    Int start = {}, length = {};
    Single lengthF = {};
};

inline Single cycleFraction (Real phase)
{
    const Single u = toSingle (phase - floorOf (phase));
    return select (u < 1.0f, u, single (0.0f));
}

inline MgChoice chooseMg (const WaveTable& t, Real period)
{
    const int last = t.mapCount - 1;
    const Mask top = period >= (double) last;
    const Mask positive = period > 0.0;
    const Int whole = truncate (select (positive & ~top, period, real (0.0)));
    const Int p = select (narrow (top), integer (last), select (narrow (positive), whole, integer (0)));
    const Int table = gather<uint8_t, Int> (t.map, p);
    MgChoice c;
    c.length = gather<int32_t, Int> (t.length, table);
    c.start = gather<int32_t, Int> (t.index, table);
    c.lengthF = __builtin_convertvector(c.length, Single);
    return c;
}

inline Single mgLookup (const float* data, const MgChoice& c, Real phase)
{
    const Single f = c.lengthF * cycleFraction (phase);
    Int i = truncate (f);
    const Single w = f - __builtin_convertvector(i, Single);
    i = select (i >= c.length, i - c.length, i);
    const Int next = select (i + 1 < c.length, i + 1, integer (0));
    return gatherSingle (data, c.start + i) * (1.0f - w) + w * gatherSingle (data, c.start + next);
}

constexpr int junoCycle = 2048;

inline Int chooseJuno (const WaveTable& t, const uint8_t* freqMap, Real hz)
{
    constexpr int lastFrequency = 22049;
    const Mask top = hz >= (double) lastFrequency;
    const Mask positive = hz > 0.0;
    const Int whole = truncate (select (positive & ~top, hz, real (0.0)));
    const Int k = select (narrow (top), integer (lastFrequency), select (narrow (positive), whole, integer (0)));
    Int table = gather<uint8_t, Int> (freqMap, k);
    table = select (table < 128, table, integer (127));
    return gather<int32_t, Int> (t.index, table);
}

inline Single junoLookup (const float* data, Int start, Real phase)
{
    const Single f = (float) junoCycle * cycleFraction (phase);
    const Int whole = truncate (f);
    const Single w = f - __builtin_convertvector(whole, Single);
    const Int i = whole & (junoCycle - 1);
    return gatherSingle (data, start + i) * (1.0f - w) + w * gatherSingle (data, start + ((i + 1) & (junoCycle - 1)));
}

// The lookups the pack's waveforms make, with their table choices.
struct Tables
{
    const WaveTable* sets = nullptr;
    const uint8_t* junoMap = nullptr;
    bool needSawA = false, needSquB = false, needSawC = false, needSquC = false, needSawD = false;
    bool needJuno1A = false, needJuno1B = false, needJuno4A = false, needJuno5A = false, needSub3C = false;
    MgChoice sawA, squB, sawC, squC, sawD;
    Int juno1A = {}, juno1B = {}, juno4A = {}, juno5A = {}, sub3C = {};

    Tables() = default;
    Tables (const WaveTable* waveTables, const uint8_t* map, const SettingsLanes& s)
        : sets (waveTables)
        , junoMap (map)
    {
        const int saw = s.sawWave;
        const int pulse = s.pulseWave;
        const int sub = s.subOn ? s.subWave : -1;
        needSawA = saw == 1 || saw == 2 || pulse == 1 || pulse == 2;
        needSquB = saw == 2 || sub == 2;
        needSawC = sub == 0 || sub == 1;
        needSquC = sub == 2;
        needSawD = sub == 4 || sub == 5;
        needJuno1A = saw == 3 || pulse == 3;
        needJuno1B = saw == 3;
        needJuno4A = saw == 4;
        needJuno5A = saw == 5;
        needSub3C = sub == 3;
    }

    void choose (const VoiceLanes& v)
    {
        const WaveTable& mgsaw = sets[JunoVoice::mgsaw];
        const WaveTable& mgsqu = sets[JunoVoice::mgsqu];
        if (needSawA)
            sawA = chooseMg (mgsaw, v.a.period);
        if (needSquB)
            squB = chooseMg (mgsqu, v.b.period);
        if (needSawC)
            sawC = chooseMg (mgsaw, v.c.period);
        if (needSquC)
            squC = chooseMg (mgsqu, v.c.period);
        if (needSawD)
            sawD = chooseMg (mgsaw, v.d.period);

        const Real hzA = v.phaseInc * v.sampleRate;
        const Real hzB = v.phaseInc2 * v.sampleRate;
        const Real hzC = v.phaseInc * 0.5 * v.sampleRate;
        if (needJuno1A)
            juno1A = chooseJuno (sets[JunoVoice::junosaw1], junoMap, hzA);
        if (needJuno1B)
            juno1B = chooseJuno (sets[JunoVoice::junosaw1], junoMap, hzB);
        if (needJuno4A)
            juno4A = chooseJuno (sets[JunoVoice::junosaw4], junoMap, hzA);
        if (needJuno5A)
            juno5A = chooseJuno (sets[JunoVoice::junosaw5], junoMap, hzA);
        if (needSub3C)
            sub3C = chooseJuno (sets[JunoVoice::junosub3], junoMap, hzC);
    }

    const float* data (int set) const { return sets[set].data; }
};

namespace dco
{
constexpr double maxIncrement = 0.5;
constexpr float mixGain = 0.1f;
constexpr double sawDcCoeff = 1.0 - 0.999;

inline Real envelopeAmount (const VoiceLanes& v, const SettingsLanes& s)
{
    const Int type = choiceOf (param (v, 3), 3.0f);
    const Real amount = toReal (v.envLevel) * s.dcoEnvDepth;
    if (uniform (type))
    {
        switch (type[0])
        {
            case 0:
                return amount;
            case 1:
                return -amount;
            case 2:
                return amount * v.velocity;
            case 3:
                return -(amount * v.velocity);
            default:
                return real (0.0);
        }
    }
    const Real dynamic = amount * v.velocity;
    Real out = real (0.0);
    out = select (isChoice (type, 0), amount, out);
    out = select (isChoice (type, 1), -amount, out);
    out = select (isChoice (type, 2), dynamic, out);
    out = select (isChoice (type, 3), -dynamic, out);
    return out;
}

inline void glide (VoiceLanes& v, const SettingsLanes& s)
{
    if (! any (v.glide))
        return;
    const Real c = s.glideCoeff;
    v.freq = select (v.glide, v.freq + ((v.targetFreq + v.denormalOffset) - v.freq) * c, v.freq);
    v.currentNote =
        select (v.glide, v.currentNote + ((v.denormalOffset + v.targetNote) - v.currentNote) * c, v.currentNote);
}

struct PitchMemo
{
    Real octaves = real (__builtin_nan (""));
    Real freq = real (__builtin_nan (""));
    Real phaseInc = real (__builtin_nan (""));
};

inline void setPitch (VoiceLanes& v, const SettingsLanes& s, Real lfo, Real envAmount, PitchMemo& memo,
                      const double* exp2Table)
{
    const Real bendRange = toReal (param (v, 5));
    const Real vibratoRange = toReal (param (v, 4));
    const Real extraOctaves = toReal (param (v, 39));
    Real octaves = lfo * s.dcoLfoDepth * 3.0 / 12.0 + envAmount * 2.5 + bendRange * (2.0 * v.bendAmount - 1.0);
    octaves = select (s.aftertouchOn, octaves + v.modWheelAmount * lfo / 12.0, octaves);
    const Real vibratoDepth = select (s.aftertouchOn, v.aftertouchAmount, v.modWheelAmount);
    octaves = octaves + 2.0 * vibratoRange * vibratoDepth * lfo / 12.0 + s.octave + 2.0 * extraOctaves;

    if (all ((octaves == memo.octaves) & (v.freq == memo.freq)))
        return;
    memo.octaves = octaves;
    memo.freq = v.freq;

    const Real inc = exp2Of (octaves, exp2Table) * v.freq / v.sampleRate;
    v.phaseInc = minOf (real (maxIncrement), inc);
    v.phaseInc2 = minOf (real (maxIncrement), 2.0 * inc);
}

inline Real pulseWidth (const VoiceLanes& v, const SettingsLanes& s, Real pwmLfo)
{
    const Real base = toReal (param (v, 11));
    return select (s.pwmLfoOn, 0.5 * base + 0.5 * base * pwmLfo, base);
}

// Returns whether the increments changed, and with them the table choices.
inline bool advanceOscillators (VoiceLanes& v, PitchMemo& memo)
{
    bool changed = false;
    if (any (v.phaseInc != memo.phaseInc))
    {
        memo.phaseInc = v.phaseInc;
        v.a.inc = minOf (real (maxIncrement), v.phaseInc);
        v.a.period = 1.0 / v.a.inc;
        v.b.inc = minOf (real (maxIncrement), 2.0 * v.a.inc);
        v.b.period = select (v.b.inc == 2.0 * v.a.inc, 0.5 * v.a.period, 1.0 / v.b.inc);
        v.c.inc = minOf (real (maxIncrement), v.phaseInc * 0.5);
        v.c.period = 2.0 * v.a.period;
        v.d.inc = minOf (real (maxIncrement), v.phaseInc * 0.25);
        v.d.period = 4.0 * v.a.period;
        changed = true;
    }
    v.a.phase = wrapCycle (v.a.phase + v.a.inc);
    v.b.phase = wrapCycle (v.b.phase + v.b.inc);
    v.c.phase = wrapCycle (v.c.phase + v.c.inc);
    v.d.phase = wrapCycle (v.d.phase + v.d.inc);
    return changed;
}

inline Single pwmSaw (VoiceLanes& v, const Tables& t, Real pw)
{
    const float* saw1 = t.data (JunoVoice::junosaw1);
    const Real s1 = toReal (junoLookup (saw1, t.juno1A, v.a.phase + 0.5));
    const Real s2 = toReal (junoLookup (saw1, t.juno1B, v.b.phase));
    const Real s3 = toReal (junoLookup (saw1, t.juno1B, v.b.phase + 1.0 - 0.99 * pw));
    const Single value = toSingle (pw + 1.5 * ((s1 + 1.0) * ((s2 - s3) * 0.5 + (1.0 - 0.99 * pw)) - 1.0));

    SmootherLanes& dc = v.sawDcBlocker;
    dc.state = dc.state + (withOffset (dc, toReal (value)) - dc.state) * sawDcCoeff;
    return toSingle (toReal (value) - dc.state);
}

inline Single saw (VoiceLanes& v, const SettingsLanes& s, const Tables& t, Real pw)
{
    switch (s.sawWave)
    {
        case 1:
            return 2.0f * mgLookup (t.data (JunoVoice::mgsaw), t.sawA, v.a.phase);
        case 2:
        {
            const Real ramp = toReal (mgLookup (t.data (JunoVoice::mgsaw), t.sawA, v.a.phase));
            const Real square = toReal (mgLookup (t.data (JunoVoice::mgsqu), t.squB, v.b.phase));
            return toSingle (1.5 * (2.0 * (ramp + 0.5) * (square + 0.5) - 1.0));
        }
        case 3:
            return pwmSaw (v, t, pw);
        case 4:
            return 2.0f * junoLookup (t.data (JunoVoice::junosaw4), t.juno4A, v.a.phase);
        case 5:
            return 2.0f * junoLookup (t.data (JunoVoice::junosaw5), t.juno5A, v.a.phase);
        default:
            return single (0.0f);
    }
}

inline Real rampDifference (const Tables& t, const MgChoice& choice, Real phase, double shift)
{
    const float* data = t.data (JunoVoice::mgsaw);
    return toReal (mgLookup (data, choice, phase)) - toReal (mgLookup (data, choice, phase + shift));
}

inline Single pulse (const VoiceLanes& v, const SettingsLanes& s, const Tables& t, Real pw)
{
    switch (s.pulseWave)
    {
        case 1:
            return toSingle (2.0 * rampDifference (t, t.sawA, v.a.phase, 0.5));
        case 2:
            return toSingle (2.0 * rampDifference (t, t.sawA, v.a.phase, 0.75));
        case 3:
        {
            const float* saw1 = t.data (JunoVoice::junosaw1);
            return toSingle (1.5 * (toReal (junoLookup (saw1, t.juno1A, v.a.phase + 0.5)) -
                                    toReal (junoLookup (saw1, t.juno1A, v.a.phase + 0.49 * pw))));
        }
        default:
            return single (0.0f);
    }
}

inline Single sub (const VoiceLanes& v, const SettingsLanes& s, const Tables& t)
{
    if (! s.subOn)
        return single (0.0f);
    switch (s.subWave)
    {
        case 0:
            return toSingle (2.0 * rampDifference (t, t.sawC, v.c.phase, 0.5));
        case 1:
            return toSingle (2.5 * rampDifference (t, t.sawC, v.c.phase, 0.75));
        case 2:
        {
            const Real low = toReal (mgLookup (t.data (JunoVoice::mgsqu), t.squC, v.c.phase));
            const Real high = toReal (mgLookup (t.data (JunoVoice::mgsqu), t.squB, v.b.phase));
            return toSingle (1.5 * (2.0 * (low + 0.5) * (high + 0.5) - 1.0));
        }
        case 3:
            return 2.0f * junoLookup (t.data (JunoVoice::junosub3), t.sub3C, v.c.phase);
        case 4:
            return toSingle (2.0 * rampDifference (t, t.sawD, v.d.phase, 0.5));
        case 5:
            return toSingle (2.0 * rampDifference (t, t.sawD, v.d.phase, 0.75));
        default:
            return single (0.0f);
    }
}

inline Single noise (Unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    const Single f = __builtin_convertvector((Int) (seed & 0x7FFFFFFFu), Single);
    return toSingle (2.0 * toReal (f) / 2147483647.0 - 1.0);
}

inline Single mix (const SettingsLanes& s, Single sawOut, Single pulseOut, Single subOut, Single noiseOut)
{
    return toSingle ((1.5 * toReal (sawOut) + toReal (pulseOut) + 1.5 * toReal (subOut) * s.subLevel +
                      2.0 * toReal (noiseOut) * toReal (s.noiseLevel)) *
                     (double) mixGain);
}
} // namespace dco

namespace vcf
{
constexpr float vcfFreqOffset = 0.14f;
constexpr double cutoffSmoothing = 0.5;
constexpr float minCutoff = 0.001f;

// The one-pole high-pass in the lanes of mask; the others keep their state.
inline Single onePoleHighPass (SmootherLanes& sm, Single x, Real coeff, Mask mask)
{
    const Real in = toReal (x);
    const Real state = sm.state + ((in + sm.offset) - sm.state) * coeff;
    sm.state = select (mask, state, sm.state);
    sm.offset = select (mask, -sm.offset, sm.offset);
    return toSingle (in - state);
}

inline Single boostBass (FilterLanes& f, const SettingsLanes& s, Single x, Mask mask)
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

    f.high = select (mask, high, f.high);
    f.band = select (mask, newBand, f.band);
    f.low = select (mask, newLow, f.low);
    f.denormalOffset = select (mask, -d, d);
    return toSingle (4.0 * newLow) + x;
}

// VCF HPF per lane; ranBass collects the lanes that ran the bass boost.
inline Single highPass (VoiceLanes& v, const SettingsLanes& s, Single x, Mask& ranBass)
{
    const Int setting = choiceOf (param (v, 13), 3.0f);
    Single out = x;
    const Int onePole = (setting == 2) | (setting == 3);
    if (any (onePole))
    {
        const Real coeff = select (isChoice (setting, 3), s.highPassCoeff3, s.highPassCoeff2);
        out = select (onePole, onePoleHighPass (v.highPassSmoother, x, coeff, widen (onePole)), out);
    }
    const Int bass = setting == 0;
    if (any (bass))
    {
        out = select (bass, boostBass (v.bass, s, x, widen (bass)), out);
        ranBass |= widen (bass);
    }
    return out;
}

inline Single blockDcAndDrive (VoiceLanes& v, const SettingsLanes& s, Single x)
{
    SmootherLanes& sm = v.inputDcBlocker;
    const Real in = toReal (x);
    sm.state = sm.state + (withOffset (sm, in) - sm.state) * s.inputDcCoeff;
    const Single blocked = toSingle (in - sm.state);
    const Single drive = 1.5f * param (v, 21) + 1.0f;
    return blocked * drive;
}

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

inline Single cutoff (VoiceLanes& v, const SettingsLanes& s, Single x, Real lfo, float vcfFreq)
{
    const Real env = envelopeAmount (v, s);
    const Real expressionDepth = toReal (param (v, 20));
    const Real expression = select (s.aftertouchOn, expressionDepth * v.aftertouchAmount * 0.25,
                                    expressionDepth * v.modWheelAmount * lfo * 0.25);
    const Single signalMod = param (v, 58) * x * 2.5f;
    const float base = vcfFreq - vcfFreqOffset;
    const Real value = (lfo * 0.25 * s.vcfLfoDepth + toReal (param (v, 16)) * env * 0.8 + toReal (signalMod) +
                        (double) base + expression) *
                       s.keyFollow;

    SmootherLanes& sm = v.cutoffSmoother;
    sm.state = sm.state + (withOffset (sm, value) - sm.state) * cutoffSmoothing;

    const Single c = clampOf (toSingle (sm.state), single (minCutoff), single (1.0f));
    return toSingle (toReal (c * c * c * c) * v.vcf.rateRatio);
}

inline void passModel0 (Real& low, Real& band, Real& high, Real in, Real g, Real damp, Real d)
{
    high = ((in - damp * band) - low) + d;
    band = g * high + d + band;
    low = g * band + d + low;
}

inline Single model0 (FilterLanes& f, Single x, Mask mask, const double* exp2Table)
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

    f.low = select (mask, tanhOf (low, exp2Table), f.low);
    f.band = select (mask, tanhOf (band, exp2Table), f.band);
    f.high = select (mask, tanhOf (high, exp2Table), f.high);

    const Real qReal = toReal (q);
    return toSingle (toReal (y2) * ((1.0 - qReal) * 2.5 + qReal));
}

inline void stageModel1 (Real& low, Real& band, Real& high, Real in, Real g, Real damp, Real d, const double* exp2Table)
{
    const Real b = ((in - damp * band - low) + d) * g + d + band;
    const Real l = g * b + d + low;
    high = ((in - damp * b) - l) + d;
    band = g * high + d + b;
    low = 2.0 * tanhOf ((g * band + d + l) * 0.5, exp2Table);
}

inline Single model1 (FilterLanes& f, Single x, Mask mask, const double* exp2Table)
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

    f.low = select (mask, low, f.low);
    f.band = select (mask, band, f.band);
    f.high = select (mask, high, f.high);
    f.low2 = select (mask, low2, f.low2);
    f.band2 = select (mask, band2, f.band2);
    f.high2 = select (mask, high2, f.high2);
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
        out = select (first, model0 (f, x, widen (first), exp2Table), out);
    if (any (second))
        out = select (second, model1 (f, x, widen (second), exp2Table), out);

    f.denormalOffset = -f.denormalOffset;
    return out;
}
} // namespace vcf

namespace vca
{
constexpr double amplitudeCoeff = 1.0 - 0.99;
constexpr double outputDcCoeff = 1.0 - 0.9995;
constexpr double silence = 0.0001;
constexpr float outputGain = 0.2f;

inline Real envelopeAmplitude (const VoiceLanes& v)
{
    const Int type = choiceOf (param (v, 22), 3.0f);
    const Real env = toReal (v.envLevel);
    if (uniform (type))
    {
        switch (type[0])
        {
            case 0:
                return env;
            case 1:
                return v.gateLevel;
            case 2:
                return env * v.velocity;
            case 3:
                return v.gateLevel * v.velocity;
            default:
                return real (0.0);
        }
    }
    Real out = real (0.0);
    out = select (isChoice (type, 0), env, out);
    out = select (isChoice (type, 1), v.gateLevel, out);
    out = select (isChoice (type, 2), env * v.velocity, out);
    out = select (isChoice (type, 3), v.gateLevel * v.velocity, out);
    return out;
}

inline Single apply (VoiceLanes& v, const SettingsLanes& s, Single x, Real lfo)
{
    const Real depth = toReal (param (v, 23));
    Real a = clampOf (envelopeAmplitude (v), real (0.0), real (1.0));
    const Real tremolo = lfo * depth * v.modWheelAmount;
    a = select (s.aftertouchOn, a + depth * v.aftertouchAmount * 0.5, (a + 0.5 * tremolo) * (tremolo + 1.0));

    SmootherLanes& amp = v.vcaSmoother;
    amp.state = amp.state + (withOffset (amp, a) - amp.state) * amplitudeCoeff;

    const Mask silent = (amp.state < silence) & widen (v.envStage >= 4) & (v.gateLevel == 0.0);
    v.active &= ~silent;

    return toSingle (toReal (x) * clampOf (amp.state, real (0.0), real (2.0)));
}

inline Single output (VoiceLanes& v, Single y)
{
    SmootherLanes& dc = v.outputDcBlocker;
    const Real in = toReal (y);
    dc.state = dc.state + (withOffset (dc, in) - dc.state) * outputDcCoeff;
    const Single out = toSingle (in - dc.state);
    return out * outputGain * param (v, 43);
}
} // namespace vca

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
    return lanesOf<Mask> (voices, [&field] (const JunoVoice& v) { return field (v) ? -1 : 0; });
}

template <typename Field> inline Mask maskOf (const VoiceSettings* const* settings, Field field)
{
    return lanesOf<Mask> (settings, [&field] (const VoiceSettings& s) { return field (s) ? -1 : 0; });
}

inline SmootherLanes smootherOf (JunoVoice* const* voices, int slot)
{
    return { realOf (voices, [slot] (const JunoVoice& v) { return v.smoothers[slot].state; }),
             realOf (voices, [slot] (const JunoVoice& v) { return v.smoothers[slot].offset; }) };
}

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

// One pack through a segment.
struct Pack
{
    JunoVoice* const* voices = nullptr;
    int count = 0;
    VoiceLanes v;
    SettingsLanes s;
    Tables tables;
    dco::PitchMemo pitch;
    LastSettings last;

    void begin (const voicepack::Job& job)
    {
        voices = job.voices;
        count = job.count;
        v = load (voices);
        s = loadSettings (job.settings);
        tables = Tables (voices[0]->waveTables, job.junoMap, s);
    }

    // One sample of the four voices: the steps of JunoVoice::RenderSegment.
    Single sample (float vcfFreq, const double* exp2Table)
    {
        const Real lfo = envelope::stepLfo (v, s);
        const Real dcoEnv = dco::envelopeAmount (v, s);
        dco::glide (v, s);
        dco::setPitch (v, s, lfo, dcoEnv, pitch, exp2Table);
        const Real pw = dco::pulseWidth (v, s, envelope::triangle (v.pwmPhase));
        if (dco::advanceOscillators (v, pitch))
            tables.choose (v);

        const Single saw = dco::saw (v, s, tables, pw);
        const Single pulse = dco::pulse (v, s, tables, pw);
        const Single sub = dco::sub (v, s, tables);
        const Single noise = dco::noise (v.noiseSeed);
        Single x = dco::mix (s, saw, pulse, sub, noise);
        envelope::advancePwmLfo (v);

        x = vcf::highPass (v, s, x, last.ranBass);
        x = vcf::blockDcAndDrive (v, s, x);
        const Single g0 = vcf::cutoff (v, s, x, lfo, vcfFreq);
        const Single modelValue = param (v, 59);
        x = vcf::filter (v.vcf, x, g0, s.resonance, choiceOf (modelValue, 1.0f), exp2Table);
        last.model = modelValue;

        const Single y = vca::apply (v, s, x, lfo);
        envelope::stepEnvelope (v, s);
        const Single out = vca::output (v, y);

        v.denormalOffset = -v.denormalOffset;
        return out;
    }

    void end (int length)
    {
        last.rendered = length > 0;
        store (v, s, last, voices, count);
    }
};

// JunoVoice::RenderSegment for the pack. The voices' samples reach the
// channels in voice order.
inline void renderPack (const voicepack::Job& job)
{
    Pack pack;
    pack.begin (job);
    float* left = job.left + job.start;
    float* right = job.right != nullptr ? job.right + job.start : nullptr;
    const bool sameChannel = left == right;

    for (int i = 0; i < job.length; ++i)
    {
        const Single out = pack.sample (job.vcfFreq[i], job.exp2Table);
        if (sameChannel)
        {
            // One buffer for both channels: each voice's sample lands twice
            // in a row, as the voices one by one put it.
            for (int k = 0; k < job.count; ++k)
            {
                left[i] += out[k];
                left[i] += out[k];
            }
            continue;
        }
        float l = left[i];
        for (int k = 0; k < job.count; ++k)
            l += out[k];
        left[i] = l;
        if (right != nullptr)
        {
            float r = right[i];
            for (int k = 0; k < job.count; ++k)
                r += out[k];
            right[i] = r;
        }
    }
    pack.end (job.length);
}
} // namespace lanes
} // namespace
