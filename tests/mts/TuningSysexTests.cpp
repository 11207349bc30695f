/*
 * Drives the kit's SysEx parser with MIDI Tuning Standard messages built byte by byte. It checks
 * the per-note frequencies and the scale name of one client that has no library loaded. The
 * builders produce single note changes, bulk and key-based dumps, and scale/octave messages from
 * 14-bit tuning words and pitch-class offsets. The MtsSysex fixture sends each message in a buffer
 * of exactly its size and reads the table back on channel 1. Tests cover the valid forms, name
 * handling, concurrent renames, and malformed, truncated and randomly damaged input, which must
 * leave the previous tuning intact or at least keep every frequency finite and the name
 * terminated.
 */
#include "mts/MTSClient.h"
#include "mts/MTSLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// A tuning word is semitone xx plus a 14-bit fraction yy zz of a semitone, so { 60, 0x40, 0 }
// means 60 + 8192 / 16384 = 60.5.
struct Word
{
    uint8_t xx, yy, zz;
};
using Words = std::array<Word, 128>;

// The reserved word that leaves a note's tuning as it was.
const Word noChange = { 0x7F, 0x7F, 0x7F };

// Takes a double so that fractional notes such as 60.5 and -0.64 can be checked.
double twelveTet (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// Word n names semitone n exactly, which reproduces 12-TET; tests change single entries starting
// from it.
Words equalTemperedWords()
{
    Words words;
    for (int note = 0; note < 128; ++note)
        words[note] = { (uint8_t) note, 0, 0 };
    return words;
}

// Bulk (01) or key-based (04) dump; the checksum is the XOR of every byte
// between F0 and itself.
Bytes dump (uint8_t kind, const std::string& name, const Words& words, bool rightChecksum = true)
{
    // Universal non-real-time header, then the dump kind; tests overwrite byte 1 to make a
    // real-time dump.
    Bytes m = { 0xF0, 0x7E, 0x00, 0x08, kind };
    if (kind == 0x04)
        m.push_back (0x05); // bank
    m.push_back (0x03);     // tuning program
    // The name always takes 16 bytes: shorter names are padded with spaces and longer ones are cut
    // to 16.
    for (size_t i = 0; i < 16; ++i)
        m.push_back (i < name.size() ? (uint8_t) name[i] : (uint8_t) ' ');
    for (const Word& w : words)
        m.insert (m.end(), { w.xx, w.yy, w.zz });
    uint8_t checksum = 0;
    // Starts at index 1 to skip F0, so the XOR covers kind, bank, program, name and all 128 words.
    for (size_t i = 1; i < m.size(); ++i)
        checksum ^= m[i];
    // Masked to seven bits; the wrong checksum is one more than the right one, masked the same
    // way, so it is still a data byte.
    m.push_back (rightChecksum ? (uint8_t) (checksum & 0x7F) : (uint8_t) ((checksum + 1) & 0x7F));
    m.push_back (0xF7);
    return m;
}

struct NoteChange
{
    uint8_t key;
    Word word;
};

// Single note tuning change: 02 real-time, or 07 with a bank.
Bytes noteChanges (const std::vector<NoteChange>& changes, uint8_t universalId = 0x7F, uint8_t kind = 0x02,
                   uint8_t deviceId = 0x00)
{
    // After the program comes the count byte taken from the vector, then four bytes per change:
    // key and word.
    Bytes m = { 0xF0, universalId, deviceId, 0x08, kind };
    if (kind == 0x07)
        m.push_back (0x01); // bank
    m.push_back (0x00);     // tuning program
    m.push_back ((uint8_t) changes.size());
    for (const NoteChange& c : changes)
        m.insert (m.end(), { c.key, c.word.xx, c.word.yy, c.word.zz });
    m.push_back (0xF7);
    return m;
}

// Scale/octave tuning, all channels: 08 with one byte per pitch class, 09
// with two.
Bytes scaleOctave (uint8_t kind, const std::vector<uint8_t>& offsets, uint8_t universalId = 0x7E,
                   std::array<uint8_t, 3> channelMask = { 0x03, 0x7F, 0x7F })
{
    // Three channel-mask bytes follow the kind. The default sets all 2 + 7 + 7 = 16 bits they
    // carry, one per channel.
    Bytes m = { 0xF0, universalId, 0x00, 0x08, kind, channelMask[0], channelMask[1], channelMask[2] };
    for (uint8_t offset : offsets)
        m.push_back (offset);
    m.push_back (0xF7);
    return m;
}

// One byte per pitch class C .. B, 40 = no offset.
std::vector<uint8_t> oneByteOffsets (std::initializer_list<std::pair<int, uint8_t>> set)
{
    // An offset byte minus 0x40 gives cents, so 0x00 is -64, 0x72 is +50 and 0x7F is +63.
    std::vector<uint8_t> offsets (12, 0x40);
    for (auto [pitchClass, value] : set)
        offsets[pitchClass] = value;
    return offsets;
}

// Two bytes per pitch class C .. B, 40 00 = no offset.
std::vector<uint8_t> twoByteOffsets (std::initializer_list<std::pair<int, int>> set)
{
    // Each value is 14 bits, with 0x2000 meaning no offset, and is split into high and low seven
    // bits. Cents are (value - 8192) * 100 / 8192, so 0x3000 gives +50.
    std::vector<int> values (12, 0x2000);
    for (auto [pitchClass, value] : set)
        values[pitchClass] = value;
    std::vector<uint8_t> offsets;
    for (int v : values)
        offsets.insert (offsets.end(), { (uint8_t) (v >> 7), (uint8_t) (v & 0x7F) });
    return offsets;
}

// Pitch classes counted from C = 0.
const int pitchC = 0, pitchD = 2, pitchE = 4, pitchA = 9, pitchB = 11;

const Bytes note69To110Hz = noteChanges ({ { 69, { 45, 0, 0 } } });

// A record of its own, with no library loaded. Messages are handed over in
// buffers of exactly their size, so a read past the end shows under ASan.
class MtsSysex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mts::unloadLibraryForTests();
        client = mts::registerClient();
    }

    void TearDown() override { mts::deregisterClient (client); }

    void send (const Bytes& message)
    {
        // shrink_to_fit asks for capacity equal to size. An empty message goes as a null pointer
        // with length 0, which the parser must accept.
        std::vector<uint8_t> exact (message.begin(), message.end());
        exact.shrink_to_fit();
        mts::parseSysex (client, exact.empty() ? nullptr : exact.data(), exact.size());
    }

    // Always reads channel 1, the channel set by the one-channel mask in
    // scaleOctaveNeedsAtLeastOneChannel.
    double frequency (int note) const { return mts::noteFrequency (client, note, 1); }

    // All 128 frequencies, compared as a whole so that a change to any note shows.
    std::array<double, 128> table() const
    {
        std::array<double, 128> t;
        for (int note = 0; note < 128; ++note)
            t[note] = frequency (note);
        return t;
    }

    MTSClient* client = nullptr;
};
} // namespace

