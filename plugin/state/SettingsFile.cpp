#include "SettingsFile.h"

#include "FileBytes.h"
#include "GuardedXml.h"
#include "StaleTemporaries.h"
#include "StateBlockReader.h"
#include "WellFormedUtf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* rootTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";
constexpr const char* stateKey = "filterState";

bool startsAsXml (const juce::String& value)
{
    return value.trimStart().startsWithChar ('<');
}

// JUCE parses a value that begins like XML when it is asked for it
// (getXmlValue) and when the file is written: such a value passes the
// guards the file passed.
bool isSafeXml (const juce::String& value)
{
    const auto text = wellFormedUtf8 (value.toRawUTF8(), value.getNumBytesAsUTF8());
    return checkXmlText (text) == XmlRefusal::none;
}

// The shell restores the state from MemoryBlock::fromBase64Encoding, which
// allocates the byte count before the dot as it stands: -1 or 2147483648
// aborted the app. A sane value is a byte count the file could hold, then
// the Base64 of a block the state reader accepts.
std::string stateProblem (const juce::String& value)
{
    const int dot = value.indexOfChar ('.');
    const auto count = value.substring (0, std::max (dot, 0));
    if (dot < 1 || dot > 9 || ! count.containsOnly ("0123456789"))
        return "its filterState does not begin with a byte count";
    if ((size_t) count.getLargeIntValue() > maxSettingsFileBytes)
        return "its filterState claims " + count.toStdString() + " bytes";

    juce::MemoryBlock block;
    block.fromBase64Encoding (value);
    auto content = std::make_unique<StateBlockContent>();
    std::string refusal;
    if (! readStateBlock (static_cast<const uint8_t*> (block.getData()), (int) block.getSize(), *content, &refusal))
        return "its filterState holds no state this app restores: " + refusal;
    return {};
}

// JUCE writes an element on one line (as the value JUCE reads from the
// file) through a null line break when a text node comes before an element
// with children or long attributes, and crashes; the values JUCE writes
// never mix text and elements.
bool mixesTextAndElements (const juce::XmlElement& e)
{
    bool text = false;
    for (const auto* child : e.getChildIterator())
    {
        if (child->isTextElement())
            text = true;
        else if (text || mixesTextAndElements (*child))
            return true;
    }
    return false;
}

