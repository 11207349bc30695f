/*
 * Turns the envelope or gate, velocity, tremolo or aftertouch into a smoothed gain per lane and
 * marks finished voices inactive. It then removes DC and scales the output by parameter 43.
 */
#pragma once

// The VCA and output stage of Vca.h, lane by lane.

#include "LaneVoice.h"

namespace
{
namespace lanes
{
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
    // In aftertouch mode the gain gains depth x aftertouch / 2. Otherwise tremolo both offsets and
    // scales it: a = 1 with tremolo 0.5 gives 1.25 x 1.5 = 1.875.
    a = select (s.aftertouchOn, a + depth * v.aftertouchAmount * 0.5, (a + 0.5 * tremolo) * (tremolo + 1.0));

    SmootherLanes& amp = v.vcaSmoother;
    amp.state = amp.state + (withOffset (amp, a) - amp.state) * amplitudeCoeff;

    // A lane goes inactive once its smoothed gain is under 0.0001, its envelope is in sustain or
    // release and its gate level is 0. Nothing here sets active.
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
    return out * outputGain * withinStoredRange (param (v, 43));
}
} // namespace vca
} // namespace lanes
} // namespace
