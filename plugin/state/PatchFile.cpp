#include "PatchFile.h"

#include "../PluginProcessor.h"
#include "FileBytes.h"
#include "engine/Truncate.h"

#include <vector>

void loadPatchBytes (AlphaJuno& engine, const uint8_t* data, size_t size, const char* path)
{
    PatchFileValues file;
    parsePatchFile (data, size, file);

    engine.AllNotesOff();
    engine.InitPatch();
    patchNameFromPath (path, engine.patchName, sizeof (engine.patchName));
    for (int i = 0; i < numParameters; ++i)
        if (file.present[i])
            engine.params[i] = file.values[i];
    engine.UpdateChord();
    if (file.valueSeen)
        engine.copyParametersToVoices (0, numParameters);
}

void AlphaJuno::LoadPatch (const char* path)
{
    std::vector<uint8_t> bytes;
    if (readFileBytes (path, bytes))
        loadPatchBytes (*this, bytes.data(), bytes.size(), path);
}

void PluginProcessor::loadPatch (const char* path)
{
    const float masterVolume = engine->params[43];
    engine->LoadPatch (path);

    aftertouchEnabled = truncToInt (engine->params[55]);
    retriggerDCO = truncToInt (engine->params[56]);
    retriggerLFO = truncToInt (engine->params[57]);
    filterType = truncToInt (engine->params[59]);

    // The host hears of every parameter, the raw chord ones divided by their
    // steps as it sees them; the master volume is the player's, not the patch's.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < numParameters; ++i)
    {
        float hostValue = engine->params[i];
        if (isRawParameter (i))
            hostValue /= AlphaJuno::getParameterMax (i);
        setParameterNotifyingHost (i, hostValue);
    }
    setParameterNotifyingHost (43, masterVolume);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
