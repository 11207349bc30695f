/*
 * Drives the editor's patch menu end to end through showPatchMenuHalvorn, which takes an item id,
 * or 0 to show the menu and act on the scripted answer. The fixture opens an editor through
 * EditorHarness and points its dialogs at a ScriptedDialogs. That object records every menu, file
 * question, yes/no question and alert, answers from queued replies, and runs duringQuestion while
 * a dialog is up. A HostListener on the processor collects what reached the host. Tests check
 * processor state, the editor's current patch file and display, the files on disk and the printed
 * output.
 */
#include "../processor/PatchTestSupport.h"
#include "EditorHarness.h"
#include "HostListener.h"
#include "NoPatchFiles.h"
#include "ScriptedDialogs.h"

#include "../mts/FakeMaster.h"
#include "PatchMenu.h"
#include "mts/MTSLibrary.h"
#include "state/AlphaJunoSysex.h"
#include "state/AtomicFile.h"
#include "state/PatchFile.h"
#include "tables/SysexMap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace patch_menu;
using Item = ScriptedDialogs::MenuItem;

// Warnings about deprecated declarations are silenced from here to the matching end macro at the
// bottom, so the deprecated calls these tests make compile quietly.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Each test gets a fresh harness, scripted dialogs and host listener; the constructor and open()
// must run in that order before any menu call.
class PatchMenu : public ::testing::Test
{
protected:
    // The patch panel is written to disk before any test calls open().
    PatchMenu() { harness.writePatchPanel(); }

    // Every menu, file dialog and alert the editor raises lands in the scripted dialogs, because
    // the pointer is swapped right after opening and before any menu call. The listener goes on
    // the processor so tests can see which changes reached the host.
    PluginEditor& open()
    {
        auto& editor = harness.open();
        editor.dialogs = &dialogs;
        harness.processor().addListener (&host);
        return editor;
    }

    // The editor is closed before the listener is removed. Tests that already closed it, or closed
    // it from inside a dialog, still pass through here.
    ~PatchMenu() override
    {
        harness.close();
        harness.processor().removeListener (&host);
    }

    // A patch file whose VCF Freq is `step` / 127.
    std::string patchWithFreq (const char* relative, int step)
    {
        // The init fixture's vcffreq value is replaced by step, so loading the file sets freq() to
        // step / 127; for example, step 30 gives 30/127. The written file's path comes back as a
        // string.
        return harness.data.write (relative,
                                   withValue (fixtureText ("init.repatch"), "vcffreq", std::to_string (step)));
    }

    // Waits for the scanner thread's list.
    void waitForList (PluginEditor& editor)
    {
        // A short pause gives the scanner a chance to start. Polling then waits up to 500 × 10 ms,
        // about five seconds, and returns even if the list is still loading, leaving later asserts
        // to fail.
        juce::Thread::sleep (20);
        // The loop ends as soon as isStillLoading turns false, so a fast scan costs only the first
        // pause.
        for (int i = 0; i < 500 && editor.patchList.isStillLoading(); ++i)
            juce::Thread::sleep (10);
    }

    // Each item becomes one comparable line: a separator is "--"; otherwise it is an optional
    // "submenu/" prefix, the id, a space, the text and " *" when ticked, e.g. "GUI SIze/31 Small
    // *".
    std::vector<std::string> texts (const std::vector<Item>& items)
    {
        std::vector<std::string> list;
        for (const auto& i : items)
            list.push_back (i.separator ? "--"
                                        : (i.subMenuOf.empty() ? "" : i.subMenuOf + "/") + std::to_string (i.id) + " " +
                                              i.text + (i.ticked ? " *" : ""));
        return list;
    }

    // Clearing first makes menus.at(0) this call's menu. Id 0 asks the editor to show the menu,
    // which the scripted dialogs record whatever answer they give.
    std::vector<std::string> shownMenu (PluginEditor& editor)
    {
        dialogs.menus.clear();
        editor.showPatchMenuHalvorn (0, &editor);
        return texts (dialogs.menus.at (0));
    }

    // The names of the menu's folder entries, sorted.
    std::vector<std::string> folderEntries (PluginEditor& editor)
    {
        // Items with ids at or above firstFolderEntry are the folder's files. Sorting their names
        // makes the comparison independent of the scanner's order.
        dialogs.menus.clear();
        editor.showPatchMenuHalvorn (0, &editor);
        std::vector<std::string> names;
        for (const auto& item : dialogs.menus.at (0))
            if (item.id >= firstFolderEntry)
                names.push_back (item.text);
        std::sort (names.begin(), names.end());
        return names;
    }

    juce::File file (const char* relative) { return harness.data.file (relative); }

    // Engine parameter 14 is the one the fixture's vcffreq value lands on, so a file written with
    // step n reads back here as n / 127.
    float freq() { return harness.processor().engine->params[14]; }

    EditorHarness harness;
    // The editor holds a pointer to this member after open(); the destructor closes the editor
    // before members are destroyed.
    ScriptedDialogs dialogs;
    HostListener host;
};

// This is the whole menu with no MTS master connected, no folder entries, and the processor's
// state as it opens, with both sysex items and the Small size ticked. Ids follow the patch_menu
// constants rather than position. Folder entries, when present, come after the final separator.
const std::vector<std::string> plainMenu = {
    "1 Load Patch ...",
    "2 Save Patch ...",
    "--",
    "58 Import Alpha Juno Sysex",
    "59 Export Alpha Juno Sysex",
    "60 Transmit Sysex *",
    "61 Receive Sysex *",
    "--",
    "9 MIDI Learn",
    "10 Reset MIDI Learn",
    "11 Load MidiCC Map",
    "12 Save MidiCC Map",
    "--",
    "63 Enable Aftertouch",
    "64 Retrigger DCO",
    "65 Retrigger LFO",
    "66 Filter Type: Alpha Juno / MKS-50",
    "--",
    "67 Initialize Patch",
    "--",
    "0 GUI SIze",
    "GUI SIze/31 Small *",
    "GUI SIze/32 Medium",
    "GUI SIze/33 Large",
    "--",
};
} // namespace

