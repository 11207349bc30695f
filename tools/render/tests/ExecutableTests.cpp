#include "RenderTestSupport.h"

namespace render
{
namespace
{
struct Run
{
    int exitCode = -1;
    juce::String standardOutput;
};

// Runs halvorn-render and captures its standard output alone; its standard
// error goes to the test's log.
Run runTool (const juce::StringArray& arguments)
{
    juce::StringArray command { HALVORN_RENDER_EXECUTABLE };
    command.addArray (arguments);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return run;
    run.standardOutput = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

class Executable : public test::ScratchFolder
{
public:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        midi = file ("song.mid");
        test::writeMidiFile (midi, { test::oneNote() });
    }

    juce::StringArray withDataDir (juce::StringArray arguments) const
    {
        arguments.insert (0, "--data-dir=" + file ("data").getFullPathName());
        return arguments;
    }

    juce::File midi;
};

TEST_F (Executable, helpGoesToStandardOutput)
{
    const auto run = runTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.standardOutput.startsWith ("Usage: halvorn-render"));
}

TEST_F (Executable, aCommandLineItDoesNotUnderstandExitsWithTwo)
{
    const auto run = runTool ({ "--bits", "16", midi.getFullPathName(), file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.standardOutput.isEmpty());
    EXPECT_FALSE (file ("out.wav").exists());
}

TEST_F (Executable, anUnusableInputExitsWithOneAndWritesNothing)
{
    test::writeBytes (file ("bad.mid"), { 'n', 'o' });
    for (const auto& input : { file ("missing.mid"), file ("bad.mid") })
    {
        SCOPED_TRACE (input.getFileName());
        const auto run = runTool (withDataDir ({ input.getFullPathName(), file ("out.wav").getFullPathName() }));
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.standardOutput.isEmpty()) << run.standardOutput;
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

// A state block the processor's reader refuses (here one that made JUCE's
// parser loop for ever) is an error, not a render of the default sound.
TEST_F (Executable, aStateBlockTheReaderRefusesExitsWithOne)
{
    test::writeBytes (file ("loop.state"), test::stateBlockOfText ("<MYPLUGINSETTINGS><?p?>t</MYPLUGINSETTINGS>"));
    const auto run = runTool (withDataDir ({ "--state", file ("loop.state").getFullPathName(), midi.getFullPathName(),
                                             file ("out.wav").getFullPathName() }));
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_FALSE (file ("out.wav").exists());
}

// The processor's diagnostic lines must not mix with the dump.
TEST_F (Executable, standardOutputCarriesOnlyTheDump)
{
    for (const bool quiet : { false, true })
    {
        SCOPED_TRACE (quiet ? "quiet" : "chatty");
        juce::StringArray arguments { "--dump-midi", "--tail", "0.1", midi.getFullPathName(),
                                      file ("out.wav").getFullPathName() };
        if (quiet)
            arguments.insert (0, "-q");
        const auto run = runTool (withDataDir (arguments));
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_TRUE (file ("out.wav").existsAsFile());
        EXPECT_FALSE (run.standardOutput.contains ("JUNOVCF"));
        EXPECT_FALSE (run.standardOutput.contains ("Version"));

        juce::StringArray lines;
        lines.addLines (run.standardOutput.trimEnd());
        lines.removeEmptyStrings();
        for (const auto& line : lines)
        {
            SCOPED_TRACE (line);
            const auto words = juce::StringArray::fromTokens (line, " ", "");
            ASSERT_GE (words.size(), 3);
            EXPECT_TRUE (words[0].containsOnly ("0123456789"));
            EXPECT_TRUE (words[1].containsOnly ("0123456789."));
            for (int i = 2; i < words.size(); ++i)
                EXPECT_TRUE (words[i].length() == 2 && words[i].containsOnly ("0123456789ABCDEF"));
        }
    }
}
} // namespace
} // namespace render
