// The patch menu: building it, the player's choice, and what each item does.
// Menus, file dialogs and alerts block in modal loops in which timers and
// other presses run, so patch actions are refused while one is open, and
// nothing of the editor is touched after a blocking call if it is gone.

#include "PatchMenu.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "mts/MTSClient.h"
#include "state/PatchFile.h"
#include "state/WellFormedUtf8.h"

#include <cstdio>
#include <cstring>

using namespace patch_menu;

namespace
{
constexpr size_t maxScaleNameBytes = 79;

juce::String scaleNameText (const char* name)
{
    // At most 79 bytes, never half a character.
    size_t length = std::strlen (name);
    if (length > maxScaleNameBytes)
    {
        length = maxScaleNameBytes;
        while (length > 0 && ((unsigned char) name[length] & 0xC0) == 0x80)
            --length;
    }
    return juce::String::fromUTF8 (pathBytesAsUtf8 (std::string (name, length).c_str()).c_str());
}

int toggled (int32_t flag)
{
    return (1 - flag) & 1;
}

// A file with its extension replaced, so that a save dialog never starts on
// a file of the other kind; a folder (the patch folder at first) stays.
juce::File withExtension (const juce::File& file, const char* extension)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return file;
    return file.withFileExtension (extension);
}

// The extension a save item's files carry; none for the other items.
const char* savedExtension (int id)
{
    switch (id)
    {
        case savePatch:
            return ".repatch";
        case exportSysex:
            return ".syx";
        case saveMidiMap:
            return ".map";
        default:
            return nullptr;
    }
}

// `file` in the nearest of its folders that exists. A save that failed for
// want of its folder (a '/' typed in the name makes one) becomes the dialogs'
// starting file; in the missing folder they would show nothing and offer no
// way to make it. The browsers open in the file's folder with its name typed.
juce::File inExistingFolder (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return file;
    juce::File folder = file.getParentDirectory();
    while (! folder.isDirectory() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    return folder == file.getParentDirectory() ? file : folder.getChildFile (file.getFileName());
}

// Why a patch save failed, short enough to leave the display's line readable.
// A missing folder is named as such: the system's words for it ("No such file
// or directory") would seem to speak of the file the save was to make.
juce::String saveFailureReason (const juce::File& file, std::string writerReason)
{
    if (! file.getParentDirectory().isDirectory())
        return "no such folder";
    if (! writerReason.empty() && writerReason[0] >= 'A' && writerReason[0] <= 'Z')
        writerReason[0] = (char) (writerReason[0] - 'A' + 'a');
    return juce::String::fromUTF8 (pathBytesAsUtf8 (writerReason.c_str()).c_str());
}

// JUCE's own overwrite question, for a name the browser did not see.
PlayerDialogs::YesNoQuestion overwriteQuestion (const juce::File& file)
{
    return { "File already exists",
             "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
             "Overwrite", "Cancel" };
}

// The file a save dialog's answer names: `typed` when its name already ends
// with `extension` in any case, else that name with `extension` added
// ("My.Bass" gives "My.Bass.repatch").
juce::File withSavedExtension (const juce::File& typed, const char* extension)
{
    if (typed.getFileName().endsWithIgnoreCase (extension))
        return typed;
    return typed.getSiblingFile (typed.getFileName() + extension);
}
} // namespace

patch_menu::BuiltMenu PluginEditor::buildPatchMenu()
{
    PluginProcessor& p = *pluginProcessor;
    BuiltMenu built;
    auto& m = built.menu;

    m.addItem (loadPatch, "Load Patch ...", true, false);
    m.addItem (savePatch, "Save Patch ...", true, false);
    m.addSeparator();
    m.addItem (importSysex, "Import Alpha Juno Sysex", true, false);
    m.addItem (exportSysex, "Export Alpha Juno Sysex", true, false);
    m.addItem (transmitSysex, "Transmit Sysex", true, p.transmitSysex != 0);
    m.addItem (receiveSysex, "Receive Sysex", true, p.receiveSysex != 0);
    if (p.mtsClient != nullptr && mts::hasMaster (p.mtsClient))
        m.addItem (useMts, "Use MTS-ESP (" + scaleNameText (mts::scaleName (p.mtsClient)) + ")", true, p.useMTS != 0);
    m.addSeparator();
    m.addItem (midiLearn, "MIDI Learn", true, p.midiLearnEnabled != 0);
    m.addItem (resetMidiLearn, "Reset MIDI Learn", true, false);
    m.addItem (loadMidiMap, "Load MidiCC Map", true, false);
    m.addItem (saveMidiMap, "Save MidiCC Map", true, false);
    m.addSeparator();
    m.addItem (aftertouch, "Enable Aftertouch", true, p.aftertouchEnabled != 0);
    m.addItem (retriggerDco, "Retrigger DCO", true, p.retriggerDCO != 0);
    m.addItem (retriggerLfo, "Retrigger LFO", true, p.retriggerLFO != 0);
    m.addItem (filterType, p.filterType != 0 ? "Filter Type: Alpha Juno / MKS-50" : "Filter Type: Halvorn", true,
               false);
    m.addSeparator();
    m.addItem (initializePatch, "Initialize Patch", true, false);
    m.addSeparator();

    juce::PopupMenu sizes;
    sizes.addItem (sizeSmall, "Small", true, chosenScale == 1.0f);
    sizes.addItem (sizeMedium, "Medium", true, chosenScale == 1.25f);
    sizes.addItem (sizeLarge, "Large", true, chosenScale == 1.5f);
    m.addSubMenu ("GUI SIze", sizes, true);
    m.addSeparator();

    // The count is asked again before each entry: the scanner may add files.
    for (int i = 0; i < patchList.getNumFiles(); ++i)
    {
        const juce::File file = patchList.getFile (i);
        built.folderFiles.push_back (file);
        m.addItem (firstFolderEntry + i, file.getFileNameWithoutExtension(), true, false);
    }
    return built;
}

