#include "StateTestBlocks.h"

#include "state/WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (WellFormedUtf8, keepsWellFormedTextAndMarksEveryOtherByte)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Init Patch", "Init Patch" },
        { "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9\xF4\x8F\xBF\xBF",
          "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9\xF4\x8F\xBF\xBF" },
        { "a\x80z", "a?z" },            // stray continuation byte
        { "\xC0\x80", "??" },           // overlong NUL
        { "\xC1\xBF", "??" },           // overlong '\x7F'
        { "\xE0\x9F\xBF", "???" },      // overlong three-byte form
        { "\xED\xA0\x80", "???" },      // surrogate
        { "\xF4\x90\x80\x80", "????" }, // above U+10FFFF
        { "\xF5\x80\x80\x80", "????" }, // no such lead byte
        { "\xE2\x82", "??" },           // cut short
        { "\xC3", "?" },                // cut short at the end
        { "\xE2\x82"
          "a",
          "??a" }, // cut short before a character
        { "\xFF\xFE", "??" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wellFormedUtf8 (c.first.data(), c.first.size()), c.second) << c.first;

    // The text ends at its first 0 or at the length given, whichever is first.
    EXPECT_EQ (wellFormedUtf8 ("ab\0cd", 5), "ab");
    EXPECT_EQ (wellFormedUtf8 ("abcd", 2), "ab");
    EXPECT_EQ (wellFormedUtf8 (nullptr, 4), "");
}

// A patch name may hold any bytes: a received tone name keeps codes from 64
// up, a file name may be in another encoding. The block must still be written
// and read safely.
TEST (StateText, writesAPatchNameThatIsNotWellFormedSafely)
{
    auto p = makeProcessor();
    std::memset (p->engine->patchName, 0xC1, sizeof (p->engine->patchName)); // no terminating 0
    auto q = makeProcessor();
    restore (*q, stateOf (*p));
    EXPECT_EQ (std::string (q->engine->patchName), std::string (255, '?'));

    std::strcpy (p->engine->patchName, "\xC1\xBF tone \xE2\x82");
    restore (*q, stateOf (*p));
    EXPECT_STREQ (q->engine->patchName, "?? tone ??");
}

TEST (StateText, readsEscapesThatAreNotWellFormedAsMarks)
{
    auto p = makeProcessor();
    restore (*p, blockOf ("<MYPLUGINSETTINGS><Halvorn1x PatchName=\"a&#xD800;b&#x110000;c&#233;&#x7FFFFFFF;&#0;d\"/>"
                          "</MYPLUGINSETTINGS>"));
    const std::string name = p->engine->patchName;
    EXPECT_EQ (name.substr (0, 1), "a");
    EXPECT_EQ (wellFormedUtf8 (name.data(), name.size()), name);
    EXPECT_NE (name.find ("\xC3\xA9"), std::string::npos);

    // Text outside any attribute, and bytes that are not UTF-8, between tags.
    restore (
        *p, blockOf ("<MYPLUGINSETTINGS uiWidth=\"640\">\xC1\xBF text &#x &amp; \xF0<Halvorn1x PatchName=\"\xC3\xA9\xC1"
                     "\"/>\x80</MYPLUGINSETTINGS>"));
    EXPECT_EQ (p->uiWidth, 640);
    EXPECT_STREQ (p->engine->patchName, "\xC3\xA9?");
}
