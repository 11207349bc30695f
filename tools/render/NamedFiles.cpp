#include "NamedFiles.h"

#include "DataFolder.h"
#include "PluginProcessor.h"
#include "state/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// The folder whose Config.ini and start-up patch the processor will read,
// and who named it.
struct DataFolder
{
    juce::File folder;
    juce::String path;  // as named, which is what the processor holds
    bool named = false; // by --data-dir or HALVORN1X_DATA_DIR, else the default
    bool fromEnvironment = false;
    juce::String pathProblem; // why the path leads nowhere, when it does not
};

DataFolder dataFolderOf (const RenderOptions& options)
{
    auto found = [] (const juce::String& path, bool named, bool fromEnvironment) -> DataFolder {
        return { fileAsTheSystemFinds (path), path, named, fromEnvironment, currentFolderProblem (path) };
    };

    if (options.dataDir.isNotEmpty())
        return found (options.dataDir, true, false);
    // Empty counts as not set, as for other variables of its kind.
    if (const char* named = std::getenv ("HALVORN1X_DATA_DIR"); named != nullptr && named[0] != '\0')
        return found (juce::String::fromUTF8 (named), true, true);
    char dir[dataDirCapacity];
    resolveDataDir (dir, sizeof (dir));
    return found (juce::String::fromUTF8 (dir), false, false);
}

juce::String systemError (int error)
{
    return juce::String (std::strerror (error));
}

// Why a file the processor reads from its data folder, when it is there,
// cannot be read; empty when it can, or when it is not there.
juce::String dataFileProblem (const juce::File& file, const char* what)
{
    struct stat info;
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return juce::String ("cannot read ") + what + " " + quoted (file) + ": " + systemError (error);
    }
    FileRead read;
    const int fd = openRegularFile (file.getFullPathName().toRawUTF8(), read);
    if (fd < 0)
        return juce::String ("cannot read ") + what + " " + quoted (file) + ": " + read.describe (0);
    close (fd);
    return {};
}

// Why the data folder cannot be used (see dataDirProblem), its origin left
// to the caller.
juce::String dataFolderProblem (const DataFolder& data)
{
    if (data.pathProblem.isNotEmpty())
        return data.pathProblem;
    const juce::String described = "the data folder " + quoted (data.folder);
    struct stat info;
    if (stat (data.folder.getFullPathName().toRawUTF8(), &info) != 0)
    {
        const int error = errno;
        // The default folder need not be there: the processor starts from
        // its own values.
        if (! data.named && (error == ENOENT || error == ENOTDIR))
            return {};
        return described + (error == ENOENT ? juce::String (" does not exist") : ": " + systemError (error));
    }
    if (! S_ISDIR (info.st_mode))
        return ! data.named ? juce::String() : described + " is not a folder";
    if (data.named)
    {
        const bool slashed = data.path.endsWithChar ('/');
        if ((size_t) data.path.getNumBytesAsUTF8() + (slashed ? 0 : 1) >= dataDirCapacity)
            return "the data folder's path " + quoted (data.folder) + " is longer than " +
                   juce::String ((int) dataDirCapacity - 2) + " bytes";
    }
    // The processor skips what it cannot read without a word: a render
    // would go on without the settings and the start-up patch it was meant
    // to have.
    if (faccessat (AT_FDCWD, data.folder.getFullPathName().toRawUTF8(), R_OK | X_OK, AT_EACCESS) != 0)
    {
        const int error = errno;
        return described + " cannot be read: " + systemError (error);
    }
    if (auto problem = dataFileProblem (data.folder.getChildFile ("Config.ini"), "the data folder's Config.ini");
        problem.isNotEmpty())
        return problem;
    return dataFileProblem (data.folder.getChildFile ("Patches/Hint.repatch"), "the start-up patch");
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

juce::File fileAsTheSystemFinds (const juce::String& text)
{
    const std::string path = text.toStdString();
    if (path.empty())
        return {};

    std::string resolved = "/";
    if (path[0] != '/')
    {
        // Never against some other folder: JUCE's own answer would be "/".
        char* current = getcwd (nullptr, 0);
        if (current == nullptr)
            return {};
        resolved = current;
        std::free (current);
    }
    auto join = [] (const std::string& folder, const std::string& name)
    { return folder.back() == '/' ? folder + name : folder + "/" + name; };

    std::vector<std::string> names;
    for (size_t start = 0; start <= path.size();)
    {
        const size_t end = std::min (path.find ('/', start), path.size());
        if (end > start)
            names.push_back (path.substr (start, end - start));
        start = end + 1;
    }

    // A trailing '/' makes the last name a folder on the way.
    const bool lastIsName = path.back() != '/';
    bool reachable = true;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        const bool dots = name == "." || name == "..";
        if (! reachable || (i + 1 == names.size() && ! dots && lastIsName))
        {
            if (! dots)
                resolved = join (resolved, name);
            continue;
        }
        char* real = realpath (join (resolved, name).c_str(), nullptr);
        if (real == nullptr)
        {
            reachable = false;
            if (! dots)
                resolved = join (resolved, name);
            continue;
        }
        resolved = real;
        std::free (real);
    }
    return juce::File (juce::String::fromUTF8 (resolved.c_str()));
}

juce::String currentFolderProblem (const juce::String& path)
{
    if (path.isEmpty() || path.startsWithChar ('/'))
        return {};
    char* current = getcwd (nullptr, 0);
    if (current != nullptr)
    {
        std::free (current);
        return {};
    }
    const int error = errno;
    const auto relative = "the relative path '" + path + "' cannot be followed";
    if (error == ENOENT)
        return "the current folder no longer exists, so " + relative;
    return "the current folder cannot be found (" + systemError (error) + "), so " + relative;
}

juce::String notAFolderReason (const juce::String& path)
{
    const bool namesFolder =
        path.endsWithChar ('/') || path == "." || path == ".." || path.endsWith ("/.") || path.endsWith ("/..");
    if (! namesFolder)
        return {};
    struct stat info;
    if (stat (path.toRawUTF8(), &info) != 0)
    {
        const int error = errno;
        return error == ENOENT ? juce::String ("no such file") : systemError (error);
    }
    return S_ISDIR (info.st_mode) ? juce::String() : systemError (ENOTDIR);
}

juce::String dataDirProblem (const RenderOptions& options)
{
    const auto data = dataFolderOf (options);
    const auto problem = dataFolderProblem (data);
    // The environment is not on the command line: say where the name came from.
    if (problem.isNotEmpty() && data.fromEnvironment)
        return "HALVORN1X_DATA_DIR: " + problem;
    return problem;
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
    const auto dataFolder = dataFolderOf (options).folder;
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
