#include "skin/SkinDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each line the reader hands on, as text.
struct Recorder : SkinDescriptionHandler
{
    void background (const SkinBackgroundLine& l) override
    {
        events.push_back ("BG " + name (l.image) + " " + std::to_string (l.converted) + ":" + std::to_string (l.x) +
                          "," + std::to_string (l.y) + "," + std::to_string (l.width) + "," +
                          std::to_string (l.height) + (l.inRange ? "" : " out"));
    }
    void skinScale (float s) override { events.push_back ("SCALE " + std::to_string (s)); }
    void control (const SkinControlLine& l) override
    {
        events.push_back (l.token + " " + name (l.image) + " " + std::to_string (l.x) + "," + std::to_string (l.y) +
                          "," + std::to_string (l.width) + "," + std::to_string (l.height) + "," +
                          std::to_string (l.type) + " inv" + std::to_string (l.invertedFlag) + " snap" +
                          std::to_string (l.snap) + (l.inRange ? "" : " out"));
    }
    static std::string name (const SkinImageName& n) { return n.tooLong ? "<long>" : "[" + n.text + "]"; }

    std::vector<std::string> events;
};

std::vector<std::string> read (const std::string& text)
{
    Recorder r;
    parseSkinDescription (reinterpret_cast<const uint8_t*> (text.data()), text.size(), r);
    return r.events;
}

using Events = std::vector<std::string>;
} // namespace

TEST (SkinDescriptionReader, ControlLinesAndTheirNumbers)
{
    EXPECT_EQ (read ("kA \"a.png\", 1,2,3,4,0"), Events ({ "kA [a.png] 1,2,3,4,0 inv0 snap0" }));
    // White space before the first comma and before numbers is fine...
    EXPECT_EQ (read ("kA \"a.png\"  ,\n 1, 2,\t3, 4, 0"), Events ({ "kA [a.png] 1,2,3,4,0 inv0 snap0" }));
    // ...never between a number and its comma: the line ends with one number
    // and makes nothing, and its rest is read as tokens, which here takes the
    // next line's first letter as the rest's missing quote.
    EXPECT_EQ (read ("kA \"a.png\", 1 ,2,3,4,0\nkB \"\", 5,6,7,8,1"), Events ({ "B [] 5,6,7,8,1 inv0 snap0" }));
    EXPECT_EQ (read ("kA \"a.png\", -5,+6,7,8,10"), Events ({ "kA [a.png] -5,6,7,8,10 inv0 snap0" }));
    // Numbers beyond an int saturate and mark the line.
    EXPECT_EQ (read ("kA \"\", 99999999999,0,1,1,0"), Events ({ "kA [] 2147483647,0,1,1,0 inv0 snap0 out" }));
}

TEST (SkinDescriptionReader, CommentsSwallowByTheirWords)
{
    // Several words: the comment ends at its own line end.
    EXPECT_EQ (read ("; the dco section\nkA \"\", 1,1,1,1,0"), Events ({ "kA [] 1,1,1,1,0 inv0 snap0" }));
    // One word joined to ";", or ";" alone: the comment starts after the line
    // end and swallows the next line that is not blank.
    EXPECT_EQ (read (";dco\nkA \"\", 1,1,1,1,0\nkB \"\", 2,2,2,2,0"), Events ({ "kB [] 2,2,2,2,0 inv0 snap0" }));
    EXPECT_EQ (read (";\n\nkA \"\", 1,1,1,1,0\nkB \"\", 2,2,2,2,0"), Events ({ "kB [] 2,2,2,2,0 inv0 snap0" }));
    // A carriage return ends a comment too.
    EXPECT_EQ (read ("; two words\rkA \"\", 1,1,1,1,0"), Events ({ "kA [] 1,1,1,1,0 inv0 snap0" }));
}

TEST (SkinDescriptionReader, KeywordsSetWhatFollows)
{
    EXPECT_EQ (read ("OFFSET 10,20\nkA \"\", 5,5,1,1,0\nOFFSET 0,0\nkB \"\", 5,5,1,1,0"),
               Events ({ "kA [] 15,25,1,1,0 inv0 snap0", "kB [] 5,5,1,1,0 inv0 snap0" }));
    EXPECT_EQ (read ("INVERTED 1 SNAP 5 kA \"\", 0,0,1,1,10"), Events ({ "kA [] 0,0,1,1,10 inv1 snap5" }));
    // A number that does not convert leaves its setting as it was.
    EXPECT_EQ (read ("OFFSET 7,7 OFFSET 3\nkA \"\", 0,0,1,1,0"), Events ({ "kA [] 3,7,1,1,0 inv0 snap0" }));
    EXPECT_EQ (read ("RANGE 0.5,1.5 PIXELDENSITY 2 kA \"\", 0,0,1,1,0"), Events ({ "kA [] 0,0,1,1,0 inv0 snap0" }));
    EXPECT_EQ (read ("SKIN_SCALE 1.5 SKIN_SCALE nan SKIN_SCALE 0 SKIN_SCALE 1e40 SKIN_SCALE 1.0"),
               Events ({ "SCALE 1.500000", "SCALE 1.000000" }));
    EXPECT_EQ (read ("BACKGROUND \"bg.png\", 0,0,1501,777"), Events ({ "BG [bg.png] 4:0,0,1501,777" }));
    EXPECT_EQ (read ("BACKGROUND \"bg.png\", 0,0"), Events ({ "BG [bg.png] 2:0,0,0,0" }));
    EXPECT_EQ (read ("BACKGROUND \"bg.png\""), Events ({ "BG [bg.png] 0:0,0,0,0" }));
}

TEST (SkinDescriptionReader, QuotedNames)
{
    // A name may hold blanks; without a quote the last quoted string stands.
    EXPECT_EQ (read ("NAME \"My Skin\" kA x, 1,1,1,1,0"), Events ({ "kA [My Skin] 1,1,1,1,0 inv0 snap0" }));
    EXPECT_EQ (read ("kA \"a.png\", 1,1,1,1,0 kB x, 2,2,2,2,0"),
               Events ({ "kA [a.png] 1,1,1,1,0 inv0 snap0", "kB [a.png] 2,2,2,2,0 inv0 snap0" }));
    EXPECT_EQ (read ("kA \"Skin\\knob.png\", 1,1,1,1,0"), Events ({ "kA [Skin\\knob.png] 1,1,1,1,0 inv0 snap0" }));
    // Over-long names name no image; the line still counts.
    EXPECT_EQ (read ("kA \"" + std::string (256, 'n') + "\", 1,1,1,1,0"),
               Events ({ "kA <long> 1,1,1,1,0 inv0 snap0" }));
    EXPECT_EQ (read ("kA \"" + std::string (255, 'n') + "\", 1,1,1,1,0").front().size(),
               std::string ("kA [] 1,1,1,1,0 inv0 snap0").size() + 255);
}

TEST (SkinDescriptionReader, OverLongTokensArePassedOverWhole)
{
    // The line of a token over 255 bytes makes nothing, and its tail is not
    // read as a token of its own.
    const std::string longToken = std::string (255, 'k') + "NAME";
    EXPECT_EQ (read (longToken + " \"a.png\", 1,1,1,1,0\nkB x, 2,2,2,2,0"),
               Events ({ "kB [a.png] 2,2,2,2,0 inv0 snap0" }));
    // Truncated input ends quietly.
    EXPECT_EQ (read ("kA \"a.png"), Events());
    EXPECT_EQ (read ("OFFSET"), Events());
    EXPECT_EQ (read ("kA"), Events());
}
