/*
 * Tests parseCommandLine on whole argument lines. The cases cover the MIDI and WAV names resolved
 * against the current folder, the defaults, each option in both its spaced and its '=' spelling,
 * and filter names against numbers. They also cover --help, refusals of malformed values, empty
 * names, and '--' ending the options. The exact message is compared only where the test spells it
 * out.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace render
{
namespace
{
CommandLine parse (const juce::String& line)
{
    // Splits on spaces with no quote characters, so names written this way cannot contain a space;
    // tests that need an empty argument build the array by hand.
    return parseCommandLine (juce::StringArray::fromTokens (line, " ", ""));
}

TEST (CommandLine, takesInputAndOutputAgainstTheCurrentFolder)
{
    const auto c = parse ("song.mid out.wav");
    ASSERT_TRUE (c.error.isEmpty()) << c.error;
    // Relative names resolve against the working directory at parse time, so the expected files
    // are built from that same folder.
    const auto here = juce::File::getCurrentWorkingDirectory();
    EXPECT_EQ (c.options.midiInput, here.getChildFile ("song.mid"));
    EXPECT_EQ (c.options.wavOutput, here.getChildFile ("out.wav"));
}

TEST (CommandLine, defaultsLeaveTheProcessorsSettingsAlone)
{
    const auto c = parse ("a.mid b.wav");
    ASSERT_TRUE (c.error.isEmpty());
    // These equal the RenderOptions initialisers, and the three optionals stay unset so the
    // processor's own settings are not overridden.
    EXPECT_EQ (c.options.sampleRate, 44100.0);
    EXPECT_EQ (c.options.blockSize, 512);
    EXPECT_EQ (c.options.tailSeconds, 2.0);
    EXPECT_EQ (c.options.format, SampleFormat::float32);
    EXPECT_FALSE (c.options.transmitSysex.has_value());
    EXPECT_FALSE (c.options.receiveSysex.has_value());
    EXPECT_FALSE (c.options.filterType.has_value());
    EXPECT_FALSE (c.dumpMidi);
    EXPECT_FALSE (c.quiet);
}

TEST (CommandLine, readsEveryOptionInBothSpellings)
{
    // Both lines must give identical options: off and 0, on and 1, halvorn and 0, and -q and
    // --quiet are each two spellings of one value.
    for (const char* line : { "--rate 48000 --block 64 --tail 0.25 --bits 24 --transmit-sysex off --receive-sysex on "
                              "--filter halvorn --patch p.repatch --sysex t.syx --state s.bin --midi-out o.mid "
                              "--data-dir .. --dump-midi -q a.mid b.wav",
                              "--rate=48000 --block=64 --tail=0.25 --bits=24 --transmit-sysex=0 --receive-sysex=1 "
                              "--filter=0 --patch=p.repatch --sysex=t.syx --state=s.bin --midi-out=o.mid "
                              "--data-dir=.. --dump-midi --quiet a.mid b.wav" })
    {
        SCOPED_TRACE (line);
        const auto c = parse (line);
        ASSERT_TRUE (c.error.isEmpty()) << c.error;
        const auto here = juce::File::getCurrentWorkingDirectory();
        EXPECT_EQ (c.options.sampleRate, 48000.0);
        EXPECT_EQ (c.options.blockSize, 64);
        EXPECT_EQ (c.options.tailSeconds, 0.25);
        EXPECT_EQ (c.options.format, SampleFormat::int24);
        EXPECT_EQ (c.options.transmitSysex, std::optional<bool> (false));
        EXPECT_EQ (c.options.receiveSysex, std::optional<bool> (true));
        EXPECT_EQ (c.options.filterType, std::optional<int> (0));
        EXPECT_EQ (c.options.patchFile, here.getChildFile ("p.repatch"));
        EXPECT_EQ (c.options.sysexFile, here.getChildFile ("t.syx"));
        EXPECT_EQ (c.options.stateFile, here.getChildFile ("s.bin"));
        EXPECT_EQ (c.options.midiOutput, here.getChildFile ("o.mid"));
        // '..' is resolved to the current folder's parent and kept as a full path string rather
        // than as a juce::File.
        EXPECT_EQ (c.options.dataDir, here.getParentDirectory().getFullPathName());
        EXPECT_TRUE (c.dumpMidi);
        EXPECT_TRUE (c.quiet);
    }
}

TEST (CommandLine, filterNamesAndNumbersAgree)
{
    // alphajuno and 1 both select filter 1, and halvorn selects 0, matching the numbering
    // RenderOptions gives filterType.
    EXPECT_EQ (parse ("--filter alphajuno a.mid b.wav").options.filterType, std::optional<int> (1));
    EXPECT_EQ (parse ("--filter 1 a.mid b.wav").options.filterType, std::optional<int> (1));
    EXPECT_EQ (parse ("--filter halvorn a.mid b.wav").options.filterType, std::optional<int> (0));
}

TEST (CommandLine, helpNeedsNoFiles)
{
    // --help alone parses without error, even though the two file names are otherwise required.
    const auto c = parse ("--help");
    EXPECT_TRUE (c.showHelp);
    EXPECT_TRUE (c.error.isEmpty());
    EXPECT_TRUE (helpText().contains ("HALVORN1X_DATA_DIR"));
}

TEST (CommandLine, rejectsWhatItDoesNotUnderstand)
{
    // Each line only has to yield some error text; which check trips it is not pinned down here.
    const char* lines[] = {
        "a.mid",                           // no output
        "a.mid b.wav c.wav",               // one file too many
        "--rate a.mid b.wav",              // value is not a number
        "--rate 44k a.mid b.wav",          //
        "--rate nan a.mid b.wav",          //
        "--block 12.5 a.mid b.wav",        // not whole
        "--block -4 a.mid b.wav",          //
        "--block 99999999999 a.mid b.wav", // overflows
        "--tail inf a.mid b.wav",          //
        "--bits 16 a.mid b.wav",           // WAV as float or 24-bit only
        "--transmit-sysex yes a.mid b.wav",
        "--filter moog a.mid b.wav",
        "--colour red a.mid b.wav", // unknown option
        "a.mid b.wav --patch",      // option without its value
    };
    for (const char* line : lines)
    {
        SCOPED_TRACE (line);
        EXPECT_TRUE (parse (line).error.isNotEmpty());
    }
}

// An empty value (a script's unset variable) names no file: it is an error,
// not "not given", which would render without what the line asked for.
TEST (CommandLine, anEmptyFileOrFolderNameIsAnError)
{
    // The arguments are given as lists so that an empty string stands as its own argument.
    // '--patch=' shows that an empty value after '=' counts the same as an empty separate word.
    const struct
    {
        juce::StringArray arguments;
        const char* error;
    } cases[] = {
        { { "--state", "", "a.mid", "b.wav" }, "--state needs a file name" },
        { { "--patch", "", "a.mid", "b.wav" }, "--patch needs a file name" },
        { { "--patch=", "a.mid", "b.wav" }, "--patch needs a file name" },
        { { "--sysex", "", "a.mid", "b.wav" }, "--sysex needs a file name" },
        { { "--midi-out", "", "a.mid", "b.wav" }, "--midi-out needs a file name" },
        { { "--data-dir", "", "a.mid", "b.wav" }, "--data-dir needs a folder name" },
        { { "--data-dir=", "a.mid", "b.wav" }, "--data-dir needs a folder name" },
        { { "", "b.wav" }, "no MIDI file to render" },
        { { "a.mid", "" }, "no WAV file to write" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString ("|"));
        EXPECT_EQ (parseCommandLine (c.arguments).error, c.error);
    }
}

TEST (CommandLine, doubleDashEndsTheOptions)
{
    // After '--', a word starting with '-' is taken as a file name, so '-odd.mid' becomes the MIDI
    // input and b.wav the output.
    const auto c = parse ("-- -odd.mid b.wav");
    ASSERT_TRUE (c.error.isEmpty()) << c.error;
    EXPECT_EQ (c.options.midiInput.getFileName(), "-odd.mid");
}
} // namespace
} // namespace render
