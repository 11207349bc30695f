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

    // One sample of the pack's voices, the steps of JunoVoice::RenderSegment,
    // in three parts: up to the filter, the filter, and after it.
    struct Sample
    {
        Real lfo;
        Single x, g0, modelValue;
    };

    Sample beforeFilter (float vcfFreq, const double* exp2Table)
    {
        Sample a;
        a.lfo = envelope::stepLfo (v, s);
        const Real dcoEnv = dco::envelopeAmount (v, s);
        dco::glide (v, s);
        dco::setPitch (v, s, a.lfo, dcoEnv, pitch, exp2Table);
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
        a.x = vcf::blockDcAndDrive (v, s, x);
        a.g0 = vcf::cutoff (v, s, a.x, a.lfo, vcfFreq);
        a.modelValue = param (v, 59);
        return a;
    }

    void filter (Sample& a, const double* exp2Table)
    {
        a.x = vcf::filter (v.vcf, a.x, a.g0, s.resonance, choiceOf (a.modelValue, 1.0f), exp2Table);
        last.model = a.modelValue;
    }

    Single afterFilter (const Sample& a)
    {
        const Single y = vca::apply (v, s, a.x, a.lfo);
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

inline float sumInto (float channel, Single out, int count)
{
    for (int k = 0; k < count; ++k)
        channel += out[k];
    return channel;
}

// JunoVoice::RenderSegment for one or two packs (the second's voices after
// the first's). Each filter depends on its own previous sample through a long
// chain of operations; two packs' filters side by side fill each other's
// waits. The voices' samples reach the channels in voice order.
inline void renderPacks (const voicepack::Job* jobs, int packCount)
{
    Pack packs[2];
    for (int p = 0; p < packCount; ++p)
        packs[p].begin (jobs[p]);
    const voicepack::Job& job = jobs[0];
    float* left = job.left + job.start;
    float* right = job.right != nullptr ? job.right + job.start : nullptr;
    const bool sameChannel = left == right;

    for (int i = 0; i < job.length; ++i)
    {
        Pack::Sample a[2];
        Single out[2];
        for (int p = 0; p < packCount; ++p)
            a[p] = packs[p].beforeFilter (job.vcfFreq[i], job.exp2Table);
        for (int p = 0; p < packCount; ++p)
            packs[p].filter (a[p], job.exp2Table);
        for (int p = 0; p < packCount; ++p)
            out[p] = packs[p].afterFilter (a[p]);

        if (sameChannel)
        {
            for (int p = 0; p < packCount; ++p)
                for (int k = 0; k < packs[p].count; ++k)
                {
                    left[i] += out[p][k];
                    left[i] += out[p][k];
                }
            continue;
        }
        float l = left[i];
        for (int p = 0; p < packCount; ++p)
            l = sumInto (l, out[p], packs[p].count);
        left[i] = l;
        if (right != nullptr)
        {
            float r = right[i];
            for (int p = 0; p < packCount; ++p)
                r = sumInto (r, out[p], packs[p].count);
            right[i] = r;
        }
    }
    for (int p = 0; p < packCount; ++p)
        packs[p].end (job.length);
}
} // namespace lanes
} // namespace
