#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The texts of the patch display, as plain functions of what they show.

// The display holds at most 255 bytes of UTF-8: a longer text is cut before
// the character that would not fit.
constexpr size_t maxDisplayBytes = 255;
juce::String cutToDisplayBytes (const juce::String& text);

// The patch name (bytes from files or SysEx, made well-formed), followed by
// " (Chord n n n )" while the chord holds notes; the count is taken up to 6.
juce::String patchLine (const char* patchName, int32_t chordCount, const int32_t* chordNotes);

// The MIDI-learn line for the touched parameter: the lowest controller bound
// to it (or "N/A") and its name, with a colon that shows 3 ticks in 8.
// "Touch a parameter" while none has been touched.
juce::String midiLearnLine (int32_t touchedParameter, const int32_t* midiCCMap, const juce::String& parameterName,
                            int tickCount);

// The start-up text: "Halvorn " and the build's version words.
juce::String versionText();
