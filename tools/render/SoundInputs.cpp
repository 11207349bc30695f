/*
 * Applies a render's sound inputs to a processor in a fixed order: a state file, then a patch
 * file, then a SysEx file, then the three optional settings. It stops at the first input that
 * fails and returns that input's message. Each file is first opened or read here, so a failure
 * names the file and its reason. Only then does the processor's own loader take the bytes or the
 * path.
 */
#include "SoundInputs.h"

#include "PluginProcessor.h"
#include "state/FileBytes.h"
#include "state/PatchFile.h"
#include "state/StateBlockReader.h"
#include "state/StateFile.h"

#include <new>
#include <unistd.h>
#include <vector>

namespace render
{
namespace
{
// The patch bytes are read only to learn whether the file can be read at all; they are then
// dropped, because loadPatch opens the file again by its path.
constexpr size_t maxPatchBytes = 16 * 1024 * 1024;

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace

juce::String stateBlockProblem (const uint8_t* data, size_t size)
{
    // readStateBlock takes an int size, so a block past INT_MAX is refused here before the cast
    // below could wrap.
    if (size > (size_t) std::numeric_limits<int>::max())
        return "the state block is too large";
    // The parsed content is thrown away; only whether the reader accepts the block matters.
    auto content = std::make_unique<StateBlockContent>();
    std::string refusal;
    if (! readStateBlock (data, (int) size, *content, &refusal))
        return juce::String (refusal);
    return {};
}

juce::String readWholeFile (const juce::File& file, const char* what, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    try
    {
        const auto read = readRegularFile (file.getFullPathName().toRawUTF8(), maxBytes, bytes);
        if (! read.ok())
            return juce::String ("cannot read ") + what + " " + quoted (file) + ": " + read.describe (maxBytes);
    }
    catch (const std::bad_alloc&)
    {
        // Drops whatever part was filled, so the caller is never left holding a partial file after
        // the failure.
        bytes = {};
        return juce::String ("cannot read ") + what + " " + quoted (file) + ": there is not enough memory";
    }
    return {};
}

juce::String applySoundInputs (PluginProcessor& processor, const RenderOptions& options)
{
    if (options.stateFile != juce::File())
    {
        std::vector<uint8_t> bytes;
        if (auto error = readWholeFile (options.stateFile, "state file", maxStateFileBytes, bytes); error.isNotEmpty())
            return error;
        if (auto problem = stateBlockProblem (bytes.data(), bytes.size()); problem.isNotEmpty())
            return quoted (options.stateFile) + ": " + problem;
        // The int cast cannot wrap, because stateBlockProblem has already refused any size over
        // INT_MAX.
        processor.setStateInformation (bytes.data(), (int) bytes.size());
    }

    if (options.patchFile != juce::File())
    {
        // Read first for a message that says why a file cannot be read; the
        // processor's loader decides what is a patch.
        std::vector<uint8_t> bytes;
        if (auto error = readWholeFile (options.patchFile, "patch file", maxPatchBytes, bytes); error.isNotEmpty())
            return error;
        switch (processor.loadPatch (options.patchFile.getFullPathName().toRawUTF8()))
        {
            case PluginProcessor::PatchLoad::loaded:
                break;
            case PluginProcessor::PatchLoad::notAPatch:
                return quoted (options.patchFile) + " is not a patch file: " + notAPatchReason;
            case PluginProcessor::PatchLoad::notOpened:
                return "cannot read patch file " + quoted (options.patchFile);
        }
    }

    if (options.sysexFile != juce::File())
    {
        // ImportSysex takes what it needs from the file's start; the file is
        // opened here first for a message that says what it is.
        FileRead read;
        const int fd = openRegularFile (options.sysexFile.getFullPathName().toRawUTF8(), read);
        if (fd < 0)
            return "cannot read SysEx file " + quoted (options.sysexFile) + ": " + read.describe (0);
        // Only the success of the open matters here; the descriptor is closed at once, and
        // ImportSysex opens the file itself.
        close (fd);
        // ImportSysex takes a writable path.
        const juce::String path = options.sysexFile.getFullPathName();
        // The +1 copies the terminating zero too, so the callee gets a NUL-terminated buffer it
        // may write to, separate from the juce::String's storage.
        std::vector<char> pathBytes (path.toRawUTF8(), path.toRawUTF8() + path.getNumBytesAsUTF8() + 1);
        if (! processor.ImportSysex (pathBytes.data()))
            return quoted (options.sysexFile) + ": Not an Alpha Juno .syx";
    }

    // Applied after all files, so these settings win over whatever the state, patch or SysEx just
    // set; the processor stores the two flags as 1 or 0.
    if (options.transmitSysex)
        processor.transmitSysex = *options.transmitSysex ? 1 : 0;
    if (options.receiveSysex)
        processor.receiveSysex = *options.receiveSysex ? 1 : 0;
    if (options.filterType)
        processor.filterType = *options.filterType;
    return {};
}
} // namespace render