// Checks the layout, labels and ticks, and checks that ticks follow the processor's flags and the
// chosen scale.
TEST_F (PatchMenu, ItemsLabelsAndTicks)
{
    // A .repatch file and an upper-case .SYX file are both listed, and both appear by name without
    // extension.
    harness.writeText ("Patches/Bass.repatch", fixtureText ("init.repatch"));
    harness.writeText ("Patches/Tone.SYX", "x");
    auto& editor = open();
    waitForList (editor);

    auto expected = plainMenu;
    auto shown = shownMenu (editor);
    // Only the two folder entries follow the plain menu.
    ASSERT_EQ (shown.size(), expected.size() + 2);
    EXPECT_EQ (std::vector<std::string> (shown.begin(), shown.begin() + (long) expected.size()), expected);
    // substr(5) drops each entry's id and the space after it, which take five characters here.
    std::vector<std::string> entries (shown.end() - 2, shown.end());
    std::sort (entries.begin(), entries.end());
    EXPECT_EQ (entries[0].substr (5), "Bass");
    EXPECT_EQ (entries[1].substr (5), "Tone");
    // The menu opens below the patch display, not under the pointer.
    EXPECT_EQ (dialogs.menuTargets.at (0), editor.patchDisplay);

    auto& p = harness.processor();
    // A value of 0 unticks transmit and receive, and 2 ticks the learn, aftertouch and retrigger
    // items, so any nonzero value counts as on for the tick.
    p.transmitSysex = p.receiveSysex = 0;
    p.midiLearnEnabled = p.aftertouchEnabled = p.retriggerDCO = p.retriggerLFO = 2;
    // filterType 0 labels the item Halvorn, while 2 gives the Alpha Juno / MKS-50 label seen in
    // the plain menu.
    p.filterType = 0;
    shown = shownMenu (editor);
    EXPECT_EQ (shown[5], "60 Transmit Sysex");
    EXPECT_EQ (shown[8], "9 MIDI Learn *");
    EXPECT_EQ (shown[13], "63 Enable Aftertouch *");
    EXPECT_EQ (shown[15], "65 Retrigger LFO *");
    EXPECT_EQ (shown[16], "66 Filter Type: Halvorn");
    p.filterType = 2;
    EXPECT_EQ (shownMenu (editor)[16], "66 Filter Type: Alpha Juno / MKS-50");

    struct Scale
    {
        float scale;
        const char* small;
        const char* medium;
        const char* large;
    };
    // A size is ticked only on an exact scale match: 1.25 ticks Medium, 1.5 ticks Large, and 1.3
    // ticks none of them.
    for (const auto& s : { Scale { 1.25f, "GUI SIze/31 Small", "GUI SIze/32 Medium *", "GUI SIze/33 Large" },
                           Scale { 1.3f, "GUI SIze/31 Small", "GUI SIze/32 Medium", "GUI SIze/33 Large" },
                           Scale { 1.5f, "GUI SIze/31 Small", "GUI SIze/32 Medium", "GUI SIze/33 Large *" } })
    {
        editor.chosenScale = s.scale;
        shown = shownMenu (editor);
        // Indices 21 to 23 are the three size sub-items in plainMenu's order.
        EXPECT_EQ (shown[21], s.small);
        EXPECT_EQ (shown[22], s.medium);
        EXPECT_EQ (shown[23], s.large);
    }
}

// The MTS item appears only while a loaded master reports itself connected, and carries the
// master's scale name.
TEST_F (PatchMenu, MtsItemOnlyWithAConnectedMaster)
{
    FakeMaster master (FAKE_MTS_MASTER_PATH);
    ASSERT_TRUE (master.isComplete());
    // The test library must load from the fake master's path before the editor opens, or the item
    // cannot appear.
    ASSERT_TRUE (mts::loadLibraryForTests (FAKE_MTS_MASTER_PATH));
    master.setConnected (true);
    master.setScaleName ("Werckmeister III");
    {
        auto& editor = open();
        auto shown = shownMenu (editor);
        // The item sits at index 7, after Receive Sysex, and is followed by a separator.
        EXPECT_EQ (shown[7], "62 Use MTS-ESP (Werckmeister III)");
        EXPECT_EQ (shown[8], "--");
        harness.processor().useMTS = 1;
        EXPECT_EQ (shownMenu (editor)[7], "62 Use MTS-ESP (Werckmeister III) *");
        // Choosing the item by id turns useMTS from 1 back to 0.
        editor.showPatchMenuHalvorn (useMts, &editor);
        EXPECT_EQ (harness.processor().useMTS, 0);

        master.setConnected (false);
        // Once the master disconnects, the menu matches the plain one exactly, with no MTS line
        // and no extra separator.
        EXPECT_EQ (std::vector<std::string> (shownMenu (editor)), plainMenu);
        // The editor is closed inside the block, before the library is unloaded below.
        harness.close();
    }
    mts::unloadLibraryForTests();
}

