// Config.ini and the token rules it shares with the other text readers.

#include "PluginProcessor.h"
#include "ScratchDataFolder.h"
#include "state/ConfigIni.h"
#include "state/TokenScanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{
ConfigIniSettings parse (const std::string& text)
{
    ConfigIniSettings settings;
    parseConfigIni ((const uint8_t*) text.data(), text.size(), settings);
    return settings;
}

TokenScanner scannerOf (const std::string& text)
{
    return TokenScanner ((const uint8_t*) text.data(), text.size());
}
} // namespace

TEST (TokenScanner, readsRunsBetweenWhiteSpace)
{
    const std::string text = " \t\r\nabc\v\fd=e \n";
    auto scanner = scannerOf (text);
    // The buffer holds at most seven characters plus the terminating zero, which is enough for
    // every token in this text.
    char token[8];

    EXPECT_TRUE (scanner.readToken (token, sizeof (token)));
    EXPECT_STREQ (token, "abc");
    EXPECT_TRUE (scanner.readToken (token, sizeof (token)));
    EXPECT_STREQ (token, "d=e");
    // Once no token remains, readToken returns false and still leaves an empty string in the
    // buffer.
    EXPECT_FALSE (scanner.readToken (token, sizeof (token)));
    EXPECT_STREQ (token, "");
    EXPECT_TRUE (scanner.atEnd());
}

TEST (TokenScanner, longRunsSplitOrDrop)
{
    const std::string text = "abcdefgh ij";
    // A buffer of four bytes holds three characters and the terminator, so the eight-byte run
    // "abcdefgh" is longer than one token can be.
    char token[4];

    auto split = scannerOf (text);
    std::vector<std::string> splitTokens;
    // In the default mode the long run is cut into pieces of three: "abc", "def" and then the
    // remaining "gh".
    while (split.readToken (token, sizeof (token)))
        splitTokens.push_back (token);
    EXPECT_EQ (splitTokens, (std::vector<std::string> { "abc", "def", "gh", "ij" }));

    auto drop = scannerOf (text);
    std::vector<std::string> dropTokens;
    // In drop mode only the first three bytes of the run are kept and the rest of it, "defgh", is
    // skipped, so the next token read is "ij".
    while (drop.readToken (token, sizeof (token), TokenScanner::Overflow::drop))
        dropTokens.push_back (token);
    EXPECT_EQ (dropTokens, (std::vector<std::string> { "abc", "ij" }));
}

TEST (TokenScanner, matchAndSkip)
{
    const std::string text = "  = x ; rest\nnext";
    auto scanner = scannerOf (text);

    // match passes over the leading blanks before it compares. The second call fails on 'x', and
    // get then still returns 'x', so a failed match does not use up that character.
    EXPECT_TRUE (scanner.match ('='));
    EXPECT_FALSE (scanner.match ('='));
    EXPECT_EQ (scanner.get(), 'x');
    // skipPast consumes everything up to and including the line feed, so the next character seen
    // is the first one of "next".
    scanner.skipPast ('\n');
    EXPECT_EQ (scanner.peek(), 'n');
    // No quote follows, so skipPast runs to the end. After that get and peek both return -1 and
    // match fails.
    scanner.skipPast ('"');
    EXPECT_TRUE (scanner.atEnd());
    EXPECT_EQ (scanner.get(), -1);
    EXPECT_EQ (scanner.peek(), -1);
    EXPECT_FALSE (scanner.match ('='));
}

TEST (ParseInteger, followsStrtolWithAutomaticBase)
{
    // The expected values follow strtol with base 0, clamped to the int32 range. "08" stops before
    // the 8, which is not an octal digit, and gives 0. "0xffffffff" is 4294967295, which is above
    // INT32_MAX and is clamped to it.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        { "0x10", 16 },
        { "0X1f", 31 },
        { "010", 8 },
        { "7abc", 7 },
        { "abc", 0 },
        { "-5", -5 },
        { "+7", 7 },
        { "-0x10", -16 },
        { "0x", 0 },
        { "0xg", 0 },
        { "08", 0 },
        { "", 0 },
        { "-", 0 },
        { "+-5", 0 },
        { "9;comment", 9 },
        { "2147483647", INT32_MAX },
        { "-2147483648", INT32_MIN },
        { "2147483648", INT32_MAX },
        { "-2147483649", INT32_MIN },
        { "0x7fffffff", INT32_MAX },
        { "0xffffffff", INT32_MAX },
        { "99999999999999999999999999", INT32_MAX },
    };
    // The token is streamed into the message so that a failure names the case that failed.
    for (const auto& [token, expected] : cases)
        EXPECT_EQ (parseInteger (token.c_str()), expected) << token;
}

