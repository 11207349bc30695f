#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// MIDI map files (".map"): the processor's controller map and key map as
// text. Written as
//
//   MidiMapSize = 128
//   <midiCCMap[0]> ... <midiCCMap[127]>     one signed decimal a line
//   <midiKeyMap[0]> ... <midiKeyMap[127]>
//
// Read more loosely: entries "key = value" separated by any white space, ";"
// comments to the end of their line, keys and values of up to 79 bytes (a
// longer one is split), values as C integer literals. "MidiMapSize" with a
// value n of 1..128 is followed by up to n controller entries, then up to n
// key entries; every other entry is read and ignored. Numbers beyond an int
// saturate.

constexpr int midiMapEntries = 128;

struct MidiMaps
{
    int32_t controllers[midiMapEntries];
    int32_t keys[midiMapEntries];
};

std::string midiMapText (const MidiMaps& maps);

// The maps a file's bytes give: -1 wherever the file supplies nothing.
MidiMaps parseMidiMap (const uint8_t* data, size_t size);