// Toggles, learn reset, and ids that must do nothing.
TEST_F (PatchMenu, TogglesLearnResetAndIdsThatDoNothing)
{
    auto& editor = open();
    auto& p = harness.processor();
    struct Toggle
    {
        int id;
        int32_t* flag;
    };
    for (const auto& t : { Toggle { transmitSysex, &p.transmitSysex }, Toggle { receiveSysex, &p.receiveSysex },
                           Toggle { useMts, &p.useMTS }, Toggle { aftertouch, &p.aftertouchEnabled },
                           Toggle { retriggerDco, &p.retriggerDCO }, Toggle { retriggerLfo, &p.retriggerLFO },
                           Toggle { patch_menu::filterType, &p.filterType } })
    {
        // Each toggle is checked from 0, 1, 2 and 3: 0 becomes 1, 1 becomes 0, 2 becomes 1 and 3
        // becomes 0.
        for (const auto& step :
             { std::make_pair (0, 1), std::make_pair (1, 0), std::make_pair (2, 1), std::make_pair (3, 0) })
        {
            *t.flag = step.first;
            editor.showPatchMenuHalvorn (t.id, &editor);
            EXPECT_EQ (*t.flag, step.second) << t.id << " from " << step.first;
        }
    }

    // MIDI Learn turns on only from 0; from 1 or 2 it turns off.
    for (const auto& step : { std::make_pair (0, 1), std::make_pair (1, 0), std::make_pair (2, 0) })
    {
        p.midiLearnEnabled = step.first;
        editor.showPatchMenuHalvorn (midiLearn, &editor);
        EXPECT_EQ (p.midiLearnEnabled, step.second);
    }

    // One CC and one key mapping are set so the reset has something to clear. All 128 entries of
    // both maps must end at -1.
    p.midiCCMap[74] = 14;
    p.midiKeyMap[60] = 3;
    editor.showPatchMenuHalvorn (resetMidiLearn, &editor);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (p.midiCCMap[i], -1);
        EXPECT_EQ (p.midiKeyMap[i], -1);
    }

    // Dismissed, unknown, or a folder entry past the list: nothing at all.
    const float before = freq();
    p.transmitSysex = 1;
    // No folder files exist here, so none of these ids maps to a listed file. Each must leave
    // flags, sound and dialogs untouched.
    for (int id : { 0, 3, 30, 34, 68, 999, 1000, 5000, -1 })
        editor.showPatchMenuHalvorn (id, &editor);
    // With no menu answer queued, the shown menu acts as dismissed.
    editor.showPatchMenuHalvorn (0, &editor); // the menu, dismissed
    EXPECT_EQ (p.transmitSysex, 1);
    EXPECT_EQ (freq(), before);
    EXPECT_TRUE (dialogs.fileQuestions.empty());
    EXPECT_TRUE (dialogs.alerts.empty());
}

// All chosen files load in order, so the last one decides the sound. The first one becomes the
// current file, and its folder becomes the patch folder and the list's folder.
TEST_F (PatchMenu, LoadPatchLoadsEveryChosenFileAndMovesTheFolder)
{
    auto& editor = open();
    const auto a = patchWithFreq ("Bank/A.repatch", 10);
    const auto b = patchWithFreq ("Bank/B.repatch", 20);
    const auto c = patchWithFreq ("Bank/C.repatch", 30);
    dialogs.fileAnswers.push_back ({ juce::File (a), juce::File (b), juce::File (c) });
    const auto startFolder = harness.processor().patchesDir;

    editor.showPatchMenuHalvorn (loadPatch, &editor);
    ASSERT_EQ (dialogs.fileQuestions.size(), 1u);
    const auto& q = dialogs.fileQuestions[0];
    EXPECT_EQ (q.title, "Load Patch...");
    EXPECT_EQ (q.initial, startFolder);
    EXPECT_EQ (q.pattern, "*.repatch");
    EXPECT_EQ (q.flags, 0x15);
    EXPECT_FALSE (q.native);

    // C, the last file loaded, was written with step 30, hence 30/127 and the name "C".
    // currentPatchFile is still A, the first choice.
    EXPECT_EQ (freq(), 30.0f / 127.0f);
    EXPECT_STREQ (harness.processor().engine->patchName, "C");
    EXPECT_EQ (editor.currentPatchFile, juce::File (a));
    EXPECT_EQ (harness.processor().patchesDir, file ("Bank"));
    EXPECT_EQ (editor.patchList.getDirectory(), file ("Bank"));

    // The next dialog starts at the file chosen.
    editor.showPatchMenuHalvorn (loadPatch, &editor);
    // No answer is queued for this second dialog, so nothing loads.
    EXPECT_EQ (dialogs.fileQuestions[1].initial, juce::File (a));
    EXPECT_EQ (freq(), 30.0f / 127.0f); // cancelled
}

// Through the menu's Load Patch and the LOAD button, one file at a time.
TEST_F (PatchMenu, AChosenFileThatHoldsNoPatchLeavesTheSound)
{
    auto& editor = open();
    auto& p = harness.processor();
    no_patch::loadSynthBrass (harness);
    const auto files = no_patch::writeFiles (harness, "Elsewhere");
    auto& loadButton = *harness.control ("kWidgetPatchOpen");
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "Load Patch ...", [&] { editor.showPatchMenuHalvorn (loadPatch, &editor); } },
        { "LOAD",
          [&]
          {
              // A press and release at (2, 2), inside the LOAD button, opens the same file dialog
              // as the menu item.
              loadButton.mouseDown (panel_test::mouseAt (loadButton, 2, 2));
              loadButton.mouseUp (panel_test::mouseAt (loadButton, 2, 2));
          } },
    };
    for (const auto& [way, choose] : ways)
    {
        for (const auto& refused : files)
        {
            SCOPED_TRACE (std::string (way) + " " + refused.getFileName().toStdString());
            // Each case starts from the same held display message, so expectRefused judges only
            // this refusal.
            editor.showHeldMessage ("before", 3);
            // The sound is snapshotted, and host changes are cleared, so any change made by the
            // refused load would show.
            const LoadedSound before (p);
            host.changes.clear();
            dialogs.fileAnswers.push_back ({ refused });

            const auto printed = no_patch::printedBy (choose);

            LoadedSound (p).expectSameAs (before);
            EXPECT_TRUE (host.changes.empty());
            no_patch::expectRefused (editor, printed, refused);
            // The next dialog starts at it, and the patch folder moved to it.
            EXPECT_EQ (editor.currentPatchFile, refused);
            EXPECT_EQ (p.patchesDir, refused.getParentDirectory());
        }
    }

    // Several files: each in turn, the patch among them loads.
    const auto real = juce::File (patchWithFreq ("Bank/Real.repatch", 77));
    // The real patch sits between two refused files. It loads, and files[3], refused last, is what
    // expectRefused must find on the display.
    dialogs.fileAnswers.push_back ({ files[0], real, files[3] });
    const auto printed = no_patch::printedBy ([&] { editor.showPatchMenuHalvorn (loadPatch, &editor); });
    EXPECT_EQ (freq(), 77.0f / 127.0f);
    EXPECT_STREQ (p.engine->patchName, "Real");
    no_patch::expectRefused (editor, printed, files[3]);
    // The printout names each refused file with notAPatchReason, but never mentions the file that
    // loaded.
    EXPECT_NE (
        printed.find ("Not a patch file: " + files[0].getFullPathName().toStdString() + " (" + notAPatchReason + ")\n"),
        std::string::npos);
    EXPECT_EQ (printed.find (real.getFullPathName().toStdString()), std::string::npos);
}

