/*
 * Steps, per sample and per lane, the triangle LFO with its delayed fade-in, the PWM LFO phase and
 * the envelope. The envelope stages are 0 start, 1 attack, 2 the turn to decay, 3 decay, 4 sustain
 * and 5 release. Stages 0 and 2 last one sample only, just to switch, and stages 4 and 5 never
 * change stage here.
 */
#pragma once

// The LFOs and the envelope of Envelope.h, lane by lane.

#include "LaneVoice.h"

namespace
{
namespace lanes
{
namespace envelope
{
constexpr double attackOvershoot = 1.25;
// Subtracted after each sustain or release step, so the level settles a little under its target
// and release reaches 0 through the clamp.
constexpr double settleStep = 1e-7;

// Maps phase 0..1 to -1..1: 0 at phase 0, 1 at 0.25, 0 at 0.5 and -1 at 0.75.
inline Real triangle (Real phase)
{
    return select (phase < 0.25, 4.0 * phase,
                   select (phase < 0.75, 1.0 - 4.0 * (phase - 0.25), 4.0 * (phase - 0.75) - 1.0));
}

// Returns the value at the current phase before advancing. The fade-in ramp climbs by lfoDelayRate
// each sample and then holds at 1.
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
    // With L1 = 0.8, once the level passes 1.0 it is set to 1.0 and the stage moves to 2.
    level = select (overshot, toSingle (attackOvershoot * l1), rising);
    stage = select (overshot, integer (2), integer (1));
}

// T2: the direction follows L2 against L1, not against the level.
inline void decayStep (const VoiceLanes& v, const SettingsLanes& s, Single& level, Int& stage)
{
    const Single l1 = param (v, 29);
    const Single l2 = param (v, 31);
    const Real now = toReal (v.envLevel);
    // With L2 above L1 the level rises by decayRate, otherwise it falls by decayFallRate. Once it
    // crosses L2 it is set to L2 and the stage becomes 4.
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
    // Negative levels, such as those left by settleStep, are held at 0.
    v.envLevel = select (next < 0.0f, single (0.0f), next);
}
} // namespace envelope
} // namespace lanes
} // namespace
