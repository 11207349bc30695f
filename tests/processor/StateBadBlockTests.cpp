#include "StateTestBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class BadStateBlock : public ::testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> p = makeProcessor();
    Bytes valid;

    void SetUp() override
    {
        // A state unlike every reader default, so that any change shows.
        p->uiWidth = 1111;
        p->transmitSysex = 1;
        p->filterType = 0;
        p->vcaClicks = 5;
        p->setParameter (14, 0.25f);
        p->setParameter (48, 4.0f / 6.0f);
        std::strcpy (p->engine->patchName, "Unchanged");
        for (int i = 0; i < 128; ++i)
            p->midiCCMap[i] = p->midiKeyMap[i] = i % 7;
        p->tuningTable[5] = 123.0;

        auto other = makeProcessor();
        other->uiWidth = 777;
        std::strcpy (other->engine->patchName, "Other");
        valid = stateOf (*other);
    }

    // True when restoring the block left the processor as it was.
    bool changesNothing (const void* data, int size)
    {
        const auto before = stateOf (*p);
        const int chordCount = p->engine->chordCount;
        p->setStateInformation (data, size);
        return stateOf (*p) == before && p->engine->chordCount == chordCount;
    }

    bool changesNothing (const Bytes& block) { return changesNothing (block.data(), (int) block.size()); }

    static void setLength (Bytes& block, uint32_t n)
    {
        for (int i = 0; i < 4; ++i)
            block[4 + (size_t) i] = (uint8_t) (n >> (8 * i));
    }
};

// A heap copy of exactly the given bytes, so that reading past them shows
// under AddressSanitizer.
struct ExactCopy
{
    std::unique_ptr<uint8_t[]> bytes;
    int size;

    ExactCopy (const Bytes& b, size_t length)
        : bytes (new uint8_t[length])
        , size ((int) length)
    {
        std::memcpy (bytes.get(), b.data(), length);
    }
};
} // namespace

TEST_F (BadStateBlock, isIgnoredWhenItsHeaderIsWrong)
{
    Bytes otherMagic = valid;
    otherMagic[0] = 0x57;
    Bytes emptyText = valid;
    setLength (emptyText, 0);

    EXPECT_TRUE (changesNothing (otherMagic));
    EXPECT_TRUE (changesNothing (emptyText));
    EXPECT_TRUE (changesNothing (Bytes (valid.begin(), valid.begin() + 8)));
    EXPECT_TRUE (changesNothing (blockOf ("").data(), 9));
    EXPECT_TRUE (changesNothing (valid.data(), 0));
    EXPECT_TRUE (changesNothing (valid.data(), -1));
    EXPECT_TRUE (changesNothing (nullptr, 100));
}

TEST_F (BadStateBlock, isIgnoredWhenItsTextIsNotTheDocument)
{
    const std::string cases[] = {
        "hello",
        "<OTHER uiWidth=\"5\"/>",
        "<MYPLUGINSETTINGS uiWidth=\"5",
        "<MYPLUGINSETTINGS uiWidth=\"5\"",
        "<MYPLUGINSETTINGS uiWidth=\"5\" ",
        "<MYPLUGINSETTINGS uiWidth=\"5\" /",
        "<MYPLUGINSETTINGS uiWidth=",
        "<MYPLUGINSETTINGS uiWidth=\"5\"><Halvorn1x/>",
        "<MYPLUGINSETTINGS uiWidth=\"5\"><Halvorn1x",
        "<?xml version=\"1.0\"",
        "<MYPLUGINSETTINGS uiWidth=\"5\" transmitSysex=\"0\"",
        std::string ("<MYPLUGINSETTINGS uiWidth=\"5\"\0/>", 32),
        "<MYPLUGINSETTINGS uiWidth=\"5\" \xFF\xFE/>",
        "<MYPLUGINSETTINGS uiWidth=\"5\"\xF0",
    };
    for (const auto& text : cases)
        EXPECT_TRUE (changesNothing (blockOf (text))) << text;
}

TEST_F (BadStateBlock, isIgnoredWhenCutShortWhereverTheCutFalls)
{
    // The last byte is the trailing 0: every shorter block loses text. Any
    // block accepted would set the width first.
    const auto before = stateOf (*p);
    for (size_t length = 9; length + 1 < valid.size(); ++length)
    {
        ExactCopy cut (valid, length);
        p->setStateInformation (cut.bytes.get(), cut.size);
        ASSERT_EQ (p->uiWidth, 1111) << length;
    }
    EXPECT_EQ (stateOf (*p), before);

    Bytes huge = valid;
    setLength (huge, 0xFFFFFFFFu);
    ExactCopy cutHuge (huge, valid.size() / 2);
    EXPECT_TRUE (changesNothing (cutHuge.bytes.get(), cutHuge.size));

    Bytes shortLength = valid;
    setLength (shortLength, (uint32_t) (valid.size() / 3));
    EXPECT_TRUE (changesNothing (shortLength));
}

TEST_F (BadStateBlock, aLengthBeyondTheDataReadsTheTextThatIsThere)
{
    Bytes longLength = valid;
    setLength (longLength, (uint32_t) valid.size() + 100);
    ExactCopy exact (longLength, longLength.size());
    p->setStateInformation (exact.bytes.get(), exact.size);
    EXPECT_EQ (p->uiWidth, 777);
    EXPECT_STREQ (p->engine->patchName, "Other");
}