bool isJuceTemporaryName (const std::string& entry, const std::string& stem, const std::string& extension)
{
    // JUCE's TemporaryFile: stem + "_temp" + up to 8 hex digits + extension.
    const std::string head = stem + "_temp";
    if (entry.size() <= head.size() + extension.size() || entry.compare (0, head.size(), head) != 0 ||
        entry.compare (entry.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string digits = entry.substr (head.size(), entry.size() - head.size() - extension.size());
    return digits.size() <= 8 && digits.find_first_not_of ("0123456789abcdef") == std::string::npos;
}

// Renames path to the first free name of path + ".broken", ".broken-2", ...
bool moveAside (const std::string& path, std::string& movedTo, std::string& failure)
{
    for (int n = 1; n <= 100; ++n)
    {
        movedTo = path + ".broken" + (n > 1 ? "-" + std::to_string (n) : std::string());
        if (renameat2 (AT_FDCWD, path.c_str(), AT_FDCWD, movedTo.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            break;
        // A file system that cannot refuse to replace: look first.
        struct stat info;
        if (lstat (movedTo.c_str(), &info) == 0)
            continue;
        if (std::rename (path.c_str(), movedTo.c_str()) == 0)
            return true;
        break;
    }
    failure = std::strerror (errno);
    movedTo.clear();
    return false;
}
// The folder and the folders above it, as the system words a failure.
bool makeFolder (const std::string& folder, std::string& reason)
{
    struct stat info;
    if (stat (folder.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return true;
        errno = ENOTDIR;
    }
    if (errno != ENOENT)
    {
        reason = std::strerror (errno);
        return false;
    }
    const size_t slash = folder.rfind ('/');
    if (slash != std::string::npos && slash > 0 && ! makeFolder (folder.substr (0, slash), reason))
        return false;
    if (mkdir (folder.c_str(), 0777) != 0 && errno != EEXIST)
    {
        reason = std::strerror (errno);
        return false;
    }
    return true;
}
std::string readSettings (const uint8_t* data, size_t size, SettingsValues& values)
{
    values.clear();
    size_t first = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        first = 3;
    while (first < size && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) data[first]))
        ++first;
    if (first == size)
        return {};
    if (data[first] != '<')
        return "it is not XML";

    XmlRefusal refusal = XmlRefusal::none;
    const auto xml = parseGuardedXml (reinterpret_cast<const char*> (data), size, refusal);
    if (xml == nullptr)
        return describe (refusal);
    if (! xml->getTagName().equalsIgnoreCase (rootTag))
        return "its root element is '" + xml->getTagName().toStdString() + "', not " + rootTag;

    for (const auto* e : xml->getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (valueTag))
            continue;
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        const auto* child = e->getFirstChildElement();
        if (mixesTextAndElements (*e))
            return "its value '" + name.toStdString() + "' mixes text and elements";
        const auto value = child != nullptr
                               ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                               : e->getStringAttribute (valueAttribute);
        if (startsAsXml (value) && ! isSafeXml (value))
            return "its value '" + name.toStdString() + "' is XML that the app does not read";
        if (name == stateKey)
            if (auto problem = stateProblem (value); ! problem.empty())
                return problem;
        values.emplace_back (name, value);
    }
    return {};
}
} // namespace

std::string readSettingsText (const uint8_t* data, size_t size, SettingsValues& values)
{
    auto problem = readSettings (data, size, values);
    if (! problem.empty())
        values.clear();
    return problem;
}

std::string settingsFileText (const juce::StringPairArray& values)
{
    // A value that is XML is stored as such, as JUCE stores it, unless the
    // elements of all values together would pass the limit the reader keeps
    // to: then every value is stored as text. A value that begins like XML
    // but is none the reader would take is left out: it can only have been
    // set while the app ran, and the reader would refuse the whole file.
    for (const bool valuesAsElements : { true, false })
    {
        juce::XmlElement doc (rootTag);
        for (int i = 0; i < values.size(); ++i)
        {
            const auto& value = values.getAllValues()[i];
            if (startsAsXml (value) && ! isSafeXml (value))
                continue;
            auto* e = doc.createNewChildElement (valueTag);
            e->setAttribute (nameAttribute, values.getAllKeys()[i]);
            std::unique_ptr<juce::XmlElement> child;
            if (valuesAsElements && startsAsXml (value))
                child = juce::parseXML (value);
            if (child != nullptr && ! mixesTextAndElements (*child))
                e->addChildElement (child.release());
            else
                e->setAttribute (valueAttribute, value);
        }
        juce::MemoryOutputStream out;
        doc.writeTo (out, {});
        std::string text (static_cast<const char*> (out.getData()), out.getDataSize());
        if (! valuesAsElements || checkXmlText (text) == XmlRefusal::none)
            return text;
    }
    return {};
}

std::string SettingsLoad::message (const std::string& path) const
{
    switch (outcome)
    {
        case Outcome::absent:
        case Outcome::loaded:
            return {};
        case Outcome::unreadable:
            return "Halvorn1x: cannot read the settings file " + path + " (" + reason +
                   "); starting with default settings, and the file will not be written";
        case Outcome::movedAside:
            return "Halvorn1x: the settings file " + path + " is broken (" + reason + "); moved it to " + movedTo +
                   " and starting with default settings";
        case Outcome::stuck:
            return "Halvorn1x: the settings file " + path + " is broken (" + reason + ") and cannot be moved aside (" +
                   moveFailure + "); starting with default settings, and the file will not be written";
    }
    return {};
}

SettingsLoad loadSettingsFile (const std::string& path)
{
    SettingsLoad load;
    std::vector<uint8_t> bytes;
    const auto read = readRegularFile (path.c_str(), maxSettingsFileBytes, bytes);
    if (read.problem == FileProblem::missing)
        return load;
    if (read.problem == FileProblem::unreadable)
    {
        load.outcome = SettingsLoad::Outcome::unreadable;
        load.reason = read.describe (maxSettingsFileBytes);
        return load;
    }

    load.reason = read.ok() ? readSettingsText (bytes.data(), bytes.size(), load.values)
                            : "it " + read.describe (maxSettingsFileBytes);
    if (load.reason.empty())
    {
        load.outcome = SettingsLoad::Outcome::loaded;
        return load;
    }
    load.values.clear();
    load.outcome = moveAside (path, load.movedTo, load.moveFailure) ? SettingsLoad::Outcome::movedAside
                                                                    : SettingsLoad::Outcome::stuck;
    return load;
}

int removeSettingsLeftovers (const std::string& path)
{
    const juce::File file (path);
    const std::string folder = file.getParentDirectory().getFullPathName().toStdString();
    const std::string name = file.getFileName().toStdString();
    const std::string stem = file.getFileNameWithoutExtension().toStdString();
    const std::string extension = file.getFileExtension().toStdString();

    // JUCE's temporary files: the app no longer writes any, so every one is
    // a leftover.
    int removed = 0;
    if (DIR* dir = opendir (folder.c_str()))
    {
        while (const dirent* entry = readdir (dir))
        {
            const std::string entryName = entry->d_name;
            if (! isJuceTemporaryName (entryName, stem, extension))
                continue;
            const std::string entryPath = folder + "/" + entryName;
            struct stat info;
            if (lstat (entryPath.c_str(), &info) == 0 && S_ISREG (info.st_mode) && unlink (entryPath.c_str()) == 0)
                ++removed;
        }
        closedir (dir);
    }
    // Ours, unless another instance of the app is still writing it.
    const std::string prefix = temporaryNamePrefix (name);
    return removed + removeStaleTemporaries (folder, [&prefix] (const std::string& target)
                                             { return temporaryNamePrefix (target) == prefix; });
}

FileWrite saveSettingsFile (const std::string& path, const juce::StringPairArray& values)
{
    std::string reason;
    const size_t slash = path.rfind ('/');
    if (slash != std::string::npos && slash > 0 && ! makeFolder (path.substr (0, slash), reason))
    {
        FileWrite failed;
        failed.failure = FileWrite::Failure::cannotCreate;
        failed.reason = reason;
        return failed;
    }
    const auto text = settingsFileText (values);
    return replaceFileWith (path.c_str(), text.data(), text.size());
}