// Clicking a folder entry for a non-patch file leaves the sound and host untouched, but still sets
// the current index and file.
TEST_F (PatchMenu, AFolderEntryThatHoldsNoPatchLeavesTheSound)
{
    auto& editor = open();
    auto& p = harness.processor();
    no_patch::loadSynthBrass (harness);
    const auto files = no_patch::writeFiles (harness, "Patches", ".repatch");
    // The files were written after the editor opened, so the list is refreshed and awaited before
    // entries are counted.
    editor.patchList.refresh();
    waitForList (editor);
    ASSERT_EQ (editor.patchList.getNumFiles(), (int) files.size());

    for (int i = 0; i < (int) files.size(); ++i)
    {
        const auto refused = editor.patchList.getFile (i);
        SCOPED_TRACE (refused.getFileName().toStdString());
        editor.showHeldMessage ("before", 3);
        const LoadedSound before (p);
        host.changes.clear();

        // Entry i is chosen by id, firstFolderEntry + i, without showing the menu.
        const auto printed = no_patch::printedBy ([&] { editor.showPatchMenuHalvorn (firstFolderEntry + i, &editor); });

        LoadedSound (p).expectSameAs (before);
        EXPECT_TRUE (host.changes.empty());
        no_patch::expectRefused (editor, printed, refused);
        EXPECT_EQ (editor.currentPatchIndex, i);
        EXPECT_EQ (editor.currentPatchFile, refused);
    }
}

// The saved file holds exactly the patch writer's text, and saving moves the patch folder and the
// current file to it.
TEST_F (PatchMenu, SavePatchWritesWhatThePatchWriterWrites)
{
    auto& editor = open();
    auto& p = harness.processor();
    p.setParameter (14, 0.25f);
    const auto target = file ("Saved/Mine.repatch");
    // The target folder is created first, because a save into a missing folder fails, as a later
    // test shows.
    target.getParentDirectory().createDirectory();
    dialogs.fileAnswers.push_back ({ target });
    editor.showPatchMenuHalvorn (savePatch, &editor);

    const auto& q = dialogs.fileQuestions.at (0);
    EXPECT_EQ (q.title, "Save Patch...");
    EXPECT_EQ (q.pattern, "*.repatch");
    EXPECT_EQ (q.flags, 0x86);
    EXPECT_EQ (target.loadFileAsString().toStdString(), patchFileText (*p.engine));
    EXPECT_EQ (p.patchesDir, target.getParentDirectory());
    EXPECT_EQ (editor.currentPatchFile, target);
}

TEST_F (PatchMenu, ASavedPatchIsNamedAsLoadingItsFileNamesIt)
{
    auto& editor = open();
    auto& p = harness.processor();
    harness.writeText ("Patches/Synth Brass.repatch", fixtureText ("init.repatch"));
    p.loadPatch (file ("Patches/Synth Brass.repatch").getFullPathName().toRawUTF8());
    ASSERT_STREQ (p.engine->patchName, "Synth Brass");

    // The answer has no extension, so the save adds .repatch and names the patch "My Brass" after
    // the file.
    dialogs.fileAnswers.push_back ({ file ("Patches/My Brass") });
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_STREQ (p.engine->patchName, "My Brass");
    // The timer runs for more ticks than the 50 the display holds its messages for in these tests,
    // so the name itself shows.
    for (int i = 0; i < 90; ++i)
        editor.timerCallback();
    EXPECT_TRUE (editor.patchDisplay->text.startsWith ("My Brass")) << editor.patchDisplay->text;

    // The saved state names it so after a restart, and so does loading it.
    {
        // The state is copied into a fresh processor, to check that the name survives a restart.
        juce::MemoryBlock block;
        p.getStateInformation (block);
        PluginProcessor restarted;
        restarted.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_STREQ (restarted.engine->patchName, "My Brass");
    }
    p.loadPatch (file ("Patches/My Brass.repatch").getFullPathName().toRawUTF8());
    EXPECT_STREQ (p.engine->patchName, "My Brass");

    // A failed save changes no name.
    dialogs.fileAnswers.push_back ({ file ("missing folder/Other.repatch") });
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_STREQ (p.engine->patchName, "My Brass");
}

namespace
{
// A save item's menu id, paired with the extension its save adds when the typed name lacks it.
struct SaveItem
{
    int id;
    const char* extension;
};
const SaveItem saveItems[] = { { savePatch, ".repatch" }, { exportSysex, ".syx" }, { saveMidiMap, ".map" } };
} // namespace