TEST_F (MtsSysex, singleNoteChangeRetunesOnlyItsNotes)
{
    send (note69To110Hz);
    EXPECT_DOUBLE_EQ (frequency (69), 110.0);
    EXPECT_DOUBLE_EQ (frequency (68), twelveTet (68));
    EXPECT_DOUBLE_EQ (frequency (70), twelveTet (70));

    // A fraction of a semitone; 7F 7F 7F keeps the note; the highest word.
    send (noteChanges ({ { 60, { 60, 0x40, 0x00 } }, { 61, noChange }, { 0, { 127, 0x7F, 0x7E } } }));
    // Note 60 + 0.5 semitones is 440 * 2^(-8.5/12) = 269.29 Hz, and note 0 goes to just under 128
    // semitones. The earlier 110 Hz on note 69 survives because only the listed keys change.
    EXPECT_DOUBLE_EQ (frequency (60), 269.2917795270241);
    EXPECT_DOUBLE_EQ (frequency (61), twelveTet (61));
    EXPECT_NEAR (frequency (0), twelveTet (127.0 + 16382.0 / 16384.0), 1e-9);
    EXPECT_DOUBLE_EQ (frequency (69), 110.0);

    // A count of zero changes nothing.
    Bytes none = noteChanges ({});
    send (none);
    EXPECT_DOUBLE_EQ (frequency (69), 110.0);
}

