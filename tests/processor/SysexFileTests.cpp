/*
 * Checks that ExportSysex writes the tone as a 44-byte all-parameters file, taken either from the
 * current parameters or from the last tone transmitted. It also checks that ImportSysex sets the
 * mapped parameters from such a file and leaves everything unchanged for anything else. The
 * SysexFiles fixture pairs a fresh processor with a temporary .syx file; write and read move raw
 * bytes through that file, and import hands the file's path to ImportSysex.
 */
#include "SysexTestHost.h"

#include "state/AlphaJunoSysex.h"
#include "tables/SysexMap.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class SysexFiles : public ::testing::Test
{
protected:
    // Declared before file, which is initialised from it; the temporary file is removed when the
    // fixture ends.
    juce::TemporaryFile scratch { ".syx" };
    juce::File file = scratch.getFile();
    std::unique_ptr<PluginProcessor> p = makeProcessor();

    void write (const Bytes& bytes) { file.replaceWithData (bytes.data(), bytes.size()); }

    Bytes read() const
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* b = static_cast<const uint8_t*> (block.getData());
        return Bytes (b, b + block.getSize());
    }

    // ImportSysex takes a non-const char pointer, hence the cast of the path text.
    bool import() { return p->ImportSysex (const_cast<char*> (file.getFullPathName().toRawUTF8())); }

    // Copies the first 128 engine parameters so that whole before-and-after states can be
    // compared.
    std::vector<float> params() const { return std::vector<float> (p->engine->params, p->engine->params + 128); }
};

// A tone with every row at a different step of its range.
Bytes steppedTone()
{
    Bytes tone;
    // Row 0 (divisor 3) gets 1 % 4 = 1 and row 11 (divisor 127) gets 56, so each byte stays within
    // 0..divisor.
    for (int row = 0; row < numToneBytes; ++row)
        tone.push_back ((uint8_t) ((row * 5 + 1) % (sysex_map[row].divisor + 1)));
    return tone;
}
} // namespace

TEST_F (SysexFiles, exportWritesTheSoundAsItStandsWithTransmitOff)
{
    // No block has run and nothing was transmitted: the file still holds the
    // sound the player hears, not the transmitter's last bytes.
    p->transmitSysex = 0;
    // Parameter 15 is row 17: 0.5 x 127 = 63.5 truncates to 63, read at offset 7 + 17 after the
    // 7-byte header.
    p->setParameter (15, 0.5f);
    ASSERT_TRUE (p->ExportSysex (file.getFullPathName().toRawUTF8()));
    const auto written = read();
    // 7 header bytes, 36 tone bytes and F7; no name is written.
    ASSERT_EQ (written.size(), 44u);
    EXPECT_EQ (written[7 + 17], 63);
    for (int row = 0; row < numToneBytes; ++row)
        EXPECT_EQ (written[7 + (size_t) row],
                   alphajuno::toneByte (sysex_map[row], p->engine->params[sysex_map[row].paramIndex]))
            << row;
    for (const auto b : p->toneBytes)
        EXPECT_EQ (b, 0); // the transmitter's bytes are left alone
}

TEST_F (SysexFiles, exportWritesTheLastTransmittedTone)
{
    MidiHost host;
    host.processor->setParameter (15, 0.5f);
    // The first block sends the whole tone in one message, and the export must equal it byte for
    // byte.
    const auto sent = host.block();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_TRUE (host.processor->ExportSysex (file.getFullPathName().toRawUTF8()));
    EXPECT_EQ (read(), sent[0]);
    EXPECT_EQ (read()[7 + 17], 63);
}

TEST_F (SysexFiles, exportToAPathThatCannotBeWrittenFails)
{
    const auto missingFolder = file.getSiblingFile ("no-such-folder").getChildFile ("tone.syx");
    EXPECT_FALSE (p->ExportSysex (missingFolder.getFullPathName().toRawUTF8()));
    EXPECT_FALSE (p->ExportSysex (nullptr));
}

TEST_F (SysexFiles, importSetsTheMappedParameters)
{
    const Bytes tone = steppedTone();
    // The same tone with ten name bytes, without its closing F7, and with 20 bytes after it must
    // all import alike.
    Bytes named = allParameters (tone, { 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 });
    Bytes withoutEnd = allParameters (tone);
    withoutEnd.pop_back();
    Bytes trailing = named;
    trailing.resize (trailing.size() + 20, 0x55);

    for (const auto& bytes : { allParameters (tone), named, withoutEnd, trailing })
    {
        p = makeProcessor();
        auto expected = params();
        for (int row = 0; row < numToneBytes; ++row)
            expected[sysex_map[row].paramIndex] = (float) tone[row] / (float) sysex_map[row].divisor;

        write (bytes);
        ASSERT_TRUE (import()) << bytes.size();
        EXPECT_EQ (params(), expected) << bytes.size();
        // Voice 15 must get the value too, not only the engine's parameters.
        EXPECT_EQ (p->engine->voices[15]->params[14], expected[14]);
        EXPECT_STREQ (p->engine->patchName, "Init Patch"); // the name is not read
        // Parameter 5 belongs to row 35, the last row set.
        EXPECT_EQ (p->touchedParameter, 5);
    }
}

TEST_F (SysexFiles, exportedToneImportsIntoAnotherProcessor)
{
    MidiHost source;
    source.processor->setParameter (14, 0.3f);
    source.processor->setParameter (3, 2.0f / 3.0f);
    source.block();
    ASSERT_TRUE (source.processor->ExportSysex (file.getFullPathName().toRawUTF8()));

    MidiHost target;
    ASSERT_TRUE (target.processor->ImportSysex (const_cast<char*> (file.getFullPathName().toRawUTF8())));
    target.block();
    EXPECT_EQ (Bytes (target.processor->toneBytes, target.processor->toneBytes + 36),
               Bytes (source.processor->toneBytes, source.processor->toneBytes + 36));
}

TEST_F (SysexFiles, importRejectsWhatIsNotAToneFile)
{
    Bytes individual = allParameters (steppedTone());
    // Uses the operation byte of the individual-parameter form instead of the all-parameters one.
    individual[2] = 0x36;
    Bytes otherMaker = allParameters (steppedTone());
    otherMaker[1] = 0x43;
    Bytes shortOfOneByte = allParameters (steppedTone());
    // One byte short of the 43 that a header and 36 tone bytes need.
    shortOfOneByte.resize (42);

    for (const auto& bytes : { individual, otherMaker, shortOfOneByte, Bytes { 0xF0, 0x41, 0x35 }, Bytes {} })
    {
        const auto before = params();
        const int touched = p->touchedParameter;
        write (bytes);
        EXPECT_FALSE (import()) << bytes.size();
        // A rejected file must change neither the parameters nor the touched parameter.
        EXPECT_EQ (params(), before);
        EXPECT_EQ (p->touchedParameter, touched);
    }

    // A missing file and a null path both fail.
    EXPECT_FALSE (
        p->ImportSysex (const_cast<char*> (file.getSiblingFile ("missing.syx").getFullPathName().toRawUTF8())));
    EXPECT_FALSE (p->ImportSysex (nullptr));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