TEST_F (BadStateBlock, isIgnoredWhenNestedDeeperThanTheParserCanGo)
{
    std::string deep = "<MYPLUGINSETTINGS uiWidth=\"5\">";
    std::string closing;
    for (int i = 0; i < 200000; ++i)
    {
        deep += "<a>";
        closing += "</a>";
    }
    EXPECT_TRUE (changesNothing (blockOf (deep + closing + "</MYPLUGINSETTINGS>")));
    EXPECT_TRUE (changesNothing (blockOf (deep)));

    std::string wide = "<MYPLUGINSETTINGS uiWidth=\"5\">";
    for (int i = 0; i < 5000; ++i)
        wide += "<a/>";
    EXPECT_TRUE (changesNothing (blockOf (wide + "</MYPLUGINSETTINGS>")));
}

// Every attribute lookup walks an element's attributes: two million of them
// took seven seconds a read.
TEST_F (BadStateBlock, isIgnoredWithMoreAttributesThanABlockHolds)
{
    std::string many = "<MYPLUGINSETTINGS uiWidth=\"5\" ";
    for (int i = 0; i < 9000; ++i)
        many += "a" + std::to_string (i) + "='1' ";
    EXPECT_TRUE (changesNothing (blockOf (many + "/>")));

    // A block as the writer writes it holds some 560.
    auto p2 = makeProcessor();
    const auto text = textOf (stateOf (*p2));
    EXPECT_LT (std::count (text.begin(), text.end(), '='), 1000);
}

// JUCE's parser reads such a text for ever: it takes the instruction for
// white space, meets text and steps back before the instruction.
TEST_F (BadStateBlock, isIgnoredWhenAnInstructionStandsAfterTheRootStarts)
{
    const std::string cases[] = {
        "<MYPLUGINSETTINGS uiWidth=\"5\"><?pi?>text</MYPLUGINSETTINGS>",
        "<MYPLUGINSETTINGS uiWidth=\"5\"> <?pi?> text</MYPLUGINSETTINGS>",
        // An attribute that breaks off leaves the instruction in the content.
        "<myPluginSettings><HVAO1LXNR Ner\xF3=\"019\" Parameter3=\"nan\" Parameter<?xml version=\"0.0\" "
        "encoding=\"UTF-8\"?>uningTable note69=\"440.0\"/></MYPLUGINSE>TTINGS>",
    };
    for (const auto& text : cases)
        EXPECT_TRUE (changesNothing (blockOf (text))) << text;

    // The declaration ahead of the root is the one instruction a block holds.
    restore (*p, blockOf ("<?xml version=\"1.0\"?> <!-- a --> <MYPLUGINSETTINGS uiWidth=\"5\"/>"));
    EXPECT_EQ (p->uiWidth, 5);
}

// JUCE expands an internal entity by searching the whole declaration at
// every reference: 10,000 references of a 1,000-character entity took 43 s.
// The writer never declares anything, so any declaration is refused.
TEST_F (BadStateBlock, isIgnoredWhenItDeclaresATypeOrEntities)
{
    const std::string entity = "<!ENTITY e \"" + std::string (1000, 'X') + "\">";
    const auto references = juce::String::repeatedString ("&e;", 20).toStdString();
    const std::string cases[] = {
        "<!DOCTYPE MYPLUGINSETTINGS [" + entity + "]><MYPLUGINSETTINGS uiWidth=\"5\" Cutoff=\"" + references + "\"/>",
        "<!doctype MYPLUGINSETTINGS><MYPLUGINSETTINGS uiWidth=\"5\"/>",
        "<MYPLUGINSETTINGS uiWidth=\"5\"><!ENTITY e \"x\"></MYPLUGINSETTINGS>",
        "<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"/dev/zero\"><MYPLUGINSETTINGS uiWidth=\"5\"/>",
    };
    for (const auto& text : cases)
        EXPECT_TRUE (changesNothing (blockOf (text))) << text.substr (0, 60);

    // The writer escapes every '<' of a name: such a name comes back.
    std::strcpy (p->engine->patchName, "<!DOCTYPE x [<!ENTITY e \"y\">]>");
    auto other = makeProcessor();
    restore (*other, stateOf (*p));
    EXPECT_STREQ (other->engine->patchName, p->engine->patchName);
}

// Damaged blocks either restore or change nothing; either way the processor
// afterwards writes a block that a second processor reads and writes back
// unchanged.
TEST_F (BadStateBlock, survivesDamagedBlocks)
{
    std::mt19937 random (20240611);
    for (int round = 0; round < 200; ++round)
    {
        Bytes damaged = valid;
        const int flips = 1 + (int) (random() % 8);
        for (int f = 0; f < flips; ++f)
            damaged[random() % damaged.size()] = (uint8_t) random();
        ExactCopy exact (damaged, random() % 4 == 0 ? random() % damaged.size() : damaged.size());
        p->setStateInformation (exact.bytes.get(), exact.size);

        auto first = makeProcessor();
        restore (*first, stateOf (*p));
        const auto written = stateOf (*first);
        auto second = makeProcessor();
        restore (*second, written);
        ASSERT_EQ (stateOf (*second), written) << round;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
