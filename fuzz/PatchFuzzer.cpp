// The patch file reader: the token scan, the engine's load of the bytes and
// a short render of the loaded sound, the patch name taken from a path, and
// now and then AlphaJuno::LoadPatch on the input written to a file. The input
// is the file.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"
#include "state/PatchFile.h"

#include <algorithm>

namespace
{
constexpr int renderSamples = 256;

void checkParse (const uint8_t* data, size_t size, PatchFileValues& file)
{
    parsePatchFile (data, size, file);
    FUZZ_CHECK (fuzz::allFinite (file.values, numParameters));
}

// `before`: the engine's parameters before the load, which a file that holds
// no patch leaves as they were, name and all.
void checkLoaded (const AlphaJuno& e, const PatchFileValues& file, const float* before, const char* nameBefore)
{
    fuzz::checkEngineInvariants (e);
    if (! file.valueSeen)
    {
        FUZZ_CHECK (std::memcmp (e.params, before, sizeof (float) * numParameters) == 0);
        FUZZ_CHECK (std::strcmp (e.patchName, nameBefore) == 0);
        return;
    }
    FUZZ_CHECK (std::strcmp (e.patchName, "patch") == 0);
    for (int i = 0; i < numParameters; ++i)
        if (file.present[i])
            FUZZ_CHECK (std::memcmp (&e.params[i], &file.values[i], sizeof (float)) == 0);
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        FUZZ_CHECK (std::memcmp (e.voices[v]->params, e.params, sizeof (float) * numParameters) == 0);
}

// Plays a chord on the loaded sound; the audio must stay finite.
void checkRender (PluginProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, renderSamples);
    juce::MidiBuffer midi;
    for (const uint8_t note : { 48, 60, 64, 67 })
    {
        const uint8_t on[] = { 0x90, note, 100 };
        midi.addEvent (on, 3, 0);
    }
    const uint8_t off[] = { 0x80, 60, 0 };
    midi.addEvent (off, 3, renderSamples / 2);

    buffer.clear();
    p.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        FUZZ_CHECK (fuzz::allFinite (buffer.getReadPointer (ch), renderSamples));
}

// The name of a path made of the input's bytes, into buffers of several sizes.
void checkNameFromPath (const uint8_t* data, size_t size)
{
    const std::string path (reinterpret_cast<const char*> (data), std::min<size_t> (size, 4096));
    for (const size_t capacity : { (size_t) 1, (size_t) 7, (size_t) 256 })
    {
        std::vector<char> name (capacity, 'x');
        patchNameFromPath (path.c_str(), name.data(), capacity);
        FUZZ_CHECK (fuzz::terminatedWithin (name.data(), capacity));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto processor = fuzz::makeProcessor (44100.0, renderSamples);
    static const fuzz::ProcessorBaseline baseline (*processor);
    auto& p = *processor;
    baseline.restore (p);

    PatchFileValues file;
    checkParse (data, size, file);

    float before[numParameters];
    std::memcpy (before, p.engine->params, sizeof (before));
    const std::string nameBefore = p.engine->patchName;
    const std::string path = fuzz::scratchFolder() + "patch.repatch";
    FUZZ_CHECK (loadPatchBytes (*p.engine, data, size, path.c_str()) == file.valueSeen);
    checkLoaded (*p.engine, file, before, nameBefore.c_str());

    // The file wrapper reads the same bytes to the same parameters: one
    // input in eight, chosen by its bytes so that a finding replays.
    if (size > 0 && (data[0] & 7) == 0)
    {
        float loaded[128];
        std::memcpy (loaded, p.engine->params, sizeof (loaded));
        baseline.restore (p);
        fuzz::writeScratchFile ("patch.repatch", data, size);
        p.engine->LoadPatch (path.c_str());
        checkLoaded (*p.engine, file, before, nameBefore.c_str());
        FUZZ_CHECK (std::memcmp (loaded, p.engine->params, sizeof (loaded)) == 0);
    }

    checkRender (p);
    checkNameFromPath (data, size);
    return 0;
}
