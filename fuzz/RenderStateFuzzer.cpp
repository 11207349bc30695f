// The renderer's state path: the input as the file given to halvorn-render
// with --state, read by the tool and checked by the processor's state
// reader, and the input as the XML text inside a valid header, so that the
// XML guards are reached. A file the reader refuses is an error and changes
// nothing; an accepted one restores exactly what setStateInformation does.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"
#include "SoundInputs.h"
#include "state/StateBlockReader.h"

namespace
{
constexpr int blockSize = 128;

struct Rig
{
    std::unique_ptr<PluginProcessor> processor = fuzz::makeProcessor (44100.0, blockSize);
    fuzz::ProcessorBaseline baseline { *processor };
    std::unique_ptr<PluginProcessor> reference = fuzz::makeProcessor (44100.0, blockSize);
    fuzz::ProcessorBaseline referenceBaseline { *reference };
};

void renderStateFile (Rig& rig, const uint8_t* block, size_t size)
{
    auto& p = *rig.processor;
    rig.baseline.restore (p);
    const auto path = fuzz::writeScratchFile ("input.state", block, size);
    render::RenderOptions options;
    options.stateFile = juce::File (juce::String (path));

    auto content = std::make_unique<StateBlockContent>();
    const bool accepted = readStateBlock (block, (int) std::min<size_t> (size, 1 << 30), *content);

    const fuzz::ProcessorSnapshot before (p);
    const auto error = render::applySoundInputs (p, options);
    if (! accepted)
    {
        FUZZ_CHECK (error.isNotEmpty());
        FUZZ_CHECK (fuzz::ProcessorSnapshot (p) == before);
        return;
    }
    FUZZ_CHECK (error.isEmpty());
    auto& reference = *rig.reference;
    rig.referenceBaseline.restore (reference);
    reference.setStateInformation (block, (int) size);
    FUZZ_CHECK (fuzz::ProcessorSnapshot (p) == fuzz::ProcessorSnapshot (reference));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Rig rig;
    renderStateFile (rig, data, size);

    // JUCE's binary XML wrapper around the input: magic, the text's length
    // (little-endian), the text and a 0.
    std::vector<uint8_t> wrapped { 0x56, 0x43, 0x32, 0x21 };
    for (int i = 0; i < 4; ++i)
        wrapped.push_back ((uint8_t) (size >> (8 * i)));
    wrapped.insert (wrapped.end(), data, data + size);
    wrapped.push_back (0);
    renderStateFile (rig, wrapped.data(), wrapped.size());
    return 0;
}