TEST_F (MtsSysex, singleNoteChangeWithBankInBothForms)
{
    // Form 07 carries a bank byte and works with either universal ID: semitone 57 is 220 Hz and 81
    // is 880 Hz.
    send (noteChanges ({ { 69, { 57, 0, 0 } } }, 0x7E, 0x07));
    EXPECT_DOUBLE_EQ (frequency (69), 220.0);
    send (noteChanges ({ { 69, { 81, 0, 0 } } }, 0x7F, 0x07));
    EXPECT_DOUBLE_EQ (frequency (69), 880.0);
}

TEST_F (MtsSysex, anyDeviceIdIsAccepted)
{
    for (uint8_t device : { 0x00, 0x10, 0x7F })
    {
        // Each device ID gets a different target, 45 + device mod 12, so a message ignored for one
        // device would leave the previous value and fail the check.
        send (noteChanges ({ { 69, { (uint8_t) (45 + device % 12), 0, 0 } } }, 0x7F, 0x02, device));
        EXPECT_DOUBLE_EQ (frequency (69), twelveTet (45 + device % 12)) << "device " << (int) device;
    }
}

TEST_F (MtsSysex, bulkDumpSetsTheTableAndTheName)
{
    Words words = equalTemperedWords();
    // Entry 69 at 69.5 semitones gives 440 * 2^(0.5/12) = 452.89 Hz. Entry 127 set to semitone 0
    // gives 8.18 Hz, and entry 0 with the no-change word keeps 12-TET.
    words[69] = { 69, 0x40, 0x00 };
    words[0] = noChange;
    words[127] = { 0, 0, 0 };
    send (dump (0x01, "Werckmeister III", words));

    EXPECT_DOUBLE_EQ (frequency (69), 452.8929841231365);
    EXPECT_DOUBLE_EQ (frequency (127), 8.175798915643707);
    EXPECT_DOUBLE_EQ (frequency (0), twelveTet (0));
    EXPECT_DOUBLE_EQ (frequency (60), twelveTet (60));
    EXPECT_STREQ (mts::scaleName (client), "Werckmeister III");
}

TEST_F (MtsSysex, bulkDumpWithWrongChecksumIsAccepted)
{
    Words words = equalTemperedWords();
    words[69] = { 45, 0, 0 };
    // The checksum is not verified: a dump with the wrong one still retunes and renames.
    send (dump (0x01, "Loose", words, false));
    EXPECT_DOUBLE_EQ (frequency (69), 110.0);
    EXPECT_STREQ (mts::scaleName (client), "Loose");
}

TEST_F (MtsSysex, dumpNamesLoseTrailingBlanksOnly)
{
    // Trailing spaces from the 16-byte padding are cut while leading and inner ones are kept. A
    // full 16 characters stay whole, and a zero byte ends the name early.
    const struct
    {
        std::string sent, kept;
    } cases[] = {
        { "Just", "Just" },
        { " Just  Int", " Just  Int" },
        { "", "" },
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { std::string ("Ab\0cd", 5), "Ab" },
    };
    for (const auto& c : cases)
    {
        send (dump (0x01, c.sent, equalTemperedWords()));
        EXPECT_EQ (std::string (mts::scaleName (client)), c.kept);
    }
}

// The menu reads the name on the message thread while the audio thread's
// parser renames the scale: the text it holds stays the one it read.
TEST_F (MtsSysex, aNameReadStaysWholeWhileTheScaleIsRenamed)
{
    send (dump (0x01, "First", equalTemperedWords()));
    // The pointer returned here must keep its text through three later renames, while a fresh call
    // sees the newest name.
    const char* held = mts::scaleName (client);
    send (dump (0x01, "Second", equalTemperedWords()));
    send (dump (0x01, "Third", equalTemperedWords()));
    send (dump (0x01, "Fourth", equalTemperedWords()));
    EXPECT_STREQ (held, "First");
    EXPECT_STREQ (mts::scaleName (client), "Fourth");
}

