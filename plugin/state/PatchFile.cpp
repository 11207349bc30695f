#include "PatchFile.h"

#include "../PluginProcessor.h"
#include "FileBytes.h"
#include "engine/Truncate.h"

#include <vector>

void AlphaJuno::LoadPatch (const char* path)
{
    std::vector<uint8_t> bytes;
    if (! readFileBytes (path, bytes))
        return;
    PatchFileValues file;
    parsePatchFile (bytes.data(), bytes.size(), file);

    AllNotesOff();
    InitPatch();
    patchNameFromPath (path, patchName, sizeof (patchName));
    for (int i = 0; i < numParameters; ++i)
        if (file.present[i])
            params[i] = file.values[i];
    UpdateChord();
    if (file.valueSeen)
        copyParametersToVoices (0, numParameters);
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
