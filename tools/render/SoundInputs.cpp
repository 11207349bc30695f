#include "SoundInputs.h"

#include "PluginProcessor.h"

#include <vector>

namespace render
{
namespace
{
constexpr uint32_t stateMagic = 0x21324356;
constexpr size_t maxStateBytes = 64 * 1024 * 1024;
constexpr size_t maxPatchBytes = 16 * 1024 * 1024;

bool isSpace (uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace

juce::String stateBlockProblem (const uint8_t* data, size_t size)
{
    if (size < 9)
        return "too short for a state block (" + juce::String ((juce::int64) size) + " bytes)";
    const uint32_t magic = juce::ByteOrder::littleEndianInt (data);
    if (magic != stateMagic)
        return "no state block: wrong magic number 0x" + juce::String::toHexString ((int) magic);
    if (juce::ByteOrder::littleEndianInt (data + 4) == 0)
        return "the state block holds no document";
    if (size > (size_t) std::numeric_limits<int>::max())
        return "the state block is too large";

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    if (xml == nullptr)
        return "the state block's document is not readable XML";
    if (! xml->getTagName().equalsIgnoreCase ("MYPLUGINSETTINGS"))
        return "the state block belongs to another plug-in (root element '" + xml->getTagName() + "')";
    return {};
}

bool containsPatchValue (const uint8_t* data, size_t size)
{
    static constexpr char token[] = "<Value";
    constexpr size_t length = sizeof (token) - 1;

    size_t i = 0;
    while (i < size)
    {
        while (i < size && isSpace (data[i]))
            ++i;
        const size_t start = i;
        while (i < size && ! isSpace (data[i]))
            ++i;
        if (i - start == length && std::memcmp (data + start, token, length) == 0)
            return true;
    }
    return false;
}

juce::String readWholeFile (const juce::File& file, const char* what, size_t maxBytes, juce::MemoryBlock& block)
{
    if (! file.existsAsFile())
        return juce::String ("cannot read ") + what + " " + quoted (file) + ": no such file";
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return juce::String ("cannot read ") + what + " " + quoted (file) + ": " + in.getStatus().getErrorMessage();
    if (in.getTotalLength() > (juce::int64) maxBytes)
        return juce::String (what) + " " + quoted (file) + " is larger than " + juce::String ((juce::int64) maxBytes) +
               " bytes";
    block.reset();
    in.readIntoMemoryBlock (block);
    return {};
}

juce::String applySoundInputs (PluginProcessor& processor, const RenderOptions& options)
{
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock block;
        if (auto error = readWholeFile (options.stateFile, "state file", maxStateBytes, block); error.isNotEmpty())
            return error;
        const auto* bytes = static_cast<const uint8_t*> (block.getData());
        if (auto problem = stateBlockProblem (bytes, block.getSize()); problem.isNotEmpty())
            return quoted (options.stateFile) + ": " + problem;
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    if (options.patchFile != juce::File())
    {
        juce::MemoryBlock block;
        if (auto error = readWholeFile (options.patchFile, "patch file", maxPatchBytes, block); error.isNotEmpty())
            return error;
        if (! containsPatchValue (static_cast<const uint8_t*> (block.getData()), block.getSize()))
            return quoted (options.patchFile) + " is not a patch file: it holds no <Value element";
        processor.loadPatch (options.patchFile.getFullPathName().toRawUTF8());
    }

    if (options.sysexFile != juce::File())
    {
        if (! options.sysexFile.existsAsFile())
            return "cannot read SysEx file " + quoted (options.sysexFile) + ": no such file";
        // ImportSysex takes a writable path.
        const juce::String path = options.sysexFile.getFullPathName();
        std::vector<char> pathBytes (path.toRawUTF8(), path.toRawUTF8() + path.getNumBytesAsUTF8() + 1);
        if (! processor.ImportSysex (pathBytes.data()))
            return quoted (options.sysexFile) + ": Not an Alpha Juno .syx";
    }

    if (options.transmitSysex)
        processor.transmitSysex = *options.transmitSysex ? 1 : 0;
    if (options.receiveSysex)
        processor.receiveSysex = *options.receiveSysex ? 1 : 0;
    if (options.filterType)
        processor.filterType = *options.filterType;
    return {};
}
} // namespace render
