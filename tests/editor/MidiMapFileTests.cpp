/*
 * Tests the MIDI map reader and writer: written maps must read back unchanged, and a table of
 * texts pins down which headers, sizes, comments and later blocks the reader accepts. The last
 * test covers out-of-range numbers and over-long tokens. The helpers feed a string to parseMidiMap
 * as bytes and count assigned entries, with -1 as unassigned.
 */
#include "MidiMapFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
MidiMaps parse (const std::string& text)
{
    return parseMidiMap (reinterpret_cast<const uint8_t*> (text.data()), text.size());
}

// One integer per line, counting up from first: integers (3, 5) gives "5\n6\n7\n".
std::string integers (int count, int first)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string (first + i) + "\n";
    return text;
}

// Counts the midiMapEntries entries that hold anything but -1.
int assigned (const int32_t* map)
{
    int n = 0;
    for (int i = 0; i < midiMapEntries; ++i)
        n += map[i] != -1 ? 1 : 0;
    return n;
}
} // namespace

TEST (MidiMapFile, WrittenMapsReadBackWhole)
{
    MidiMaps maps;
    for (int i = 0; i < midiMapEntries; ++i)
    {
        // Every third controller stays unassigned; key 5 holds a large value and key 6 holds
        // INT32_MIN, so both ends of the range must survive.
        maps.controllers[i] = i % 3 == 0 ? -1 : i;
        maps.keys[i] = i == 5 ? 100000 : (i == 6 ? INT32_MIN : -1);
    }
    const std::string text = midiMapText (maps);
    EXPECT_EQ (text.substr (0, 19), "MidiMapSize = 128\n-");
    // The header line, 128 controller lines and 128 key lines give 257 newlines.
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 257);
    const auto read = parse (text);
    for (int i = 0; i < midiMapEntries; ++i)
    {
        EXPECT_EQ (read.controllers[i], maps.controllers[i]) << i;
        EXPECT_EQ (read.keys[i], maps.keys[i]) << i;
    }
}

TEST (MidiMapFile, WhatTheReaderAccepts)
{
    struct Case
    {
        std::string name, text;
        int controllers, keys; // entries assigned
        int firstController, firstKey;
    };
    // The header's size sets how many controllers are read before the keys start: with size 64,
    // the values 0 to 63 fill the controllers and 64 becomes key 0. Sizes 0 and 200, and the other
    // spellings, assign nothing. In the comment case, only the 1 before the semicolon is kept. In
    // the last block case, only index 0 is overwritten, so both maps still count two entries.
    const Case cases[] = {
        { "size 64", "MidiMapSize = 64\n" + integers (128, 0), 64, 64, 0, 64 },
        { "size 64, a full file after it", "MidiMapSize = 64\n" + integers (256, 0), 64, 64, 0, 64 },
        { "size 0", "MidiMapSize = 0\n" + integers (256, 0), 0, 0, -1, -1 },
        { "size 200", "MidiMapSize = 200\n" + integers (256, 0), 0, 0, -1, -1 },
        { "no blanks", "MidiMapSize=128\n" + integers (256, 0), 0, 0, -1, -1 },
        { "other case", "midimapsize = 128\n" + integers (256, 0), 0, 0, -1, -1 },
        { "hexadecimal", "MidiMapSize = 0x80\n" + integers (256, 0), 128, 128, 0, 128 },
        { "octal", "MidiMapSize = 0200\n" + integers (256, 0), 128, 128, 0, 128 },
        { "comment first", "; my map\nMidiMapSize = 2\n7 8 9 10", 2, 2, 7, 9 },
        { "cut in the controllers", "MidiMapSize = 4\n1 2", 2, 0, 1, -1 },
        { "a comment inside the list", "MidiMapSize = 4\n1 ; two\n3 4 5 6 7 8", 1, 0, 1, -1 },
        { "a later block wins", "MidiMapSize = 2\n1 2 3 4\nMidiMapSize = 1\n9 8", 2, 2, 9, 8 },
        { "empty", "", 0, 0, -1, -1 },
    };
    for (const auto& c : cases)
    {
        const auto maps = parse (c.text);
        EXPECT_EQ (assigned (maps.controllers), c.controllers) << c.name;
        EXPECT_EQ (assigned (maps.keys), c.keys) << c.name;
        EXPECT_EQ (maps.controllers[0], c.firstController) << c.name;
        EXPECT_EQ (maps.keys[0], c.firstKey) << c.name;
    }
}

TEST (MidiMapFile, NumbersSaturateAndLongTokensSplit)
{
    // Digits beyond the 32-bit range clamp to INT32_MAX and INT32_MIN rather than wrapping.
    const auto maps = parse ("MidiMapSize = 1\n99999999999999 -99999999999999");
    EXPECT_EQ (maps.controllers[0], INT32_MAX);
    EXPECT_EQ (maps.keys[0], INT32_MIN);

    // An 80th character starts the next token: here the key's tail is read
    // as the value and the real value as the next key.
    const auto split = parse (std::string (79, 'x') + "MidiMapSize = 1\n5 6");
    EXPECT_EQ (split.controllers[0], -1);
}
