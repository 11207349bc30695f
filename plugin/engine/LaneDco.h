/*
 * Works out, per sample for a pack of voices side by side in vector lanes, the pitch increments,
 * the four oscillator phases, the saw, pulse, sub and noise samples and their mix. The waveform
 * numbers are shared by the whole pack, so Tables settles once which lookups the pack needs.
 * setPitch writes phaseInc and phaseInc2. advanceOscillators turns them into per-oscillator
 * increments and periods and reports a change, which is when Tables::choose must run again.
 * PitchMemo carries the last values between calls.
 */
#pragma once

// Pitch, oscillators, waveforms, noise and mix of Dco.h, lane by lane, with
// the table lookups of Wavetables.h.

#include "LaneVoice.h"

namespace
{
namespace lanes
{
// The mg and juno table lookups of Wavetables.h, lane by lane. The table a
// lane reads is chosen by its oscillator's period or frequency, which change
// only with the pitch: the choice is remade when the increments change.
struct MgChoice
{
    // start is the table's first sample in the set's data, length is its cycle in samples, and
    // lengthF is the same length as a float.
    Int start = {}, length = {};
    Single lengthF = {};
};

// Fractional part of phase. A fraction just under 1 can round to 1.0f, which would index one past
// the cycle; the select turns that into 0.
inline Single cycleFraction (Real phase)
{
    const Single u = toSingle (phase - floorOf (phase));
    return select (u < 1.0f, u, single (0.0f));
}

// The period is held to 0..mapCount-1 and truncated: 37.9 reads entry 37, zero, negative and NaN
// periods read entry 0, and anything at or past the end reads the last. The map entry there names
// the table whose length and start are returned.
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

// Linear interpolation over c.length samples. With length 64 and phase 0.5 it returns sample 32,
// and at i = 63 the next sample wraps to 0. The wrap of i covers f rounding up to exactly length.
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

// Hz is held to 0..22049 and truncated, so freqMap has one entry per whole Hz (440.7 Hz reads
// entry 440). The table number found there is limited to 127, and that table's start is returned.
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
    // The flags follow only the pack's waveform numbers. An off sub becomes -1 so that no sub case
    // matches. Saw 2, for example, needs A's saw and B's square.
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

    // Only the flagged choices are remade; the rest keep their old values. Juno tables are chosen
    // by frequency: phaseInc 0.01 at 48000 Hz gives A 480 Hz, B (phaseInc2) 960 Hz and C 240 Hz.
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

// Parameter 3, read as a choice of 0..3, sets the sign and whether velocity scales the amount; a
// value of 0.5 gives choice 1, a negative amount. Lanes that share one choice compute just that
// case, mixed lanes compute every case and select, and choice -1 gives 0.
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

// In gliding lanes only, freq and currentNote move the fraction glideCoeff toward their targets
// each sample: at 0.1, 100 Hz heading for 200 Hz becomes 110 Hz. Returns at once if no lane
// glides.
inline void glide (VoiceLanes& v, const SettingsLanes& s)
{
    if (! any (v.glide))
        return;
    const Real c = s.glideCoeff;
    v.freq = select (v.glide, v.freq + ((v.targetFreq + v.denormalOffset) - v.freq) * c, v.freq);
    v.currentNote =
        select (v.glide, v.currentNote + ((v.denormalOffset + v.targetNote) - v.currentNote) * c, v.currentNote);
}

// bendRangeOctaves of Dco.h, lane by lane: value x steps held within
// 0..steps (NaN gives 0), truncated.
inline Real bendRangeOctaves (Single value)
{
    const Single steps = single ((float) bendRangeSteps);
    const Single x = value * steps;
    const Single held = select (x > single (0.0f), minOf (x, steps), single (0.0f));
    // The result is a whole number of steps, so the bend range moves in steps of 1/bendRangeSteps
    // octave.
    return __builtin_convertvector(truncate (held), Real) / (double) bendRangeSteps;
}

// NaN compares unequal to every value, so the first setPitch and advanceOscillators calls always
// compute.
struct PitchMemo
{
    Real octaves = real (__builtin_nan (""));
    Real freq = real (__builtin_nan (""));
    Real phaseInc = real (__builtin_nan (""));
};

// The offset in octaves sums several terms: the LFO, up to 3 semitones per unit of depth; the
// envelope times 2.5; the bend, from -range to +range as bendAmount goes 0..1; vibrato from
// parameter 4, scaled by aftertouch or the mod wheel (in aftertouch mode the wheel adds its own
// vibrato); the octave setting; and twice parameter 39. The increment is 2^octaves x freq /
// sampleRate, so one octave on 220 Hz at 44100 Hz gives about 0.00998.
inline void setPitch (VoiceLanes& v, const SettingsLanes& s, Real lfo, Real envAmount, PitchMemo& memo,
                      const double* exp2Table)
{
    const Real bendRange = bendRangeOctaves (param (v, 5));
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

// Only saw 3 and pulse 3 read the width; the others skip its reads.
inline Real pulseWidth (const VoiceLanes& v, const SettingsLanes& s, Real pwmLfo)
{
    if (s.sawWave != 3 && s.pulseWave != 3)
        return real (0.0);
    // With the PWM LFO on, the width runs from 0 to base as the LFO goes from -1 to 1; otherwise
    // the width is base.
    const Real base = toReal (param (v, 11));
    return select (s.pwmLfoOn, 0.5 * base + 0.5 * base * pwmLfo, base);
}

// Returns whether the increments changed, and with them the table choices.
inline bool advanceOscillators (VoiceLanes& v, PitchMemo& memo)
{
    bool changed = false;
    // A change in any lane recomputes every lane. B's period is half of A's unless the cap cut B's
    // increment. With phaseInc 0.3: A is 0.3 (period 3.33), B is 0.5, capped from 0.6 (period 2),
    // C is 0.15 (6.67) and D is 0.075 (13.33). Phases advance on every call.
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

// Saw 3 takes a saw read half a cycle on from A and shapes it with two B reads set apart by the
// width. The result then passes through a one-pole DC blocker at 0.001 per sample, whose state is
// kept in sawDcBlocker.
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

// A saw minus itself shifted by part of a cycle is a pulse whose width the shift sets; 0.5 gives
// an even square.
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

// Sub waves 4 and 5 run two octaves down on D; the others use C, and case 2 multiplies C's square
// by B's.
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

// A per-lane linear congruential step, modulo 2^32. The low 31 bits are mapped to -1..1, so 0
// gives -1 and the top value gives about 1.
inline Single noise (Unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    const Single f = __builtin_convertvector((Int) (seed & 0x7FFFFFFFu), Single);
    return toSingle (2.0 * toReal (f) / 2147483647.0 - 1.0);
}

// Weights: saw 1.5, pulse 1, sub 1.5 x subLevel and noise 2 x noiseLevel; the sum is scaled by
// 0.1.
inline Single mix (const SettingsLanes& s, Single sawOut, Single pulseOut, Single subOut, Single noiseOut)
{
    return toSingle ((1.5 * toReal (sawOut) + toReal (pulseOut) + 1.5 * toReal (subOut) * s.subLevel +
                      2.0 * toReal (noiseOut) * toReal (s.noiseLevel)) *
                     (double) mixGain);
}
} // namespace dco
} // namespace lanes
} // namespace