TEST (ConfigIni, items)
{
    struct Case
    {
        const char* what;
        std::string text;
        // These defaults are the values a setting keeps when the text never sets it. The nullptr
        // test below expects the same engine value of 4.
        int32_t lock = 0, engine = 4, mode = 0;
    };
    // A run of 79 bytes fills one token up to its cut. In "key cut after 79 bytes" the default
    // engine is expected, so the bytes glued on after the cut are not taken as a key.
    const std::string cut79 (79, 'q');
    const std::vector<Case> cases = {
        { "empty", "" },
        { "hex", "EmulationEngine = 0x10", 0, 16 },
        { "octal", "EmulationEngine = 010", 0, 8 },
        { "digits then letters", "EmulationEngine = 7abc", 0, 7 },
        { "no digits", "EmulationEngine = abc", 0, 0 },
        { "negative", "EmulationEngine = -5", 0, -5 },
        { "beyond int32", "ProgrammingMode = 4294967296", 0, 4, INT32_MAX },
        { "all three", "LockToPresetLengths = 1\nEmulationEngine = 2\nProgrammingMode = 3\n", 1, 2, 3 },
        { "tabs and CR LF", "\tEmulationEngine\t=\t12\r\n", 0, 12 },
        { "value glued to =", "EmulationEngine =16", 0, 16 },
        { "key glued to =", "EmulationEngine=16", 0, 4 },
        { "glued key takes the next token as its value", "EmulationEngine=16\nProgrammingMode = 3\n", 0, 4, 0 },
        { "comment line", "; EmulationEngine = 9\nProgrammingMode = 2", 0, 4, 2 },
        { "comment after a value", "EmulationEngine = 9 ; ProgrammingMode = 2\nLockToPresetLengths = 1", 1, 9, 0 },
        { "comment at the end without line feed", "EmulationEngine = 9 ; ProgrammingMode = 2", 0, 9, 0 },
        { "semicolon inside a value", "EmulationEngine = 9;ProgrammingMode=2", 0, 9, 0 },
        { "key in other case", "emulationengine = 9\nEMULATIONENGINE = 9", 0, 4 },
        { "later key wins", "EmulationEngine = 5\nEmulationEngine = 6", 0, 6 },
        { "unknown keys", "Volume = 3\nEmulationEngine = 1", 0, 1 },
        { "key without value", "EmulationEngine =", 0, 4 },
        { "lone key", "EmulationEngine", 0, 4 },
        { "empty value takes the next key", "EmulationEngine =\nProgrammingMode = 2", 0, 0, 0 },
        { "token cut after 79 bytes", "EmulationEngine = " + std::string (100, '1'), 0, INT32_MAX },
        { "key cut after 79 bytes", cut79 + "EmulationEngine = 5", 0, 4 },
        { "quoted skin name", "Skin = \"Dark\"\nEmulationEngine = 3", 0, 3 },
        { "skin name with a blank", "Skin = \"Dark Panel\"\nEmulationEngine = 3", 0, 3 },
        { "skin name with blanks and =", "Skin = \"Big EmulationEngine = 9\"\nProgrammingMode = 2", 0, 4, 2 },
        { "unclosed skin name", "Skin = \"Dark Panel\nEmulationEngine = 3", 0, 4 },
        { "plain skin name", "Skin = Dark EmulationEngine = 3", 0, 3 },
        { "quote right after a cut skin token", "Skin = " + cut79 + "\"EmulationEngine = 9\" EmulationEngine = 3", 0,
          3 },
        { "skin key in other case", "skin = \"EmulationEngine = 9\"", 0, 4 },
    };
    for (const auto& c : cases)
    {
        // Each case is parsed into fresh settings, so values from one case never carry over into
        // the next.
        const auto settings = parse (c.text);
        EXPECT_EQ (settings.lockToPresetLengths, c.lock) << c.what;
        EXPECT_EQ (settings.emulationEngine, c.engine) << c.what;
        EXPECT_EQ (settings.programmingMode, c.mode) << c.what;
    }
}

TEST (ConfigIni, survivesArbitraryBytes)
{
    // The fixed seed makes all 5000 rounds repeat the same way on every run. The loop has no
    // expectations: a round passes as long as parsing returns normally.
    std::mt19937 random (99);
    const std::string seed = "Skin = \"a b\"\nEmulationEngine = 0x10 ; c\nProgrammingMode=1\n";
    for (int round = 0; round < 5000; ++round)
    {
        // Each round takes a prefix of the seed text, anywhere from empty to whole, then
        // overwrites up to seven of its bytes with random values.
        std::string text = seed.substr (0, random() % (seed.size() + 1));
        for (int e = (int) (random() % 8); e > 0 && ! text.empty(); --e)
            text[random() % text.size()] = (char) (random() % 256);
        std::vector<uint8_t> bytes (text.begin(), text.end());
        ConfigIniSettings settings;
        parseConfigIni (bytes.data(), bytes.size(), settings);
    }
    ConfigIniSettings settings;
    // A null buffer of length zero has to leave the settings at their defaults.
    parseConfigIni (nullptr, 0, settings);
    EXPECT_EQ (settings.emulationEngine, 4);
}

TEST (ConfigIni, processorReadsItFromTheDataFolder)
{
    {
        ScratchDataFolder data;
        data.write ("Config.ini", "LockToPresetLengths = 1\nEmulationEngine = 0x10\nProgrammingMode = 010\n");
        // The values are checked right after construction, so the processor reads Config.ini from
        // the data folder while it is being constructed.
        PluginProcessor p;
        EXPECT_EQ (p.lockToPresetLengths, 1);
        EXPECT_EQ (p.emulationEngine, 16);
        EXPECT_EQ (p.programmingMode, 8);
    }
    {
        ScratchDataFolder data;
        // With no Config.ini in the folder, all three settings keep the same defaults that parsing
        // empty text gives.
        PluginProcessor p;
        EXPECT_EQ (p.lockToPresetLengths, 0);
        EXPECT_EQ (p.emulationEngine, 4);
        EXPECT_EQ (p.programmingMode, 0);
    }
}