// A typed name gets the item's extension unless it already ends in it in any case; a dot elsewhere
// in the name does not count.
TEST_F (PatchMenu, SaveItemsAddTheirExtensionToATypedName)
{
    auto& editor = open();
    for (const auto& item : saveItems)
    {
        const juce::String ext (item.extension);
        struct Case
        {
            juce::String typed, written;
        };
        // "My.Bass" still gets the extension, "Loud.REPATCH" is kept as typed rather than doubled,
        // and "Soft.repatch" is kept.
        for (const auto& c :
             { Case { "My Brass", "My Brass" + ext }, Case { "My.Bass", "My.Bass" + ext },
               Case { "Loud" + ext.toUpperCase(), "Loud" + ext.toUpperCase() }, Case { "Soft" + ext, "Soft" + ext } })
        {
            const auto typed = file ("Patches").getChildFile (c.typed);
            const auto written = file ("Patches").getChildFile (c.written);
            dialogs.fileAnswers.push_back ({ typed });
            editor.showPatchMenuHalvorn (item.id, &editor);
            EXPECT_TRUE (written.existsAsFile()) << c.written;
            // When the extension was added, no file under the bare typed name may appear.
            if (typed != written)
                EXPECT_FALSE (typed.exists()) << c.typed;
            EXPECT_EQ (editor.currentPatchFile, written);
        }
        // Every name here was new, so no overwrite question was asked.
        EXPECT_TRUE (dialogs.yesNoQuestions.empty()) << item.extension;
    }
    // The name ends as "Soft", from the last cases written.
    EXPECT_STREQ (harness.processor().engine->patchName, "Soft");

    // Each file is one its own loader reads and its dialog lists.
    auto& p = harness.processor();
    // Known values are saved through all three items as "Again", changed, and then read back
    // through the map and sysex loaders.
    p.setParameter (14, 0.25f);
    p.midiCCMap[7] = 14;
    for (const auto& item : saveItems)
    {
        dialogs.fileAnswers.push_back ({ file ("Patches/Again") });
        editor.showPatchMenuHalvorn (item.id, &editor);
    }
    p.setParameter (14, 0.75f);
    p.midiCCMap[7] = -1;
    dialogs.fileAnswers.push_back ({ file ("Patches/Again.map") });
    editor.showPatchMenuHalvorn (loadMidiMap, &editor);
    EXPECT_EQ (p.midiCCMap[7], 14);
    dialogs.fileAnswers.push_back ({ file ("Patches/Again.syx") });
    editor.showPatchMenuHalvorn (importSysex, &editor);
    // The sysex round trip is compared within 0.01, allowing for the value passing through the
    // tone's bytes.
    EXPECT_NEAR (freq(), 0.25f, 0.01f);
    p.setParameter (14, 0.75f);
    editor.patchList.refresh();
    waitForList (editor);
    const auto shown = shownMenu (editor);
    // The list shows the .repatch and the .syx file as "Again" entries, but not the .map file.
    EXPECT_EQ (std::count_if (shown.begin(), shown.end(),
                              [] (const std::string& entry) { return juce::String (entry).endsWith (" Again"); }),
               2); // the patch and the SysEx file
}

// A typed name that becomes an existing file once its extension is added triggers one overwrite
// question, and is replaced only on yes.
TEST_F (PatchMenu, ACompletedNameThatExistsIsReplacedOnlyOnYes)
{
    auto& editor = open();
    auto& p = harness.processor();
    const auto start = editor.currentPatchFile;
    for (const auto& item : saveItems)
    {
        const auto existing = file ("Patches").getChildFile (juce::String ("Old") + item.extension);
        existing.replaceWithText ("the player's file");
        dialogs.yesNoQuestions.clear();

        // No: nothing is written and nothing changes.
        dialogs.fileAnswers.push_back ({ file ("Patches/Old") });
        dialogs.yesNoAnswers.push_back (false);
        editor.showPatchMenuHalvorn (item.id, &editor);
        ASSERT_EQ (dialogs.yesNoQuestions.size(), 1u) << item.extension;
        EXPECT_EQ (dialogs.yesNoQuestions[0],
                   "File already exists: There's already a file called: " + existing.getFullPathName().toStdString() +
                       "\n\nAre you sure you want to overwrite it? [Overwrite/Cancel]");
        EXPECT_EQ (existing.loadFileAsString(), "the player's file");
        EXPECT_FALSE (file ("Patches/Old").exists());
        EXPECT_EQ (editor.currentPatchFile, start);
        EXPECT_EQ (p.patchesDir, file ("Patches"));
        EXPECT_STREQ (p.engine->patchName, "Init Patch");

        // Yes: replaced.
        dialogs.fileAnswers.push_back ({ file ("Patches/Old") });
        dialogs.yesNoAnswers.push_back (true);
        editor.showPatchMenuHalvorn (item.id, &editor);
        EXPECT_EQ (dialogs.yesNoQuestions.size(), 2u);
        EXPECT_NE (existing.loadFileAsString(), "the player's file") << item.extension;
        EXPECT_EQ (editor.currentPatchFile, existing);
        // The current file and name are reset so the next case, and the next item, start from the
        // same state.
        editor.currentPatchFile = start;
        p.engine->RequestPatchName ("Init Patch");

        // A whole name the browser already asked about is not asked again.
        dialogs.fileAnswers.push_back ({ existing });
        editor.showPatchMenuHalvorn (item.id, &editor);
        EXPECT_EQ (dialogs.yesNoQuestions.size(), 2u);
        editor.currentPatchFile = start;
        p.engine->RequestPatchName ("Init Patch");
    }
}

// Closing the editor while the overwrite question is up abandons the save, even though the answer
// is yes.
TEST_F (PatchMenu, EditorClosedWhileAskedToOverwrite)
{
    auto& editor = open();
    const auto existing = file ("Patches/Old.repatch");
    existing.replaceWithText ("the player's file");
    dialogs.fileAnswers.push_back ({ file ("Patches/Old") });
    dialogs.yesNoAnswers.push_back (true);
    // This hook runs for every dialog. It closes the editor only once the yes/no question has been
    // recorded, so the file dialog gets through first.
    dialogs.duringQuestion = [&]
    {
        if (! dialogs.yesNoQuestions.empty())
            harness.close();
    };
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_EQ (existing.loadFileAsString(), "the player's file");
}

