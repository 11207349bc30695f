#pragma once

// The voice of VoiceRender.cpp for several voices at once, one per lane: the
// same steps in the same order with the same arithmetic, each stage the lane
// form of its scalar one (LaneDco.h of Dco.h, LaneEnvelope.h of Envelope.h,
// LaneVcf.h of Vcf.h, LaneVca.h of Vca.h). A per-voice branch becomes a
// per-lane select; the waveform choices are shared by the pack
// (voicepack::canShare). Compiled once per instruction set (VoicePack*.cpp);
// see Lanes.h for why everything here has internal linkage.

#include "LaneDco.h"
#include "LaneEnvelope.h"
#include "LaneVca.h"
#include "LaneVcf.h"
#include "LaneVoice.h"
#include "VoicePack.h"

namespace
{
namespace lanes
{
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

    // One sample of the pack's voices: the steps of JunoVoice::RenderSegment.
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
