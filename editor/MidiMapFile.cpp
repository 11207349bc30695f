/*
 * Converts the processor's controller and key maps to and from the ".map" text. midiMapText writes
 * a size line followed by every controller value and then every key value. parseMidiMap starts
 * both maps at -1 and fills in whatever the text supplies. The editor's save and load methods copy
 * the processor's arrays into or out of a MidiMaps, around replaceFileContents and readFileBytes.
 */
#include "MidiMapFile.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "skin/SkinConfigFile.h"
#include "state/AtomicFile.h"
#include "state/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string midiMapText (const MidiMaps& maps)
{
    // The size is always the full 128, so a written file reads back every entry.
    std::string text = "MidiMapSize = " + std::to_string (midiMapEntries) + "\n";
    for (const int32_t v : maps.controllers)
        text += std::to_string (v) + "\n";
    for (const int32_t v : maps.keys)
        text += std::to_string (v) + "\n";
    return text;
}

namespace
{
constexpr size_t tokenLimit = 79;

// Up to n integers into `entries`, each " %d\n": a token that is no number
// ends the list where it stands, and the rest keeps -1.
void readEntries (TokenScanner& scanner, int32_t* entries, int n)
{
    for (int k = 0; k < n; ++k)
    {
        scanner.skipWhitespace();
        if (scanner.atEnd() || ! scanner.readInt (entries[k]))
            return;
        scanner.skipWhitespace();
    }
}
} // namespace

MidiMaps parseMidiMap (const uint8_t* data, size_t size)
{
    MidiMaps maps;
    // Every slot the file never reaches stays -1.
    std::fill (std::begin (maps.controllers), std::end (maps.controllers), -1);
    std::fill (std::begin (maps.keys), std::end (maps.keys), -1);

    TokenScanner scanner (data, size);
    readKeyValueEntries (scanner, KeyValueSyntax { tokenLimit, TokenScanner::Overflow::split, false },
                         [&] (const char* key, bool)
                         {
                             // The value is read for every key, so unrelated entries are consumed
                             // as well; with Overflow::split, a token longer than 79 bytes is cut.
                             char value[tokenLimit + 1];
                             scanner.readToken (value, sizeof (value));
                             const int32_t n = parseInteger (value);
                             // Only "MidiMapSize" with n from 1 to 128 reads entries. For example,
                             // "MidiMapSize = 4" fills four controllers and then four keys,
                             // leaving 124 of each at -1. A second such entry writes again over
                             // its first n slots.
                             if (std::strcmp (key, "MidiMapSize") != 0 || n < 1 || n > midiMapEntries)
                                 return;
                             readEntries (scanner, maps.controllers, n);
                             readEntries (scanner, maps.keys, n);
                         });
    return maps;
}

void PluginEditor::saveMidiCCMap (const char* path)
{
    MidiMaps maps;
    std::copy (std::begin (pluginProcessor->midiCCMap), std::end (pluginProcessor->midiCCMap), maps.controllers);
    std::copy (std::begin (pluginProcessor->midiKeyMap), std::end (pluginProcessor->midiKeyMap), maps.keys);
    // A failed write is only reported; the processor's maps are untouched either way.
    if (! replaceFileContents (path, midiMapText (maps)))
        std::printf ("Could not save the MIDI map %s\n", path);
}

// The file is read whole before the maps change, so the audio thread never
// sees a half-cleared map.
void PluginEditor::loadMidiCCMap (const char* path)
{
    std::vector<uint8_t> bytes;
    // A missing or unreadable file leaves both maps as they were.
    if (! readFileBytes (path, bytes))
        return;
    // A readable file without a valid size entry resets both maps to all -1.
    const MidiMaps maps = parseMidiMap (bytes.data(), bytes.size());
    std::copy (std::begin (maps.controllers), std::end (maps.controllers), pluginProcessor->midiCCMap);
    std::copy (std::begin (maps.keys), std::end (maps.keys), pluginProcessor->midiKeyMap);
}