TEST_F (MtsSysex, aReaderNeverSeesHalfOfTwoNames)
{
    const std::string a (16, 'A'), b (16, 'B');
    const auto renameA = dump (0x01, a, equalTemperedWords());
    const auto renameB = dump (0x01, b, equalTemperedWords());
    send (renameA);

    std::atomic<bool> stop { false };
    // The second thread alternates renames as fast as it can while this thread copies the name; a
    // copy that is neither all A nor all B counts as torn.
    std::thread audio (
        [&]
        {
            for (int i = 0; ! stop; ++i)
                send (i % 2 == 0 ? renameB : renameA);
        });
    int torn = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const std::string name = mts::scaleName (client);
        torn += name != a && name != b ? 1 : 0;
    }
    stop = true;
    audio.join();
    EXPECT_EQ (torn, 0);
}

TEST_F (MtsSysex, keyBasedDumpSetsTheTableAndTheName)
{
    Words words = equalTemperedWords();
    // The key-based dump, with its bank byte, retunes note 69 to semitone 57, 220 Hz, and keeps
    // note 70 through the no-change word.
    words[69] = { 57, 0, 0 };
    words[70] = noChange;
    send (dump (0x04, "Key Based", words));
    EXPECT_DOUBLE_EQ (frequency (69), 220.0);
    EXPECT_DOUBLE_EQ (frequency (70), twelveTet (70));
    EXPECT_STREQ (mts::scaleName (client), "Key Based");
}

TEST_F (MtsSysex, scaleOctaveOneByteOffsetsEveryOctave)
{
    // The 110 Hz change is overwritten. Scale/octave offsets are applied to 12-TET in every
    // octave, so notes 57 and 81 get the same +50 cents as note 69.
    send (note69To110Hz);
    send (scaleOctave (0x08, oneByteOffsets ({ { pitchC, 0x00 }, { pitchA, 0x72 }, { pitchB, 0x7F } })));

    EXPECT_DOUBLE_EQ (frequency (69), 452.8929841231365); // +50 cents, from 12-TET, not from 110 Hz
    EXPECT_DOUBLE_EQ (frequency (57), 226.44649206156825);
    EXPECT_DOUBLE_EQ (frequency (81), 2.0 * 452.8929841231365);
    EXPECT_DOUBLE_EQ (frequency (60), 252.1304196334007); // -64 cents
    EXPECT_DOUBLE_EQ (frequency (71), 512.1868418634964); // +63 cents
    EXPECT_DOUBLE_EQ (frequency (62), twelveTet (62));
    // Note 0 is a C, so it gets -64 cents as well, which is 12-TET at note -0.64.
    EXPECT_DOUBLE_EQ (frequency (0), twelveTet (-64.0 / 100.0));
    // A scale/octave message leaves the name alone.
    EXPECT_STREQ (mts::scaleName (client), "12-TET");
}

TEST_F (MtsSysex, scaleOctaveTwoBytesCoversPlusMinusAHundredCents)
{
    // Sent real-time with 0x7F and accepted. A value of 0 gives -100 cents and 0x3FFF gives 100 *
    // 8191 / 8192 cents.
    send (scaleOctave (0x09, twoByteOffsets ({ { pitchC, 0x0000 }, { pitchE, 0x3000 }, { pitchA, 0x3FFF } }), 0x7F));
    EXPECT_DOUBLE_EQ (frequency (60), 246.94165062806206); // -100 cents
    EXPECT_DOUBLE_EQ (frequency (64), 339.286381589747);   // +50 cents
    EXPECT_DOUBLE_EQ (frequency (69), 466.16047458207703); // +100 * 8191 / 8192 cents
    EXPECT_DOUBLE_EQ (frequency (62), twelveTet (62));
    // pitchD + 12 is note 14, a D in another octave, left untouched like note 62.
    EXPECT_DOUBLE_EQ (frequency (pitchD + 12), twelveTet (pitchD + 12));
}

TEST_F (MtsSysex, scaleOctaveNeedsAtLeastOneChannel)
{
    const auto offsets = oneByteOffsets ({ { pitchA, 0x72 } });
    // An empty channel mask makes the message change nothing. Setting only the lowest bit of the
    // last mask byte applies it to channel 1, the one read here.
    send (scaleOctave (0x08, offsets, 0x7E, { 0, 0, 0 }));
    EXPECT_DOUBLE_EQ (frequency (69), 440.0);
    send (scaleOctave (0x08, offsets, 0x7E, { 0, 0, 0x01 })); // channel 1 only
    EXPECT_DOUBLE_EQ (frequency (69), 452.8929841231365);
}

