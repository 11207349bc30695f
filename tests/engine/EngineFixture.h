#pragma once

#include "engine/AlphaJuno.h"
#include "mts/MTSClient.h"

#include <memory>

// An engine built as the processor builds it, and driven the way the block
// renderer drives it: the per-segment update takes the modes from the
// parameters before notes arrive.
struct EngineFixture
{
    MTSClient* client = mts::registerClient();
    std::unique_ptr<AlphaJuno> engine = std::make_unique<AlphaJuno> (client);
    AlphaJuno::PerformanceState state;

    EngineFixture()
    {
        engine->AllNotesOff();
        engine->Reset();
        engine->InitPatch();
        beginSegment();
    }

    ~EngineFixture()
    {
        engine.reset();
        mts::deregisterClient (client);
    }

    JunoVoice& voice (int i) { return *engine->voices[i]; }

    void beginSegment() { engine->BeginSegment (state); }

    // Poly Mode (parameter 38), Porta Mode (37), chord mode and memory (47, 46).
    void setModes (float polyMode, float portaMode, float chordMode = 0.0f, float chordMemory = 0.0f)
    {
        engine->setParameterEverywhere (38, polyMode);
        engine->setParameterEverywhere (37, portaMode);
        engine->setParameterEverywhere (47, chordMode);
        engine->setParameterEverywhere (46, chordMemory);
        beginSegment();
    }

    void setPedal (bool down)
    {
        state.sustainPedal = down ? 1 : 0;
        beginSegment();
    }

    // Puts voice i into its sustain stage with the given smoothed amplitude,
    // as rendering would.
    void settle (int i, double amplitude)
    {
        voice (i).envStage = 4;
        voice (i).smoothers[JunoVoice::vcaSmoother].state = amplitude;
    }

    double pitchOf (int note) const { return (double) (float) junodcofreqFor (note); }

    static double junodcofreqFor (int note);
};