void PluginEditor::showPatchMenuHalvorn (int result, PluginEditor* parent)
{
    juce::ignoreUnused (parent);
    if (patchMenuOpen)
        return;
    BuiltMenu built = buildPatchMenu();

    int id = result;
    if (id == 0)
    {
        juce::Component::SafePointer<PluginEditor> alive (this);
        patchMenuOpen = true;
        id = dialogs->chooseFromMenu (built.menu, patchDisplay);
        if (alive == nullptr)
            return;
        patchMenuOpen = false;
    }
    runPatchMenuItem (id, built.folderFiles);
}

void PluginEditor::runPatchMenuItem (int id, const std::vector<juce::File>& folderFiles)
{
    PluginProcessor& p = *pluginProcessor;
    switch (id)
    {
        case transmitSysex:
            p.transmitSysex = toggled (p.transmitSysex);
            return;
        case receiveSysex:
            p.receiveSysex = toggled (p.receiveSysex);
            return;
        case useMts:
            p.useMTS = toggled (p.useMTS);
            return;
        case aftertouch:
            p.aftertouchEnabled = toggled (p.aftertouchEnabled);
            return;
        case retriggerDco:
            p.retriggerDCO = toggled (p.retriggerDCO);
            return;
        case retriggerLfo:
            p.retriggerLFO = toggled (p.retriggerLFO);
            return;
        case filterType:
            p.filterType = toggled (p.filterType);
            return;
        case midiLearn:
            p.midiLearnEnabled = p.midiLearnEnabled == 0 ? 1 : 0;
            return;
        case resetMidiLearn:
            std::fill (std::begin (p.midiCCMap), std::end (p.midiCCMap), -1);
            std::fill (std::begin (p.midiKeyMap), std::end (p.midiKeyMap), -1);
            return;
        case sizeSmall:
        case sizeMedium:
        case sizeLarge:
            chooseSize (id);
            return;
        case initializePatch:
            p.engine->InitPatch();
            return;
        case loadPatch:
        case savePatch:
        case importSysex:
        case exportSysex:
        case loadMidiMap:
        case saveMidiMap:
            runFileItem (id);
            return;
        default:
            break;
    }
    if (id >= firstFolderEntry && (size_t) (id - firstFolderEntry) < folderFiles.size())
    {
        currentPatchIndex = id - firstFolderEntry;
        currentPatchFile = folderFiles[(size_t) currentPatchIndex];
        loadFolderFile (currentPatchFile);
    }
}

void PluginEditor::chooseSize (int id)
{
    chosenScale = id == sizeSmall ? 1.0f : id == sizeMedium ? 1.25f : 1.5f;
    juce::Component::SafePointer<PluginEditor> alive (this);
    patchMenuOpen = true;
    dialogs->showAlert ("Halvorn", "The plug-in must be restarted for the new size to take effect");
    if (alive != nullptr)
        patchMenuOpen = false;
}

