#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The patch menu's item ids.
namespace patch_menu
{
enum ItemId
{
    loadPatch = 1,
    savePatch = 2,
    midiLearn = 9,
    resetMidiLearn = 10,
    loadMidiMap = 11,
    saveMidiMap = 12,
    sizeSmall = 31,
    sizeMedium = 32,
    sizeLarge = 33,
    importSysex = 58,
    exportSysex = 59,
    transmitSysex = 60,
    receiveSysex = 61,
    useMts = 62,
    aftertouch = 63,
    retriggerDco = 64,
    retriggerLfo = 65,
    filterType = 66,
    initializePatch = 67,
    firstFolderEntry = 1000
};

// The menu as built, with the folder files its entries stand for: the
// scanner thread may re-sort the list while the menu is open.
struct BuiltMenu
{
    juce::PopupMenu menu;
    std::vector<juce::File> folderFiles;
};
} // namespace patch_menu
