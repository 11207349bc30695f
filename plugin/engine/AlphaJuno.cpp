/*
 * Builds the engine's voices, chorus and smoothed streams, and keeps parameter values in step
 * between the engine and its 16 used voices. setParameterEverywhere writes one index to both;
 * copyParametersToVoices copies a range already written to params. InitPatch and UpdateChord set
 * values, then publish the name or the chord for the message thread.
 */
#include "AlphaJuno.h"

#include "../tables/ParameterTable.h"
#include "Truncate.h"

#include <cstring>

AlphaJuno::AlphaJuno (MTSClient* client)
{
    for (auto& s : smoothers)
        s = Smoother { 0.0, 1e-8 };
    mtsClient = client;

    for (auto& v : voices)
        v = std::make_unique<JunoVoice> (client);

    chorus = std::make_unique<JunoChorus>();

    for (auto& stream : smoothedValues)
        stream.reset (new float[maxSegment]);

    std::strcpy (patchName, "Init Patch");
    publishChord();
    publishPatchName();
}

AlphaJuno::~AlphaJuno() = default;

void AlphaJuno::Reset()
{
    // Only the 16 used voices are reset; voices 16 to 127 keep their state.
    for (int i = 0; i < usedVoices; ++i)
    {
        auto& v = *voices[i];
        v.lfoPhase = 0.0;
        v.active = false;
        v.gate = false;
        // Stage 5 is release, the stage RenderVoices forces on a voice whose gate level is 0.
        v.envStage = 5;
        v.envLevel = 0.0f;
        v.glide = false;
        v.gateLevel = 0.0;
        v.smoothers[JunoVoice::vcaSmoother].state = 0.0;
    }
    std::memset (keyDown, 0, sizeof (keyDown));
    std::memset (keyOrder, 0, sizeof (keyOrder));
    noteCounter = 0;
    sustain = 0;
    lastVelocity = 0.0;
    bendAmount = 8192.0;
    portaMode = 0;
}

float AlphaJuno::getParameterMax (int index)
{
    return (float) parameterSteps (index);
}

void AlphaJuno::setParameterEverywhere (int index, float value)
{
    // An index outside 0 to 127 is dropped rather than written past params.
    if (index < 0 || index > 127)
        return;
    params[index] = value;
    for (int v = 0; v < usedVoices; ++v)
        voices[v]->params[index] = value;
}

void AlphaJuno::copyParametersToVoices (int first, int count)
{
    // Nothing checks the range here: first plus count must not exceed 128.
    for (int v = 0; v < usedVoices; ++v)
        std::memcpy (voices[v]->params + first, params + first, sizeof (float) * (size_t) count);
}

void AlphaJuno::InitPatch()
{
    // A later row of the same parameter overwrites an earlier one.
    for (const auto& row : reparameters)
        setParameterEverywhere (row.index, initPatchValue (row));

    RequestPatchName ("Init Patch");
}

void AlphaJuno::UpdateChord()
{
    const int count = truncToInt (params[48]);
    // A count above 6 is clamped because chordNotes holds six entries, so 9 becomes 6.
    chordCount = count > 6 ? 6 : count;
    for (int k = 0; k < 6; ++k)
        chordNotes[k] = truncToInt (params[49 + k]);
    publishChord();
}