// A failed save prints the cause, shows a message for 50 ticks and leaves the name. The patch
// folder moves only when the target's folder exists.
TEST_F (PatchMenu, AFailedSaveIsReportedAndHeld)
{
    harness.writeText ("Patches/Bass.repatch", fixtureText ("init.repatch"));
    auto& editor = open();
    auto& p = harness.processor();
    waitForList (editor);
    // Bass is checked as the folder's only entry first, so the later checks show the failed save
    // did not change the list.
    ASSERT_EQ (folderEntries (editor), std::vector<std::string> { "Bass" });

    // "AC/DC Lead" typed: the browser takes the slash for a folder, which
    // does not exist.
    const auto target = file ("Patches/AC/DC Lead.repatch");
    dialogs.fileAnswers.push_back ({ file ("Patches/AC/DC Lead") });
    const auto out = no_patch::printedBy ([&] { editor.showPatchMenuHalvorn (savePatch, &editor); });

    // The printed line has no space after the colon; the search includes the trailing newline.
    EXPECT_NE (out.find ("Could not open output file:" + target.getFullPathName().toStdString() + "\n"),
               std::string::npos);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (editor.patchDisplay->text, "Could not save DC Lead: no such folder");
    EXPECT_EQ (editor.displayMode, 100);
    EXPECT_EQ (editor.displayTicks, 50);
    EXPECT_STREQ (p.engine->patchName, "Init Patch");
    // The patch folder stays, and the menu and the rocker keep their files.
    EXPECT_EQ (p.patchesDir, file ("Patches"));
    EXPECT_EQ (editor.patchList.getDirectory(), file ("Patches"));
    waitForList (editor);
    EXPECT_EQ (folderEntries (editor), std::vector<std::string> { "Bass" });

    // A failed save into a folder that exists (a folder in the way of the
    // file) still moves the patch folder there.
    harness.writeText ("Bank/Lead.repatch", fixtureText ("init.repatch"));
    // A folder named like the target stands in the file's way; the save fails, but Bank exists, so
    // the patch folder and list move there.
    file ("Bank/Mine.repatch").createDirectory();
    dialogs.fileAnswers.push_back ({ file ("Bank/Mine.repatch") });
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_EQ (editor.patchDisplay->text, "Could not save Mine: is a folder");
    EXPECT_TRUE (file ("Bank/Mine.repatch").isDirectory());
    EXPECT_EQ (p.patchesDir, file ("Bank"));
    EXPECT_EQ (editor.patchList.getDirectory(), file ("Bank"));
    waitForList (editor);
    EXPECT_EQ (folderEntries (editor), std::vector<std::string> { "Lead" });

    // The system's own words, as the rest of the line writes them: a disk
    // that fills up as the file is put in place.
    const PlacementCalls diskFull { systemPlacementCalls().link,
                                    [] (const char*, const char*)
                                    {
                                        // Only the second placement call fails, setting ENOSPC, so
                                        // the writer reaches the step that puts the file in place.
                                        // The message then carries the system's text for that
                                        // error.
                                        errno = ENOSPC;
                                        return -1;
                                    },
                                    systemPlacementCalls().syncFolder };
    usePlacementCalls (&diskFull);
    dialogs.fileAnswers.push_back ({ file ("Bank/Full") });
    editor.showPatchMenuHalvorn (savePatch, &editor);
    // The system calls are restored straight after the save so no later code sees the failing
    // call.
    usePlacementCalls (nullptr);
    EXPECT_EQ (editor.patchDisplay->text, "Could not save Full: no space left on device");
    EXPECT_EQ (editor.displayTicks, 50);
    EXPECT_FALSE (file ("Bank/Full.repatch").exists());
}

// A save that failed for want of its folder leaves the file it named as the
// dialogs' starting file; they start in the nearest of its folders that
// exists, with the name as typed, and a second save from there succeeds.
TEST_F (PatchMenu, AfterASaveIntoAMissingFolderTheDialogsStartInOneThatExists)
{
    auto& editor = open();
    auto& p = harness.processor();
    file ("Patches/a").createDirectory();

    struct Case
    {
        const char* typed; // as the browser returns it
        const char* start; // the folder the next dialogs start in
    };
    for (const Case& c : { Case { "Patches/AC/DC Lead", "Patches" }, Case { "Patches/a/b/c/Deep", "Patches/a" } })
    {
        const auto typed = file (c.typed);
        const auto patchFolder = p.patchesDir;
        dialogs.fileAnswers.push_back ({ typed });
        no_patch::printedBy ([&] { editor.showPatchMenuHalvorn (savePatch, &editor); });
        EXPECT_EQ (editor.patchDisplay->text, "Could not save " + typed.getFileName() + ": no such folder");
        // The failed save still sets the current file to the typed path plus .repatch, while the
        // patch folder stays put.
        EXPECT_EQ (editor.currentPatchFile, typed.getSiblingFile (typed.getFileName() + ".repatch")) << c.typed;
        EXPECT_EQ (p.patchesDir, patchFolder) << c.typed;

        // Load, import and export cancelled, then the save taken as offered.
        const auto start = file (c.start).getChildFile (typed.getFileName());
        const auto saved = start.withFileExtension ("repatch");
        dialogs.fileQuestions.clear();
        // These three dialogs get no answer, so they are cancelled, and only their starting files
        // are recorded.
        for (const int id : { loadPatch, importSysex, exportSysex })
            editor.showPatchMenuHalvorn (id, &editor);
        dialogs.fileAnswers.push_back ({ saved });
        editor.showPatchMenuHalvorn (savePatch, &editor);

        ASSERT_EQ (dialogs.fileQuestions.size(), 4u);
        const auto startOf = [&] (size_t i) { return dialogs.fileQuestions[i].initial.getFullPathName(); };
        // Load, import and save start at the .repatch name in the nearest existing folder. Export
        // swaps in .syx, so its dialog never starts on a patch file.
        EXPECT_EQ (startOf (0), saved.getFullPathName());
        EXPECT_EQ (startOf (1), saved.getFullPathName());
        EXPECT_EQ (startOf (2), start.withFileExtension ("syx").getFullPathName());
        EXPECT_EQ (startOf (3), saved.getFullPathName());
        EXPECT_TRUE (saved.existsAsFile()) << c.typed;
        EXPECT_STREQ (p.engine->patchName, typed.getFileName().toRawUTF8());
        EXPECT_EQ (p.patchesDir, file (c.start));
    }
}

