#include "AlphaJuno.h"

#include "../tables/Wavetables.h"
#include "Cycle.h"
#include "FastMath.h"
#include "Truncate.h"
#include "VoicePack.h"
#include "VoiceSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

int AlphaJuno::BeginSegment (const PerformanceState& state)
{
    TakeRequests();

    polyMode = truncToInt (params[38]);
    applyChordRule();
    portaTime = params[36] * 127.0f;
    portaMode = truncToInt (params[37]);

    aftertouchAmount = (float) state.aftertouch / 127.0f;
    bendAmount = (float) state.pitchBend / 16383.0f;
    modWheelAmount = (float) state.modWheel / 127.0f;

    sustainPrev = sustain;
    sustain = state.sustainPedal;
    if (sustain == 0 && sustainPrev != 0)
    {
        // Pedal released: a voice released by an earlier call of this pass is
        // skipped at its turn. With no key down, a voice that its note-off
        // does not reach (a chord voice beyond the chord count, a poly voice
        // in mono mode) is released all the same.
        for (int i = 0; i < usedVoices; ++i)
        {
            auto& v = *voices[i];
            if (v.gate && v.heldBySustain)
            {
                NoteOff (truncToInt (v.note), 0, 0);
                if (v.gate && v.heldBySustain && heldKeyCount() == 0)
                    v.Release (sustain);
            }
        }
    }

    setParameterEverywhere (56, (float) state.retriggerDCO);
    setParameterEverywhere (57, (float) state.retriggerLFO);
    setParameterEverywhere (55, (float) state.aftertouchEnabled);
    setParameterEverywhere (59, (float) state.filterType);

    useMTS = state.useMTS;
    sampleRate = state.sampleRate;
    for (int i = 0; i < usedVoices; ++i)
        voices[i]->sampleRate = state.sampleRate;

    return polyMode == mono ? 1 : usedVoices;
}

void AlphaJuno::RunSmoothers (int length)
{
    // Slot -> (target, stream). Slot 4 is unused. Each follows its target by a
    // hundredth of the distance per sample; only the VCF Freq stream is read.
    // The five run side by side so that their dependency chains overlap.
    constexpr int count = 5;
    constexpr int slot[count] = { 0, 1, 2, 3, 5 };
    constexpr int stream[count] = { 1, 2, 3, 0, 4 };
    const float bendTarget = (float) bendAmount;
    const float* target[count] = { &params[14], &params[19], &params[11], &bendTarget, &params[21] };

    double s[count];
    float* out[count];
    // The last distance and its step: a settled smoother meets the same
    // distance sample after sample, and the same bits give the same quotient,
    // so the division runs only when the distance changes.
    uint64_t lastDistance[count];
    double lastStep[count];
    for (int j = 0; j < count; ++j)
    {
        s[j] = smoothers[slot[j]].state;
        out[j] = smoothedValues[stream[j]].get();
        const double distance = (double) *target[j] - s[j];
        std::memcpy (&lastDistance[j], &distance, sizeof distance);
        lastStep[j] = (float) (distance / 100.0);
    }

    for (int k = 0; k < length; ++k)
    {
        for (int j = 0; j < count; ++j)
        {
            const double distance = (double) *target[j] - s[j];
            uint64_t bits;
            std::memcpy (&bits, &distance, sizeof bits);
            if (bits != lastDistance[j])
            {
                lastDistance[j] = bits;
                lastStep[j] = (float) (distance / 100.0);
            }
            s[j] += lastStep[j];
            out[j][k] = (float) s[j];
        }
    }

    for (int j = 0; j < count; ++j)
        smoothers[slot[j]].state = s[j];
}

void AlphaJuno::RenderVoices (int voiceCount, float* left, float* right, int start, int length)
{
    // The voices rendered this segment, in index order, with their settings.
    JunoVoice* rendered[usedVoices];
    const VoiceSettings* settings[usedVoices]; // each voice's own, valid for this segment
    int count = 0;
    for (int i = 0; i < voiceCount && i < usedVoices; ++i)
    {
        auto& v = *voices[i];
        if (i != 0 && ! v.active)
            continue;

        v.bendAmount = (float) bendAmount;
        v.modWheelAmount = (float) modWheelAmount;
        v.aftertouchAmount = (float) aftertouchAmount;
        v.portaTime = (float) portaTime;
        v.useMTS = useMTS;
        for (int s = 0; s < 5; ++s)
            v.smoothedInputs[s] = smoothedValues[s].get();
        settings[count] = &setUpSegment (v);
        rendered[count++] = &v;
    }

    // One LFO for all voices: voice 0 carries it through time, so the others
    // start from the phase it reaches at the end of this segment.
    if (count > 1)
    {
        const JunoVoice& first = *voices[0];
        double lfoPhase = first.lfoPhase;
        for (int k = 0; k < length; ++k)
            lfoPhase = wrapCycle (lfoPhase + first.lfoInc);
        for (int k = 1; k < count; ++k)
            rendered[k]->lfoPhase = lfoPhase;
    }

    // Runs of voices that can share a pack render together in packs as wide
    // as the run needs, two packs of one width side by side where two follow
    // each other; a voice alone renders as it is. A run that fits into a pack
    // as wide as the one before it fills that width, so that the two render
    // side by side: two packs that way cost less than the first alone and the
    // rest after it. The sums reach the channels in voice order either way.
    const int widest = voicepack::width();
    voicepack::Job shared; // what every pack of this segment holds
    shared.vcfFreq = smoothedValues[1].get();
    shared.junoMap = junosaw1Map();
    shared.exp2Table = fastmath::exp2Table.values;
    shared.left = left;
    shared.right = right;
    shared.start = start;
    shared.length = length;
    voicepack::Job jobs[2];
    int pending = 0;
    int pendingLanes = 0;
    auto flush = [&]
    {
        if (pending > 0)
            voicepack::render (pendingLanes, jobs, pending);
        pending = 0;
    };
    for (int k = 0; k < count;)
    {
        int run = 1;
        while (run < widest && k + run < count &&
               voicepack::canShare (*rendered[k], *settings[k], *rendered[k + run], *settings[k + run]))
            ++run;
        const int lanes = pending == 1 && run <= pendingLanes ? pendingLanes : voicepack::packWidth (run);
        const int n = std::min (run, lanes);

        if (lanes == 1)
        {
            flush();
            rendered[k]->RenderSegment (*settings[k], left, right, start, length);
        }
        else
        {
            if (lanes != pendingLanes)
                flush();
            voicepack::Job& job = jobs[pending++];
            job = shared;
            for (int lane = 0; lane < voicepack::maxWidth; ++lane)
            {
                const int from = lane < n ? k + lane : k;
                job.voices[lane] = rendered[from];
                job.settings[lane] = settings[from];
            }
            job.count = n;
            pendingLanes = lanes;
            if (pending == 2)
                flush();
        }
        k += n;
    }
    flush();

    // A release from the message thread that lands while a voice renders can
    // be overwritten by the envelope stage the render stores; the gate level,
    // which rendering never writes, still says released. Nothing else leaves
    // a voice with a gate level of 0 before its release stage.
    for (int k = 0; k < count; ++k)
        if (rendered[k]->gateLevel == 0.0 && rendered[k]->envStage < 5)
            rendered[k]->envStage = 5;
}

void AlphaJuno::RunChorus (float* left, float* right, int start, int length)
{
    if (params[24] > 0.0f)
    {
        chorus->setup (params[25], sampleRate);
        chorus->process (left, right, start, length);
    }
}
