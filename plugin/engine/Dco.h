#pragma once

// Pitch, oscillators, waveforms, noise and mix of one voice sample.

#include "../tables/Wavetables.h"
#include "Choice.h"
#include "Cycle.h"
#include "FastMath.h"
#include "JunoVoice.h"
#include "VoiceSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dco
{
// Increments stop at half a cycle per sample (the Nyquist rate).
constexpr double maxIncrement = 0.5;
// Single-precision mix gain, 0.10000000149011612 once widened.
constexpr float mixGain = 0.1f;
// DC blocker of the PWM saw: 1 - 0.999 formed in double precision.
constexpr double sawDcCoeff = 1.0 - 0.999;

// Envelope amount on pitch for the DCO Env Type (Env, -Env, Dyn.Env, -Dyn.Env).
inline double envelopeAmount (const JunoVoice& v, const VoiceSettings& s)
{
    const double level = v.envLevel;
    switch (choiceOf (v.params[3], 3))
    {
        case 0:
            return level * s.dcoEnvDepth;
        case 1:
            return -level * s.dcoEnvDepth;
        case 2:
            return level * s.dcoEnvDepth * v.velocity;
        case 3:
            return -level * s.dcoEnvDepth * v.velocity;
        default:
            return 0.0;
    }
}

// Portamento: frequency and key-follow note move toward their targets.
inline void glide (JunoVoice& v, const VoiceSettings& s)
{
    if (! v.glide)
        return;
    const double c = s.glideCoeff;
    v.freq = v.freq + ((v.targetFreq + v.denormalOffset) - v.freq) * c;
    v.currentNote = v.currentNote + ((v.denormalOffset + v.targetNote) - v.currentNote) * c;
}

// Octaves of a full bend: the whole semitones the Bender Range control
// shows, so a value between two choices (a learned controller, a host, a
// stored state) bends by the choice shown, never by an amount between.
inline double bendRangeOctaves (float value)
{
    return (double) shownChoiceOf (value, bendRangeSteps) / (double) bendRangeSteps;
}

// What the pitch was at the previous sample of the segment: while it stands
// still the increments and periods stay as they are.
struct PitchMemo
{
    double octaves = std::nan ("");
    double freq = std::nan ("");
    double phaseInc = std::nan ("");
};

// Sum of pitch offsets in octaves, then the increments of the played pitch and
// the octave above it, in cycles per sample.
inline void setPitch (JunoVoice& v, const VoiceSettings& s, double lfo, double envAmount, PitchMemo& memo)
{
    const float* p = v.params;
    double octaves =
        lfo * s.dcoLfoDepth * 3.0 / 12.0 + envAmount * 2.5 + bendRangeOctaves (p[5]) * (2.0 * v.bendAmount - 1.0);
    double vibratoDepth = v.modWheelAmount;
    if (s.aftertouchOn)
    {
        octaves = octaves + v.modWheelAmount * lfo / 12.0;
        vibratoDepth = v.aftertouchAmount;
    }
    octaves = octaves + 2.0 * p[4] * vibratoDepth * lfo / 12.0 + s.octave + 2.0 * p[39];

    if (octaves == memo.octaves && v.freq == memo.freq)
        return;
    memo.octaves = octaves;
    memo.freq = v.freq;

    const double inc = fastmath::exp2 (octaves) * v.freq / v.sampleRate;
    v.phaseInc = std::min (maxIncrement, inc);
    v.phaseInc2 = std::min (maxIncrement, 2.0 * inc);
}

// Pulse width, optionally swept by the PWM LFO (its phase before this sample's advance).
inline double pulseWidth (const JunoVoice& v, const VoiceSettings& s, double pwmLfo)
{
    const double width = v.params[11];
    return s.pwmLfoOn ? 0.5 * width + 0.5 * width * pwmLfo : width;
}

inline void advance (OscPhase& osc)
{
    osc.phase = wrapCycle (osc.phase + osc.inc);
}

// A at the pitch, B an octave up, C an octave down, D two octaves down. The
// periods are 1 / inc; scaling by powers of two is exact, so one division
// serves all four.
inline void advanceOscillators (JunoVoice& v, PitchMemo& memo)
{
    OscPhase& a = v.oscPhases[0];
    OscPhase& b = v.oscPhases[1];
    OscPhase& c = v.oscPhases[4];
    OscPhase& d = v.oscPhases[5];
    if (v.phaseInc != memo.phaseInc)
    {
        memo.phaseInc = v.phaseInc;
        a.inc = std::min (maxIncrement, v.phaseInc);
        a.period = 1.0 / a.inc;
        b.inc = std::min (maxIncrement, 2.0 * a.inc);
        b.period = b.inc == 2.0 * a.inc ? 0.5 * a.period : 1.0 / b.inc;
        c.inc = std::min (maxIncrement, v.phaseInc * 0.5);
        c.period = 2.0 * a.period;
        d.inc = std::min (maxIncrement, v.phaseInc * 0.25);
        d.period = 4.0 * a.period;
    }
    advance (a);
    advance (b);
    advance (c);
    advance (d);
}

// The voice's table lookups for one sample. mg sets pick their table by the
// oscillator's period, juno sets by its frequency in Hz.
struct Tables
{
    const JunoVoice& v;
    const uint8_t* junoMap;

    const OscPhase& a() const { return v.oscPhases[0]; }
    const OscPhase& b() const { return v.oscPhases[1]; }
    const OscPhase& c() const { return v.oscPhases[4]; }
    const OscPhase& d() const { return v.oscPhases[5]; }

    float mgsaw (double phase, const OscPhase& osc) const
    {
        return mgLookup (v.waveTables[JunoVoice::mgsaw], phase, osc.period);
    }
    float mgsqu (double phase, const OscPhase& osc) const
    {
        return mgLookup (v.waveTables[JunoVoice::mgsqu], phase, osc.period);
    }
    float juno (int set, double phase, double hz) const { return junoLookup (v.waveTables[set], junoMap, phase, hz); }

    double hzA() const { return v.phaseInc * v.sampleRate; }
    double hzB() const { return v.phaseInc2 * v.sampleRate; }
    double hzC() const { return v.phaseInc * 0.5 * v.sampleRate; }
};

// Saw 3: a gated ramp whose gate follows the pulse width, DC-blocked.
inline float pwmSaw (JunoVoice& v, const Tables& t, double pw)
{
    const double a = t.a().phase;
    const double b = t.b().phase;
    const double s1 = t.juno (JunoVoice::junosaw1, a + 0.5, t.hzA());
    const double s2 = t.juno (JunoVoice::junosaw1, b, t.hzB());
    const double s3 = t.juno (JunoVoice::junosaw1, b + 1.0 - 0.99 * pw, t.hzB());
    const float value = (float) (pw + 1.5 * ((s1 + 1.0) * ((s2 - s3) * 0.5 + (1.0 - 0.99 * pw)) - 1.0));

    Smoother& dc = v.smoothers[JunoVoice::sawDcBlocker];
    dc.state = dc.state + (dc.withOffset (value) - dc.state) * sawDcCoeff;
    return (float) (value - dc.state);
}

inline float saw (JunoVoice& v, const VoiceSettings& s, const Tables& t, double pw)
{
    const OscPhase& a = t.a();
    switch (s.sawWave)
    {
        case 1:
            return 2.0f * t.mgsaw (a.phase, a);
        case 2:
            return (float) (1.5 * (2.0 * (t.mgsaw (a.phase, a) + 0.5) * (t.mgsqu (t.b().phase, t.b()) + 0.5) - 1.0));
        case 3:
            return pwmSaw (v, t, pw);
        case 4:
            return 2.0f * t.juno (JunoVoice::junosaw4, a.phase, t.hzA());
        case 5:
            return 2.0f * t.juno (JunoVoice::junosaw5, a.phase, t.hzA());
        default:
            return 0.0f;
    }
}

// Two ramps apart by a share of the cycle make a pulse of that width.
inline double rampDifference (const Tables& t, const OscPhase& osc, double shift)
{
    return (double) t.mgsaw (osc.phase, osc) - t.mgsaw (osc.phase + shift, osc);
}

inline float pulse (const VoiceSettings& s, const Tables& t, double pw)
{
    const OscPhase& a = t.a();
    switch (s.pulseWave)
    {
        case 1:
            return (float) (2.0 * rampDifference (t, a, 0.5));
        case 2:
            return (float) (2.0 * rampDifference (t, a, 0.75));
        case 3:
            return (float) (1.5 * ((double) t.juno (JunoVoice::junosaw1, a.phase + 0.5, t.hzA()) -
                                   t.juno (JunoVoice::junosaw1, a.phase + 0.49 * pw, t.hzA())));
        default:
            return 0.0f;
    }
}

inline float sub (const VoiceSettings& s, const Tables& t)
{
    if (! (s.subLevel > 0.0))
        return 0.0f;
    const OscPhase& c = t.c();
    const OscPhase& d = t.d();
    switch (s.subWave)
    {
        case 0:
            return (float) (2.0 * rampDifference (t, c, 0.5));
        case 1:
            return (float) (2.5 * rampDifference (t, c, 0.75));
        case 2:
            return (float) (1.5 * (2.0 * (t.mgsqu (c.phase, c) + 0.5) * (t.mgsqu (t.b().phase, t.b()) + 0.5) - 1.0));
        case 3:
            return 2.0f * t.juno (JunoVoice::junosub3, c.phase, t.hzC());
        case 4:
            return (float) (2.0 * rampDifference (t, d, 0.5));
        case 5:
            return (float) (2.0 * rampDifference (t, d, 0.75));
        default:
            return 0.0f;
    }
}

// Linear congruential white noise, -1..1.
inline float noise (uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    const float f = (float) (seed & 0x7FFFFFFFu);
    return (float) (2.0 * f / 2147483647.0 - 1.0);
}

inline float mix (const VoiceSettings& s, float sawOut, float pulseOut, float subOut, float noiseOut)
{
    return (float) ((1.5 * sawOut + pulseOut + 1.5 * subOut * s.subLevel + 2.0 * noiseOut * s.noiseLevel) *
                    (double) mixGain);
}
} // namespace dco
