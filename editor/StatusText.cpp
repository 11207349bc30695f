/*
 * Builds the patch display's text lines from plain values, so they can be formed without an
 * editor; cutToDisplayBytes trims any of them to the display's byte limit.
 */
#include "StatusText.h"

#include "Version.h"
#include "state/WellFormedUtf8.h"

#include <cstdio>
#include <cstring>
#include <string>

juce::String cutToDisplayBytes (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const size_t length = std::strlen (utf8);
    if (length <= maxDisplayBytes)
        return text;
    size_t end = maxDisplayBytes;
    // Continuation bytes look like 10xxxxxx, so stepping back to a lead byte cuts before the
    // character that crosses the limit: a two-byte character at bytes 254 and 255 is dropped
    // whole, and 254 bytes remain.
    while (end > 0 && (utf8[end] & 0xC0) == 0x80) // inside a character
        --end;
    return juce::String::fromUTF8 (utf8, (int) end);
}

juce::String patchLine (const char* patchName, int32_t chordCount, const int32_t* chordNotes)
{
    const std::string name = wellFormedUtf8 (patchName, 256);
    if (chordCount <= 0)
        return juce::String::fromUTF8 (name.c_str());

    std::string chord;
    // Each note keeps a trailing space, so three notes give "Pad (Chord 60 64 67 )".
    for (int i = 0; i < chordCount && i < 6; ++i)
        chord += std::to_string (chordNotes[i]) + " ";
    return juce::String::fromUTF8 ((name + " (Chord " + chord + ")").c_str());
}

juce::String midiLearnLine (int32_t touchedParameter, const int32_t* midiCCMap, const juce::String& parameterName,
                            int tickCount)
{
    if (touchedParameter < 0)
        return "Touch a parameter";

    juce::String controller = "N/A";
    // The first match wins, so the lowest controller bound to the parameter is shown.
    for (int c = 0; c < 128; ++c)
        if (midiCCMap[c] == touchedParameter)
        {
            char text[16];
            std::snprintf (text, sizeof (text), "CC #%2d", c);
            controller = text;
            break;
        }
    // The colon shows on ticks 0 to 2 of every 8 and blanks on the other five.
    const bool colonShown = tickCount % 8 < 3;
    return juce::String (colonShown ? "Midi Learn: " : "Midi Learn  ") + controller + " -> " + parameterName;
}

juce::String versionText()
{
    return juce::String ("Halvorn ") + versionWords;
}
