#include "NamedFiles.h"

#include "DataFolder.h"
#include "PluginProcessor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace render
{
namespace
{
// The processor holds its data folder's path, slash included, in this many
// bytes; a longer one makes it fall back to the default folder.
constexpr size_t dataDirCapacity = sizeof (PluginProcessor::dataDir);

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::File againstCurrentFolder (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The folder whose Config.ini and start-up patch the processor will read.
juce::File dataFolderOf (const RenderOptions& options)
{
    if (options.dataDir.isNotEmpty())
        return againstCurrentFolder (options.dataDir);
    char dir[dataDirCapacity];
    resolveDataDir (dir, sizeof (dir));
    return againstCurrentFolder (juce::String::fromUTF8 (dir));
}

// What a path stands for: an existing file by its device and inode, so that
// every name of it compares equal; a file not there yet by the real path of
// its folder and its name, which is where it would be created.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;

    bool operator== (const FileIdentity& other) const
    {
        if (exists != other.exists)
            return false;
        return exists ? device == other.device && inode == other.inode : path == other.path;
    }
};

FileIdentity identityOf (const juce::File& file)
{
    FileIdentity identity;
    struct stat info;
    if (stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }
    char* folder = realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), nullptr);
    if (folder == nullptr)
        identity.path = file.getFullPathName().toStdString();
    else
    {
        identity.path = folder;
        if (identity.path.back() != '/')
            identity.path += '/';
        identity.path += file.getFileName().toStdString();
    }
    std::free (folder);
    return identity;
}

struct NamedFile
{
    juce::String description; // its role and its path, for a message
    FileIdentity identity;
};
} // namespace

juce::String dataDirProblem (const RenderOptions& options)
{
    if (options.dataDir.isEmpty())
        return {};
    const auto folder = againstCurrentFolder (options.dataDir);
    struct stat info;
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return "the data folder " + quoted (folder) +
               (errno == ENOENT ? juce::String (" does not exist") : ": " + juce::String (std::strerror (errno)));
    if (! S_ISDIR (info.st_mode))
        return "the data folder " + quoted (folder) + " is not a folder";
    const bool slashed = options.dataDir.endsWithChar ('/');
    if ((size_t) options.dataDir.getNumBytesAsUTF8() + (slashed ? 0 : 1) >= dataDirCapacity)
        return "the data folder's path " + quoted (folder) + " is longer than " +
               juce::String ((int) dataDirCapacity - 2) + " bytes";
    return {};
}

juce::String clashProblem (const RenderOptions& options, int dumpDescriptor)
{
    std::vector<NamedFile> inputs, outputs;
    auto add = [] (std::vector<NamedFile>& list, const char* role, const juce::File& file)
    {
        if (file != juce::File())
            list.push_back ({ juce::String (role) + " " + quoted (file), identityOf (file) });
    };
    add (inputs, "the MIDI file", options.midiInput);
    add (inputs, "the state file", options.stateFile);
    add (inputs, "the patch file", options.patchFile);
    add (inputs, "the SysEx file", options.sysexFile);
    const auto dataFolder = dataFolderOf (options);
    add (inputs, "the data folder's Config.ini", dataFolder.getChildFile ("Config.ini"));
    add (inputs, "the start-up patch", dataFolder.getChildFile ("Patches/Hint.repatch"));

    add (outputs, "the WAV output", options.wavOutput);
    add (outputs, "the MIDI output", options.midiOutput);
    struct stat info;
    if (dumpDescriptor >= 0 && fstat (dumpDescriptor, &info) == 0 && S_ISREG (info.st_mode))
        outputs.push_back ({ "standard output (--dump-midi)", { true, info.st_dev, info.st_ino, {} } });

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        for (const auto& input : inputs)
            if (outputs[i].identity == input.identity)
                return outputs[i].description + " is " + input.description + ": an output must not replace an input";
        for (size_t j = 0; j < i; ++j)
            if (outputs[i].identity == outputs[j].identity)
                return outputs[j].description + " and " + outputs[i].description + " are the same file";
    }
    return {};
}
} // namespace render
