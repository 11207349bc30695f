#include "AlphaJuno.h"

#include "Truncate.h"

int AlphaJuno::BeginSegment (const PerformanceState& state)
{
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
    struct Slot
    {
        int smoother;
        int stream;
        const float* target;
    };
    const float bendTarget = (float) bendAmount;
    const Slot slots[] = {
        { 0, 1, &params[14] }, { 1, 2, &params[19] }, { 2, 3, &params[11] },
        { 3, 0, &bendTarget }, { 5, 4, &params[21] },
    };

    for (const auto& slot : slots)
    {
        double s = smoothers[slot.smoother].state;
        float* out = smoothedValues[slot.stream].get();
        for (int k = 0; k < length; ++k)
        {
            s += (float) (((double) *slot.target - s) / 100.0);
            out[k] = (float) s;
        }
        smoothers[slot.smoother].state = s;
    }
}

void AlphaJuno::RenderVoices (int voiceCount, float* left, float* right, int start, int length)
{
    for (int i = 0; i < voiceCount; ++i)
    {
        auto& v = *voices[i];
        if (i != 0 && ! v.active)
            continue;

        // One LFO for all voices: voice 0 carries it through time.
        v.lfoPhase = voices[0]->lfoPhase;
        v.bendAmount = (float) bendAmount;
        v.modWheelAmount = (float) modWheelAmount;
        v.aftertouchAmount = (float) aftertouchAmount;
        v.portaTime = (float) portaTime;
        v.useMTS = useMTS;
        for (int s = 0; s < 5; ++s)
            v.smoothedInputs[s] = smoothedValues[s].get();

        v.RenderSegment (left, right, start, length);
    }
}

void AlphaJuno::RunChorus (float* left, float* right, int start, int length)
{
    if (params[24] > 0.0f)
    {
        chorus->setup (params[25], sampleRate);
        chorus->process (left, right, start, length);
    }
}