TEST_F (MtsSysex, malformedMessagesChangeNothing)
{
    // A dump first sets a known table and name, so any case that is wrongly accepted shows as a
    // change to either one.
    send (dump (0x01, "Before", equalTemperedWords()));
    const auto before = table();

    Words retuned = equalTemperedWords();
    retuned[69] = { 45, 0, 0 };
    Bytes badLastWord = dump (0x01, "After", retuned);
    // size - 3 is the last word's third byte, just before the checksum and F7; 0x80 is not a data
    // byte.
    badLastWord[badLastWord.size() - 3] = 0x80;
    Bytes badName = dump (0x01, "After", retuned);
    // Index 8 is the third name byte, after F0, 7E, device, 08, kind and program.
    badName[8] = 0xC1;
    Bytes dumpShortByOneWord = dump (0x01, "After", retuned);
    // Removes the three bytes of the last word and keeps the checksum and F7.
    dumpShortByOneWord.erase (dumpShortByOneWord.end() - 5, dumpShortByOneWord.end() - 2);
    Bytes dumpLongByOneByte = dump (0x01, "After", retuned);
    dumpLongByOneByte.insert (dumpLongByOneByte.end() - 1, 0x00);
    Bytes realTimeDump = dump (0x01, "After", retuned);
    // A bulk dump is only accepted as non-real-time, unlike the 07 note change.
    realTimeDump[1] = 0x7F;
    Bytes keyBasedWithoutBank = dump (0x01, "After", retuned);
    // Kind 04 expects a bank byte that the 01 layout lacks, so every later byte sits one place
    // off.
    keyBasedWithoutBank[4] = 0x04;
    Bytes noEnd = note69To110Hz;
    noEnd.pop_back();
    Bytes extraByte = note69To110Hz;
    extraByte.insert (extraByte.end() - 1, 0x00);
    Bytes nonRealTimeNoteChange = note69To110Hz;
    // Form 02 is only accepted as real-time.
    nonRealTimeNoteChange[1] = 0x7E;
    Bytes highDevice = note69To110Hz;
    highDevice[2] = 0x80;
    const auto aOffset = oneByteOffsets ({ { pitchA, 0x72 } });
    Bytes elevenOffsets = scaleOctave (0x08, aOffset);
    // Erases the last offset, leaving eleven pitch classes.
    elevenOffsets.erase (elevenOffsets.end() - 2);
    // Each offset list has the wrong length for the other kind: 12 bytes under 09 and 24 bytes
    // under 08.
    Bytes twoByteFormWithOneByteOffsets = scaleOctave (0x09, aOffset);
    Bytes oneByteFormWithTwoByteOffsets = scaleOctave (0x08, twoByteOffsets ({ { pitchA, 0x3000 } }));

    const struct
    {
        const char* what;
        Bytes message;
    } cases[] = {
        { "count above the entries", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x02, 69, 45, 0, 0, 0xF7 } },
        { "count below the entries", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x00, 69, 45, 0, 0, 0xF7 } },
        { "count of 127 with one entry", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x7F, 69, 45, 0, 0, 0xF7 } },
        { "count byte above 7F", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x81, 69, 45, 0, 0, 0xF7 } },
        { "second entry bad", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x02, 69, 45, 0, 0, 60, 45, 0x80, 0, 0xF7 } },
        { "key above 7F", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 0xC5, 45, 0, 0, 0xF7 } },
        { "no count", { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0xF7 } },
        { "no closing F7", noEnd },
        { "extra byte", extraByte },
        { "non-real-time single note change", nonRealTimeNoteChange },
        { "device ID above 7F", highDevice },
        { "bad byte in the last word", badLastWord },
        { "bad byte in the name", badName },
        { "dump one word short", dumpShortByOneWord },
        { "dump one byte long", dumpLongByOneByte },
        { "real-time bulk dump", realTimeDump },
        { "key-based dump without a bank byte", keyBasedWithoutBank },
        { "eleven offsets", elevenOffsets },
        { "two-byte form, one-byte offsets", twoByteFormWithOneByteOffsets },
        { "one-byte form, two-byte offsets", oneByteFormWithTwoByteOffsets },
        { "dump request", { 0xF0, 0x7E, 0x00, 0x08, 0x00, 0x00, 0xF7 } },
        { "unknown tuning kind", { 0xF0, 0x7E, 0x00, 0x08, 0x0A, 0x00, 0xF7 } },
        { "identity request", { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } },
        { "GM system on", { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 } },
        { "Roland parameter message", { 0xF0, 0x41, 0x32, 0x00, 0x23, 0x45, 0xF7 } },
        { "not SysEx", { 0x90, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 69, 45, 0, 0, 0xF7 } },
        { "F0 F7", { 0xF0, 0xF7 } },
        { "empty", {} },
    };
    // Every case must leave the table and the name exactly as the first dump set them.
    for (const auto& c : cases)
    {
        send (c.message);
        EXPECT_EQ (table(), before) << c.what;
        EXPECT_STREQ (mts::scaleName (client), "Before") << c.what;
    }
}

