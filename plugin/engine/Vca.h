#pragma once

// The VCA of a voice and its output stage.

#include "Choice.h"
#include "Envelope.h"
#include "JunoVoice.h"
#include "ParameterRange.h"
#include "VoiceSettings.h"

#include <algorithm>

namespace vca
{
// One-pole coefficients formed in double precision, fixed per sample.
constexpr double amplitudeCoeff = 1.0 - 0.99;  // 0.010000000000000009
constexpr double outputDcCoeff = 1.0 - 0.9995; // 0.0004999999999999449
// Below this smoothed amplitude a released voice stops.
constexpr double silence = 0.0001;
constexpr float outputGain = 0.2f;

// Amplitude by the VCA Env type: Env, Gate, Dyn.Env, Dyn.Gate.
inline double envelopeAmplitude (const JunoVoice& v)
{
    switch (choiceOf (v.params[22], 3))
    {
        case 0:
            return v.envLevel;
        case 1:
            return v.gateLevel;
        case 2:
            return v.envLevel * v.velocity;
        case 3:
            return v.gateLevel * v.velocity;
        default:
            return 0.0;
    }
}

// The filtered sample through the smoothed amplitude; marks a silent released
// voice inactive (it still finishes the segment).
inline float apply (JunoVoice& v, const VoiceSettings& s, float x, double lfo)
{
    const float depth = v.params[23];
    double a = std::clamp (envelopeAmplitude (v), 0.0, 1.0);
    if (s.aftertouchOn)
        a = a + depth * v.aftertouchAmount * 0.5;
    else
    {
        const double tremolo = lfo * depth * v.modWheelAmount;
        a = (a + 0.5 * tremolo) * (tremolo + 1.0);
    }

    Smoother& amp = v.smoothers[JunoVoice::vcaSmoother];
    amp.state = amp.state + (amp.withOffset (a) - amp.state) * amplitudeCoeff;

    if (amp.state < silence && v.envStage >= envelope::sustain && v.gateLevel == 0.0)
        v.active = false;

    return (float) (x * std::clamp (amp.state, 0.0, 2.0));
}

// DC blocker and Master Volume.
inline float output (JunoVoice& v, float y)
{
    Smoother& dc = v.smoothers[JunoVoice::outputDcBlocker];
    dc.state = dc.state + (dc.withOffset (y) - dc.state) * outputDcCoeff;
    const float out = (float) (y - dc.state);
    return out * outputGain * withinStoredRange (v.params[43]);
}
} // namespace vca
