// The state block reader through PluginProcessor::setStateInformation: the
// input as the whole block, and the input as the XML text inside a valid
// header, so that the XML reader is reached. A block the reader rejects must
// change nothing; an accepted one must leave finite parameters and finite
// audio.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"
#include "state/StateBlockReader.h"

#include <limits>

namespace
{
constexpr int renderSamples = 128;

void checkRender (PluginProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, renderSamples);
    juce::MidiBuffer midi;
    for (const uint8_t note : { 0, 36, 60, 67, 127 })
    {
        const uint8_t on[] = { 0x90, note, 127 };
        midi.addEvent (on, 3, 0);
    }
    const uint8_t bend[] = { 0xE0, 0x7F, 0x7F };
    midi.addEvent (bend, 3, renderSamples / 2);

    buffer.clear();
    p.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        FUZZ_CHECK (fuzz::allFinite (buffer.getReadPointer (ch), renderSamples));
}

void restore (PluginProcessor& p, const fuzz::ProcessorBaseline& baseline, const uint8_t* block, size_t size)
{
    baseline.restore (p);
    const int length = (int) std::min<size_t> (size, (size_t) std::numeric_limits<int>::max());

    auto content = std::make_unique<StateBlockContent>();
    const bool accepted = readStateBlock (block, length, *content);

    const fuzz::ProcessorSnapshot before (p);
    p.setStateInformation (block, length);
    if (! accepted)
    {
        FUZZ_CHECK (fuzz::ProcessorSnapshot (p) == before);
        return;
    }

    fuzz::checkEngineInvariants (*p.engine);
    FUZZ_CHECK (content->parameterCount >= 0 && content->parameterCount <= 128);
    FUZZ_CHECK (std::strlen (p.engine->patchName) <= 255);
    if (content->hasEngine)
        FUZZ_CHECK (std::strcmp (p.engine->patchName, content->patchName) == 0);
    checkRender (p);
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

    restore (*processor, baseline, data, size);

    // JUCE's binary XML wrapper around the input: magic, the text's length
    // (little-endian), the text and a 0. An exact heap copy, so that reading
    // past it shows.
    const size_t wrappedSize = 8 + size + 1;
    auto wrapped = std::make_unique<uint8_t[]> (wrappedSize);
    const uint32_t magic = 0x21324356;
    const auto length = (uint32_t) size;
    for (int i = 0; i < 4; ++i)
    {
        wrapped[(size_t) i] = (uint8_t) (magic >> (8 * i));
        wrapped[(size_t) (4 + i)] = (uint8_t) (length >> (8 * i));
    }
    if (size > 0)
        std::memcpy (wrapped.get() + 8, data, size);
    wrapped[wrappedSize - 1] = 0;
    restore (*processor, baseline, wrapped.get(), wrappedSize);
    return 0;
}