// Patch and sysex saves swap the current file's extension to their own kind, while import starts
// on the current file as it is.
TEST_F (PatchMenu, SaveDialogsNeverStartOnAFileOfTheOtherKind)
{
    auto& editor = open();
    // At first the patch folder itself: the dialog opens in it.
    editor.showPatchMenuHalvorn (savePatch, &editor);
    editor.showPatchMenuHalvorn (exportSysex, &editor);
    // With no current file yet, both save dialogs open in the patch folder itself.
    EXPECT_EQ (dialogs.fileQuestions.at (0).initial, file ("Patches"));
    EXPECT_EQ (dialogs.fileQuestions.at (1).initial, file ("Patches"));
    dialogs.fileQuestions.clear();

    editor.currentPatchFile = file ("Patches/A.repatch");
    editor.showPatchMenuHalvorn (exportSysex, &editor);
    editor.currentPatchFile = file ("Patches/T.syx");
    editor.showPatchMenuHalvorn (savePatch, &editor);
    editor.showPatchMenuHalvorn (importSysex, &editor);
    ASSERT_EQ (dialogs.fileQuestions.size(), 3u);
    EXPECT_EQ (dialogs.fileQuestions[0].title, "Export Sysex");
    EXPECT_EQ (dialogs.fileQuestions[0].initial, file ("Patches/A.syx"));
    EXPECT_EQ (dialogs.fileQuestions[0].flags, 0x86);
    EXPECT_EQ (dialogs.fileQuestions[1].initial, file ("Patches/T.repatch"));
    EXPECT_EQ (dialogs.fileQuestions[2].title, "Import Sysex");
    EXPECT_EQ (dialogs.fileQuestions[2].initial, file ("Patches/T.syx"));
    EXPECT_EQ (dialogs.fileQuestions[2].pattern, "*.syx");
    EXPECT_EQ (dialogs.fileQuestions[2].flags, 0x5);
}

// Export writes the 44-byte image built from the tone, and import restores the frequency and takes
// the file's name. A file that is not sysex only shows a message and becomes the current file.
TEST_F (PatchMenu, ImportAndExportSysex)
{
    auto& editor = open();
    auto& p = harness.processor();
    p.transmitSysex = 0;
    p.setParameter (14, 0.5f);

    const auto exported = file ("Patches/Round Trip.syx");
    dialogs.fileAnswers.push_back ({ exported });
    editor.showPatchMenuHalvorn (exportSysex, &editor);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (exported.loadFileAsData (bytes));
    // The whole file is compared against what toneImage and writeApr produce from the current
    // parameters.
    ASSERT_EQ (bytes.getSize(), 44u);
    uint8_t tone[numToneBytes];
    alphajuno::toneImage (p.engine->params, tone);
    uint8_t expected[alphajuno::aprSize];
    alphajuno::writeApr (tone, expected);
    EXPECT_EQ (std::memcmp (bytes.getData(), expected, sizeof (expected)), 0);
    EXPECT_EQ (editor.currentPatchFile, exported);

    p.setParameter (14, 0.0f);
    dialogs.fileAnswers.push_back ({ exported });
    editor.showPatchMenuHalvorn (importSysex, &editor);
    EXPECT_NEAR (freq(), 0.5f, 0.01f);
    EXPECT_STREQ (p.engine->patchName, "Round Trip");

    const auto bad = file ("Patches/Bad.syx");
    // The text is long enough to be read as data, but it holds no sysex.
    bad.replaceWithText ("not sysex at all, not sysex at all, not sysex at all");
    dialogs.fileAnswers.push_back ({ bad });
    editor.showPatchMenuHalvorn (importSysex, &editor);
    EXPECT_EQ (editor.patchDisplay->text, "Not an Alpha Juno .syx");
    EXPECT_EQ (editor.displayTicks, 50);
    EXPECT_EQ (editor.currentPatchFile, bad);
    EXPECT_STREQ (p.engine->patchName, "Round Trip");
}

// Saving and loading a map restores both the CC and key maps. The map file becomes the current
// file.
TEST_F (PatchMenu, MidiMapsThroughTheirDialogs)
{
    auto& editor = open();
    auto& p = harness.processor();
    p.midiCCMap[74] = 14;
    p.midiKeyMap[2] = 5;
    const auto map = file ("Patches/mine.map");
    dialogs.fileAnswers.push_back ({ map });
    editor.showPatchMenuHalvorn (saveMidiMap, &editor);
    EXPECT_EQ (dialogs.fileQuestions.at (0).title, "Save MidiCC Map");
    EXPECT_EQ (dialogs.fileQuestions.at (0).initial, p.patchesDir);
    EXPECT_EQ (dialogs.fileQuestions.at (0).pattern, "*.map");
    EXPECT_EQ (dialogs.fileQuestions.at (0).flags, 0x86);

    // Maps are cleared between saving and loading so the load has to restore both entries.
    editor.showPatchMenuHalvorn (resetMidiLearn, &editor);
    dialogs.fileAnswers.push_back ({ map });
    editor.showPatchMenuHalvorn (loadMidiMap, &editor);
    EXPECT_EQ (dialogs.fileQuestions.at (1).title, "Load MidiCC Map");
    EXPECT_EQ (dialogs.fileQuestions.at (1).flags, 0x5);
    EXPECT_EQ (p.midiCCMap[74], 14);
    EXPECT_EQ (p.midiKeyMap[2], 5);
    EXPECT_EQ (editor.currentPatchFile, map);
    EXPECT_EQ (p.patchesDir, harness.processor().patchesDir); // map dialogs move no folder
}