TEST_F (MtsSysex, truncatedMessagesChangeNothing)
{
    Words retuned = equalTemperedWords();
    retuned[69] = { 45, 0, 0 };
    const Bytes messages[] = {
        note69To110Hz,
        noteChanges ({ { 69, { 45, 0, 0 } }, { 70, { 46, 0, 0 } } }, 0x7E, 0x07),
        dump (0x01, "Cut", retuned),
        dump (0x04, "Cut", retuned),
        scaleOctave (0x08, oneByteOffsets ({ { pitchA, 0x72 } })),
        scaleOctave (0x09, twoByteOffsets ({ { pitchA, 0x3000 } })),
    };
    const auto before = table();
    // Every prefix, from empty to two bytes short, is sent twice: as it is and closed with F7.
    // Even the longest closed prefix lacks one byte before its F7.
    for (const Bytes& whole : messages)
        for (size_t length = 0; length + 1 < whole.size(); ++length)
        {
            Bytes cut (whole.begin(), whole.begin() + (std::ptrdiff_t) length);
            send (cut);
            cut.push_back (0xF7);
            send (cut);
            ASSERT_EQ (table(), before) << "length " << length << " of " << whole.size();
            // No dump was sent before, so the name must still be 12-TET.
            ASSERT_STREQ (mts::scaleName (client), "12-TET");
        }
}

// Random damage to valid messages: whatever is accepted, the table keeps
// finite positive frequencies and the name stays a terminated string.
TEST_F (MtsSysex, damagedMessagesLeaveASaneTable)
{
    const Bytes seeds[] = {
        noteChanges ({ { 69, { 45, 0, 0 } }, { 1, { 2, 3, 4 } } }),
        dump (0x01, "Seed", equalTemperedWords()),
        dump (0x04, "Seed", equalTemperedWords()),
        scaleOctave (0x08, oneByteOffsets ({})),
        scaleOctave (0x09, twoByteOffsets ({})),
    };
    // A fixed seed makes every run send the same damage; next is a linear congruential generator
    // with its low eight bits dropped.
    uint32_t state = 12345;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 20000; ++round)
    {
        Bytes m = seeds[next() % 5];
        for (uint32_t hits = 1 + next() % 3; hits > 0; --hits)
            m[next() % m.size()] = (uint8_t) (next() % 3 == 0 ? next() : next() & 0x7F);
        // A quarter of the time the message is also cut or grown to between 0 and size + 7 bytes,
        // with every new byte set to one random value.
        if (next() % 4 == 0)
            m.resize (next() % (m.size() + 8), (uint8_t) next());
        send (m);
    }
    // Only the end state is checked: whatever got through, no frequency may be NaN, infinite, zero
    // or negative.
    for (double f : table())
    {
        ASSERT_TRUE (std::isfinite (f));
        ASSERT_GT (f, 0.0);
    }
    // 16 is the longest name a dump carries.
    EXPECT_LE (std::strlen (mts::scaleName (client)), 16u);
}
