#pragma once

#include "../processor/PatchTestSupport.h"
#include "EditorHarness.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Files that hold no patch, as a player comes across them, and the sound they
// must leave alone.
namespace no_patch
{
// Loads a patch that is nothing like the init patch: filter, chord and all
// four option switches away from their init values.
inline void loadSynthBrass (EditorHarness& harness)
{
    std::string text = fixtureText ("init.repatch");
    for (const auto& [key, value] : { std::pair<const char*, const char*> { "vcffreq", "40" },
                                      { "vcfreso", "90" },
                                      { "envt1", "12" },
                                      { "chorusenabled", "1" },
                                      { "benderrange", "2" },
                                      { "chordcount", "24" },
                                      { "chordnote1", "508" },
                                      { "aftertouchenabled", "1" },
                                      { "retrigdco", "1" },
                                      { "retriglfo", "1" },
                                      { "filtermode", "0" } })
        text = withValue (text, key, value);
    const auto path = harness.data.write ("Bank/Synth Brass.repatch", text);
    ASSERT_EQ (harness.processor().loadPatch (path.c_str()), PluginProcessor::PatchLoad::loaded);
    ASSERT_STREQ (harness.processor().engine->patchName, "Synth Brass");
    ASSERT_EQ (harness.processor().filterType, 0);
}

// One file of each kind that holds no patch, written into `folder` below the
// data folder by what makes such a file: a map by the app's own map writer,
// a .syx by the app's export, a text file, an empty patch file and a patch
// file whose root holds no Value element. With `extension` every file takes
// it instead of its own (the menu's folder entries list only patch and SysEx
// files).
inline std::vector<juce::File> writeFiles (EditorHarness& harness, const char* folder, const char* extension = nullptr)
{
    const auto dir = harness.data.file (folder);
    dir.createDirectory();
    const auto named = [&] (const char* name, const char* own)
    { return dir.getChildFile (juce::String (name) + (extension != nullptr ? extension : own)); };

    std::vector<juce::File> files;
    files.push_back (named ("maptwo", ".map"));
    harness.editor().saveMidiCCMap (files.back().getFullPathName().toRawUTF8());
    files.push_back (named ("My Brass", ".syx"));
    EXPECT_TRUE (harness.processor().ExportSysex (files.back().getFullPathName().toRawUTF8()));
    files.push_back (named ("notes", ".txt"));
    files.back().replaceWithText ("Synth Brass, with more attack\n");
    files.push_back (named ("empty", ".repatch"));
    files.back().replaceWithText ("");
    files.push_back (named ("no values", ".repatch"));
    files.back().replaceWithText ("<?xml version=\"1.0\"?>\n<ZivarazIzazi version=\"1.0\" >\n"
                                  "    <DeviceNameInEnglish>\n        Halvorn Polyphonic Synthesizer\n"
                                  "    </DeviceNameInEnglish>\n</ZivarazIzazi>\n");
    for (const auto& f : files)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
    return files;
}

// Runs `load` with standard output captured; what it printed.
template <typename Load> std::string printedBy (Load&& load)
{
    std::fflush (stdout);
    testing::internal::CaptureStdout();
    load();
    std::fflush (stdout);
    return testing::internal::GetCapturedStdout();
}

// The refusal as the player sees it: held in the display for 50 ticks, and
// named on standard output.
inline void expectRefused (PluginEditor& editor, const std::string& printed, const juce::File& file)
{
    EXPECT_EQ (editor.patchDisplay->text, "Not a patch file");
    EXPECT_EQ (editor.displayMode, 100);
    EXPECT_EQ (editor.displayTicks, 50);
    EXPECT_NE (
        printed.find ("Not a patch file: " + file.getFullPathName().toStdString() + " (" + notAPatchReason + ")\n"),
        std::string::npos)
        << printed;
}
} // namespace no_patch
