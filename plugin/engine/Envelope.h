#pragma once

// The LFO with its delay, the PWM LFO and the four-rate envelope of a voice.

#include "Cycle.h"
#include "JunoVoice.h"
#include "VoiceSettings.h"

#include <algorithm>

namespace envelope
{
// Stages of envStage.
enum Stage
{
    start = 0,   // lasts one sample
    attack = 1,  // T1: linear rise toward 1.25 x L1
    pass = 2,    // lasts one sample
    decay = 3,   // T2: linear move to L2
    sustain = 4, // T3: exponential approach to L3
    release = 5  // T4: exponential fall to 0, then idle
};

// Attack aims above L1 and stops there.
constexpr double attackOvershoot = 1.25;
// Subtracted in the exponential stages so that they settle below their target.
constexpr double settleStep = 1e-7;

// Triangle -1..1 over one cycle: 0 at phase 0, +1 at 0.25, -1 at 0.75.
inline double triangle (double phase)
{
    if (phase < 0.25)
        return 4.0 * phase;
    if (phase < 0.75)
        return 1.0 - 4.0 * (phase - 0.25);
    return 4.0 * (phase - 0.75) - 1.0;
}

// The LFO value of this sample, faded in by the delay ramp; then both advance.
inline double stepLfo (JunoVoice& v, const VoiceSettings& s)
{
    const double lfo = triangle (v.lfoPhase) * v.lfoDelayRamp;
    v.lfoPhase = wrapCycle (v.lfoPhase + v.lfoInc);
    v.lfoDelayRamp = std::min (1.0, v.lfoDelayRamp + s.lfoDelayRate);
    return lfo;
}

inline void advancePwmLfo (JunoVoice& v)
{
    v.pwmPhase = wrapCycle (v.pwmPhase + v.pwmInc);
}

// Exponential approach toward target (with the voice's anti-denormal offset).
inline float approach (float level, double target, double rate)
{
    const float moved = (float) (level + (target - level) * rate);
    return (float) (moved - settleStep);
}

// One envelope sample. L1, L2 and L3 are read every sample.
inline void stepEnvelope (JunoVoice& v, const VoiceSettings& s)
{
    const float l1 = v.params[29];
    const float l2 = v.params[31];
    const float l3 = v.params[33];
    const double d = v.denormalOffset;
    float level = v.envLevel;

    switch (v.envStage)
    {
        case start:
            v.envStage = attack;
            break;
        case attack:
            level = (float) (level + s.attackRate);
            if (level > attackOvershoot * l1)
            {
                level = (float) (attackOvershoot * l1);
                v.envStage = pass;
            }
            break;
        case pass:
            v.envStage = decay;
            break;
        case decay:
            // The direction follows L2 against L1, not against the level.
            if (l2 > l1)
            {
                level = (float) (level + s.decayRate);
                if (level > l2)
                {
                    level = l2;
                    v.envStage = sustain;
                }
            }
            else
            {
                level = (float) (level - s.decayFallRate);
                if (level < l2)
                {
                    level = l2;
                    v.envStage = sustain;
                }
            }
            break;
        case sustain:
            level = approach (level, l3 + d, s.sustainRate);
            break;
        case release:
            level = approach (level, d, s.releaseRate);
            break;
        default:
            break;
    }

    v.envLevel = level < 0.0f ? 0.0f : level;
}
} // namespace envelope
