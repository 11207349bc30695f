#include "PatchFile.h"

#include "../PluginProcessor.h"
#include "FileBytes.h"
#include "engine/Truncate.h"

#include <algorithm>
#include <vector>

// The old patch's notes are released at the audio thread's next segment
// start, before the new chord and name take over; the values are stored now.
void applyPatchFile (AlphaJuno& engine, const PatchFileValues& file, const char* path)
{
    engine.RequestAllNotesOff();
    engine.InitPatch();
    char name[sizeof (engine.patchName)];
    patchNameFromPath (path, name, sizeof (name));
    engine.RequestPatchName (name);
    for (int i = 0; i < numParameters; ++i)
        if (file.present[i])
            engine.params[i] = file.values[i];
    engine.RequestChordUpdate();
    engine.copyParametersToVoices (0, numParameters);
}

bool loadPatchBytes (AlphaJuno& engine, const uint8_t* data, size_t size, const char* path)
{
    PatchFileValues file;
    if (! parsePatchFile (data, size, file))
        return false;
    applyPatchFile (engine, file, path);
    return true;
}

void AlphaJuno::LoadPatch (const char* path)
{
    std::vector<uint8_t> bytes;
    if (readFileBytes (path, bytes))
        loadPatchBytes (*this, bytes.data(), bytes.size(), path);
}

namespace
{
// The value a loaded patch gives parameter `index`: the file's, else the init patch's.
float loadedValue (const PatchFileValues& file, int index)
{
    if (file.present[index])
        return file.values[index];
    float value = 0.0f;
    for (const auto& row : reparameters)
        if (row.index == index)
            value = initPatchValue (row);
    return value;
}
} // namespace

PluginProcessor::PatchLoad PluginProcessor::loadPatch (const char* path)
{
    const float masterVolume = engine->params[43];

    // The option switches come from the file itself: while audio runs, the
    // audio thread writes the old switches back into parameters 55, 56, 57 and
    // 59 at every segment, so the engine's copy may no longer hold the patch's.
    float switches[numParameters];
    std::copy (engine->params, engine->params + numParameters, switches);
    PatchLoad result = PatchLoad::notOpened;
    std::vector<uint8_t> bytes;
    if (readFileBytes (path, bytes))
    {
        PatchFileValues file;
        if (! parsePatchFile (bytes.data(), bytes.size(), file))
            return PatchLoad::notAPatch;
        applyPatchFile (*engine, file, path);
        for (int i : { 55, 56, 57, 59 })
            switches[i] = loadedValue (file, i);
        result = PatchLoad::loaded;
    }

    aftertouchEnabled = truncToInt (switches[55]);
    retriggerDCO = truncToInt (switches[56]);
    retriggerLFO = truncToInt (switches[57]);
    filterType = truncToInt (switches[59]);

    // The host hears of every parameter, the raw chord ones divided by their
    // steps as it sees them; the master volume is the player's, not the patch's.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < numParameters; ++i)
    {
        float hostValue = (i == 55 || i == 56 || i == 57 || i == 59) ? switches[i] : engine->params[i];
        if (isRawParameter (i))
            hostValue /= AlphaJuno::getParameterMax (i);
        setParameterNotifyingHost (i, hostValue);
    }
    setParameterNotifyingHost (43, masterVolume);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    return result;
}