PlayerDialogs::FileQuestion PluginEditor::fileQuestion (int id) const
{
    const juce::File startFile = inExistingFolder (currentPatchFile);
    const juce::File patchFile = startFile.getFullPathName().isEmpty() ? pluginProcessor->patchesDir : startFile;
    constexpr int openOne = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    constexpr int openSeveral = openOne | juce::FileBrowserComponent::canSelectMultipleItems;
    constexpr int save = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                         juce::FileBrowserComponent::warnAboutOverwriting;

    PlayerDialogs::FileQuestion q;
#if JUCE_MAC
    q.native = chosenScale < 1.25f;
#endif
    switch (id)
    {
        case loadPatch:
            return { "Load Patch...", patchFile, "*.repatch", openSeveral, q.native };
        case savePatch:
            return { "Save Patch...", withExtension (patchFile, ".repatch"), "*.repatch", save, q.native };
        case importSysex:
            return { "Import Sysex", startFile, "*.syx", openOne, q.native };
        case exportSysex:
            return { "Export Sysex", withExtension (startFile, ".syx"), "*.syx", save, q.native };
        case loadMidiMap:
            return { "Load MidiCC Map", pluginProcessor->patchesDir, "*.map", openOne, q.native };
        default:
            return { "Save MidiCC Map", pluginProcessor->patchesDir, "*.map", save, q.native };
    }
}

void PluginEditor::runFileItem (int id)
{
    juce::Component::SafePointer<PluginEditor> alive (this);
    patchMenuOpen = true;
    const auto files = dialogs->chooseFiles (fileQuestion (id));
    if (alive == nullptr)
        return;
    patchMenuOpen = false;
    if (files.isEmpty())
        return;

    // JUCE's browser adds no extension, and asked about overwriting only the
    // name as typed.
    juce::File chosen = files.getFirst();
    if (const char* extension = savedExtension (id))
    {
        chosen = withSavedExtension (chosen, extension);
        if (chosen != files.getFirst() && chosen.exists())
        {
            patchMenuOpen = true;
            const bool replace = dialogs->askYesNo (overwriteQuestion (chosen));
            if (alive == nullptr)
                return;
            patchMenuOpen = false;
            if (! replace)
                return;
        }
    }

    currentPatchFile = chosen;
    const std::string path = currentPatchFile.getFullPathName().toStdString();
    switch (id)
    {
        case loadPatch:
            movePatchFolder (currentPatchFile.getParentDirectory());
            for (const auto& file : files)
                loadPatchFile (file.getFullPathName().toStdString());
            break;
        case savePatch:
            savePatchFile (path);
            movePatchFolder (currentPatchFile.getParentDirectory());
            break;
        case importSysex:
            importSysexFile (path);
            break;
        case exportSysex:
            if (! pluginProcessor->ExportSysex (path.c_str()))
                std::printf ("Could not export %s\n", path.c_str());
            break;
        case loadMidiMap:
            loadMidiCCMap (path.c_str());
            break;
        case saveMidiMap:
            saveMidiCCMap (path.c_str());
            break;
        default:
            break;
    }
}

// Only to a folder that exists: a save that failed for want of its folder (a
// '/' typed in the name makes one) must not leave the menu and the rocker on
// nothing.
void PluginEditor::movePatchFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;
    pluginProcessor->patchesDir = folder;
    patchList.setDirectory (folder, false, true);
    patchList.refresh();
}

// A saved patch is named as loading its file would name it. A failed save
// names the patch without the extension every patch file carries, leaving
// the display's one line room for the reason.
void PluginEditor::savePatchFile (const std::string& path)
{
    std::string reason;
    if (writePatchFile (*pluginProcessor->engine, path.c_str(), &reason))
    {
        namePatchAfter (path);
        return;
    }
    showHeldMessage ("Could not save " + currentPatchFile.getFileNameWithoutExtension() + ": " +
                         saveFailureReason (currentPatchFile, reason),
                     50);
}

void PluginEditor::importSysexFile (const std::string& path)
{
    std::string writable = path;
    if (pluginProcessor->ImportSysex (writable.data()))
        namePatchAfter (path);
    else
        showHeldMessage ("Not an Alpha Juno .syx", 50);
}

// The file's name without extension, handed to the engine as a loaded
// patch's name is.
void PluginEditor::namePatchAfter (const std::string& path)
{
    char name[256];
    patchNameFromPath (path.c_str(), name, sizeof (name));
    pluginProcessor->engine->RequestPatchName (name);
}

// A file that holds no patch changes nothing, so the player is told why the
// sound stayed.
void PluginEditor::loadPatchFile (const std::string& path)
{
    if (pluginProcessor->loadPatch (path.c_str()) != PluginProcessor::PatchLoad::notAPatch)
        return;
    std::printf ("Not a patch file: %s (%s)\n", path.c_str(), notAPatchReason);
    showHeldMessage ("Not a patch file", 50);
}

// A folder entry or a rocker step: patches load, SysEx files import, the
// rest (and the empty file) loads nothing.
void PluginEditor::loadFolderFile (const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    if (file.hasFileExtension ("repatch"))
        loadPatchFile (path);
    else if (file.hasFileExtension ("syx"))
        importSysexFile (path);
}