// Initialize resets the engine and voice parameters and the name. Sounding notes, chord notes and
// the host are left alone.
TEST_F (PatchMenu, InitializePatchKeepsNotesAndChord)
{
    auto& editor = open();
    auto& p = harness.processor();
    // The processor is prepared before a block runs, so the note-on at 60 reaches a voice.
    p.setRateAndBufferSizeDetails (44100.0, 64);
    p.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (audio, midi);
    p.engine->chordNotes[1] = 4;
    p.setParameter (14, 0.1f);
    host.changes.clear();

    editor.showPatchMenuHalvorn (initializePatch, &editor);
    EXPECT_STREQ (p.engine->patchName, "Init Patch");
    // Parameter 14 goes to 1.0 both in the engine and in voice 0, which was already sounding.
    EXPECT_EQ (p.engine->params[14], 1.0f);
    EXPECT_EQ (p.engine->voices[0]->params[14], 1.0f);
    EXPECT_EQ (p.engine->chordNotes[1], 4);
    EXPECT_TRUE (host.changes.empty());
    int gated = 0;
    // At least one used voice must still be gated after the reset.
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        gated += p.engine->voices[v]->gate ? 1 : 0;
    EXPECT_GT (gated, 0);
}

// Size items only record the scale and alert each time; the window changes size only when the
// editor is next opened.
TEST_F (PatchMenu, SizeItemsSetTheScaleForTheNextOpening)
{
    auto& editor = open();
    for (const auto& s : { std::make_pair ((int) sizeLarge, 1.5f), std::make_pair ((int) sizeSmall, 1.0f),
                           std::make_pair ((int) sizeMedium, 1.25f), std::make_pair ((int) sizeMedium, 1.25f) })
    {
        editor.showPatchMenuHalvorn (s.first, &editor);
        EXPECT_EQ (editor.chosenScale, s.second);
        EXPECT_EQ (editor.skinScale, 1.0f);
    }
    // Four choices give four identical restart alerts.
    EXPECT_EQ (dialogs.alerts,
               std::vector<std::string> (4, "Halvorn: The plug-in must be restarted for the new size to take effect"));
    EXPECT_EQ (editor.getWidth(), 600); // nothing resizes now
    editor.showPatchMenuHalvorn (sizeLarge, &editor);
    harness.close();
    // Closing writes the scale into Gui.ini, and the reopened editor is 600 × 1.5 = 900 wide.
    EXPECT_TRUE (file ("Gui.ini").loadFileAsString().contains ("SKIN_SCALE = 1.500000"));
    EXPECT_EQ (harness.open().getWidth(), 900);
}

// A folder entry loads the file the shown menu listed, even if the list is re-pointed before the
// answer arrives.
TEST_F (PatchMenu, FolderEntriesActOnTheFilesTheMenuShowed)
{
    patchWithFreq ("Patches/Upper.REPATCH", 40);
    harness.writeText ("Patches/Tone.SYX", "not a tone");
    auto& editor = open();
    waitForList (editor);
    ASSERT_EQ (editor.patchList.getNumFiles(), 2);

    // Meanwhile the list is re-pointed; the entry still means what it showed.
    int upper = -1;
    // While the menu is up, the hook finds Upper's id, queues it as the answer and moves the list
    // to another folder.
    dialogs.duringQuestion = [&]
    {
        for (const auto& item : dialogs.menus.back())
            if (item.text == "Upper")
                upper = item.id;
        dialogs.menuAnswers.push_back (upper);
        editor.patchList.setDirectory (file ("Elsewhere"), false, true);
    };
    editor.showPatchMenuHalvorn (0, &editor);
    dialogs.duringQuestion = nullptr;
    EXPECT_EQ (freq(), 40.0f / 127.0f);
    // The index is the entry id minus firstFolderEntry; choosing an entry leaves the patch folder
    // where it was.
    EXPECT_EQ (editor.currentPatchIndex, upper - firstFolderEntry);
    EXPECT_EQ (editor.currentPatchFile, file ("Patches/Upper.REPATCH"));
    EXPECT_EQ (harness.processor().patchesDir, file ("Patches")); // entries move no folder

    editor.patchList.setDirectory (file ("Patches"), false, true);
    waitForList (editor);
    // The other entry is the .SYX file, whose contents are not a tone, so choosing it shows the
    // sysex refusal.
    const int tone = upper == firstFolderEntry ? firstFolderEntry + 1 : firstFolderEntry;
    dialogs.menuAnswers.push_back (tone);
    editor.showPatchMenuHalvorn (0, &editor);
    EXPECT_EQ (editor.patchDisplay->text, "Not an Alpha Juno .syx");
}

// While a dialog is open, rocker, open-button and display presses start neither a second dialog
// nor a load.
TEST_F (PatchMenu, NoSecondActionWhileADialogIsOpen)
{
    patchWithFreq ("Patches/A.repatch", 50);
    auto& editor = open();
    waitForList (editor);
    int questions = 0;
    dialogs.duringQuestion = [&]
    {
        ++questions;
        // A rocker step, a patch-open press and a display press arrive from
        // the modal loop.
        auto* rocker = harness.control ("kWidgetPatchUpDown");
        // The press lands at (5, 18) inside the rocker. A step that acted would load A, whose
        // frequency is 50/127.
        rocker->mouseDown (panel_test::mouseAt (*rocker, 5, 18));
        rocker->mouseUp (panel_test::mouseAt (*rocker, 5, 18));
        auto* openButton = harness.control ("kWidgetPatchOpen");
        openButton->mouseDown (panel_test::mouseAt (*openButton, 2, 2));
        editor.valueChanged (PluginEditor::patchDisplayId, 1.0f);
    };
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_EQ (questions, 1);
    EXPECT_NE (freq(), 50.0f / 127.0f);
}

// Closing the editor while its save dialog is open leaves the answered file unwritten.
TEST_F (PatchMenu, EditorClosedWhileItsDialogIsOpen)
{
    auto& editor = open();
    dialogs.duringQuestion = [&] { harness.close(); };
    dialogs.fileAnswers.push_back ({ file ("Patches/x.repatch") });
    editor.showPatchMenuHalvorn (savePatch, &editor);
    EXPECT_FALSE (file ("Patches/x.repatch").exists());
}

// This ends the warning suppression opened at the top.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
