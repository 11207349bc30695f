#include "OutputFiles.h"
#include "RenderTestSupport.h"
#include "SpecialFiles.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace render
{
namespace
{
struct Run
{
    int exitCode = -1;
    juce::String standardOutput;
};

// Runs halvorn-render and captures its standard output (and its standard
// error with wantStdErr; else that goes to the test's log).
Run runTool (const juce::StringArray& arguments, int streams = juce::ChildProcess::wantStdOut)
{
    juce::StringArray command { HALVORN_RENDER_EXECUTABLE };
    command.addArray (arguments);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, streams))
        return run;
    run.standardOutput = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

struct LimitedRun
{
    int exitCode = -1; // -1 when it did not exit
    int signal = 0;    // the signal that ended it, 0 when none
    bool killedAtDeadline = false;
    juce::String standardError;
};

// Starts halvorn-render in a child process limited to addressSpace bytes of
// address space, and to files of fileSize bytes, past which a write fails
// as on a full disk; its standard output goes to the descriptor output
// (nowhere when -1), its standard error to errors, and the descriptors in
// closed (0, 1 or 2) are closed, as a shell's `>&-` closes them. The child's
// id, -1 when none could be made.
pid_t startToolWithin (size_t addressSpace, const juce::StringArray& arguments, const juce::File& errors,
                       int output = -1, rlim_t fileSize = RLIM_INFINITY, const std::vector<int>& closed = {})
{
    std::vector<std::string> strings { HALVORN_RENDER_EXECUTABLE };
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    const std::string errorPath = errors.getFullPathName().toStdString();

    const pid_t child = fork();
    if (child == 0)
    {
        const int errorFile = open (errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int outputFile = output >= 0 ? output : open ("/dev/null", O_WRONLY);
        const rlimit limit { addressSpace, addressSpace };
        const rlimit fileLimit { fileSize, fileSize };
        std::signal (SIGXFSZ, SIG_IGN);
        if (errorFile >= 0 && outputFile >= 0 && dup2 (errorFile, 2) >= 0 && dup2 (outputFile, 1) >= 0 &&
            setrlimit (RLIMIT_AS, &limit) == 0 && setrlimit (RLIMIT_FSIZE, &fileLimit) == 0)
        {
            for (const int descriptor : closed)
                close (descriptor);
            execv (argv[0], argv.data());
        }
        _exit (127);
    }
    return child;
}

// Waits for a child that startToolWithin started; one still running after
// deadlineSeconds (when given) is killed.
LimitedRun finishedRun (pid_t child, const juce::File& errors, int deadlineSeconds = 0)
{
    LimitedRun run;
    int status = 0;
    if (child < 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (deadlineSeconds);
    pid_t waited;
    while ((waited = waitpid (child, &status, deadlineSeconds > 0 ? WNOHANG : 0)) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (child, SIGKILL);
            run.killedAtDeadline = true;
            waited = waitpid (child, &status, 0);
            break;
        }
        usleep (20000);
    }
    if (waited != child)
        return run;
    if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);
    run.standardError = errors.loadFileAsString();
    return run;
}

LimitedRun runToolWithin (size_t addressSpace, const juce::StringArray& arguments, const juce::File& errors)
{
    return finishedRun (startToolWithin (addressSpace, arguments, errors), errors);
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

    // A run with the scratch data folder whose standard output holds its
    // messages too.
    render::Run runWithMessages (const juce::StringArray& arguments) const
    {
        return runTool (withDataDir (arguments), juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    juce::File midi;
};

TEST_F (Executable, helpGoesToStandardOutput)
{
    const auto run = runTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.standardOutput.startsWith ("Usage: halvorn-render"));
}

// Every value the renderer refuses is the command line's error, as the
// help says of exit status 2, whether it could not be read or is out of
// range; nothing is written.
TEST_F (Executable, aRefusedValueOrOutputNameExitsWithTwo)
{
    const auto song = midi.getFullPathName();
    const auto wav = file ("out.wav").getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        juce::String error;
    } cases[] = {
        { { "--bits", "16", song, wav }, "--bits takes 24 or 32, not '16'" },
        { { "--rate", "1000", song, wav }, "the sample rate must lie between 8000 and 384000 Hz" },
        { { "--tail", "-1", song, wav }, "the tail must lie between 0 and 3600 seconds" },
        { { "--block", "0", song, wav }, "the block size must lie between 1 and 65536 samples" },
        { { song, file ("out.flac").getFullPathName() },
          "the WAV output '" + file ("out.flac").getFullPathName() + "' must end in .wav" },
        { { "--midi-out", file ("sent.txt").getFullPathName(), song, wav },
          "the MIDI output '" + file ("sent.txt").getFullPathName() + "' must end in .mid, .midi or .syx" },
        // JUCE's child process drops an empty argument: "--patch ''" is
        // among the command line's own cases.
        { { "--patch=", song, wav }, "--patch needs a file name" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runWithMessages (c.arguments);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.standardOutput.contains ("halvorn-render: " + c.error)) << run.standardOutput;
        EXPECT_FALSE (file ("out.wav").exists());
        EXPECT_FALSE (file ("out.flac").exists());
        EXPECT_FALSE (file ("sent.txt").exists());
    }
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

// An output that is an input under another name, or a data folder that is
// none, is an error of the command line: every input is kept, nothing is
// written.
TEST_F (Executable, anOutputThatIsAnInputOrADataFolderThatIsNoneExitsWithTwo)
{
    const test::CurrentFolder here (folder);
    ASSERT_TRUE (makeLink (".", file ("alias").getFullPathName().toStdString()));
    test::writeBytes (file ("p.wav"), { '<', 'V', 'a', 'l', 'u', 'e', ' ', '/', '>' });
    const auto song = test::bytesOf (midi);
    const auto patch = test::bytesOf (file ("p.wav"));

    const auto path = folder.getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        juce::String error;
    } cases[] = {
        { { "--midi-out", "alias/song.mid", "song.mid", "out.wav" },
          "the MIDI output '" + path + "/song.mid' is the MIDI file '" + path + "/song.mid'" },
        { { "--patch", "/proc/self/cwd/p.wav", "song.mid", "p.wav" },
          "the WAV output '" + path + "/p.wav' is the patch file '" + path + "/p.wav'" },
        { { "--data-dir", "missing", "song.mid", "out.wav" }, "the data folder '" + path + "/missing' does not exist" },
        { { "--data-dir", "song.mid", "song.mid", "out.wav" },
          "the data folder '" + path + "/song.mid' is not a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runWithMessages (c.arguments);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.standardOutput.contains (c.error)) << run.standardOutput;
        EXPECT_EQ (test::bytesOf (midi), song);
        EXPECT_EQ (test::bytesOf (file ("p.wav")), patch);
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

// Paths are taken as a shell takes them: lnk/../x is beside lnk's target,
// for the outputs and the inputs alike.
TEST_F (Executable, aPathThroughALinkAndDotDotMeansWhatTheSystemFindsThere)
{
    const test::CurrentFolder here (folder);
    ASSERT_TRUE (file ("sub/deep").createDirectory().wasOk());
    ASSERT_TRUE (makeLink ("sub/deep", file ("lnk").getFullPathName().toStdString()));

    auto run = runTool (withDataDir ({ "song.mid", "lnk/../x.wav" }));
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (file ("sub/x.wav").existsAsFile());
    EXPECT_FALSE (file ("x.wav").exists());

    // sub/song.mid is not there, whatever is here.
    run = runTool (withDataDir ({ "lnk/../song.mid", "y.wav" }));
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_FALSE (file ("y.wav").exists());

    // A new file in sub, not this song.
    run = runTool (withDataDir ({ "--midi-out", "lnk/../song.mid", "song.mid", "z.wav" }));
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (file ("sub/song.mid").existsAsFile());
}

// With the current folder removed, a relative path leads nowhere: it is
// refused, not taken against "/" or any other folder.
TEST_F (Executable, aRelativePathWithoutACurrentFolderExitsWithTwo)
{
    const auto wavName = "halvorn-render-without-a-current-folder.wav";
    const auto song = midi.getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        const char* dataDirEnvironment; // null leaves it unset
        juce::String relative;          // the path the message names
    } cases[] = {
        { withDataDir ({ song, wavName }), nullptr, wavName },
        { withDataDir ({ "--state", "s.state", song, file ("out.wav").getFullPathName() }), nullptr, "s.state" },
        { { song, file ("out.wav").getFullPathName() }, "data", "data" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto gone = file ("gone");
        ASSERT_TRUE (gone.createDirectory().wasOk());
        render::Run run;
        {
            const test::CurrentFolder inside (gone);
            ASSERT_EQ (rmdir (gone.getFullPathName().toRawUTF8()), 0);
            const test::DataDirEnvironment named (c.dataDirEnvironment);
            run = runTool (c.arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        }
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.standardOutput.contains ("the current folder no longer exists, so the relative path '" +
                                                  c.relative + "' cannot be followed"))
            << run.standardOutput;
        EXPECT_FALSE (file ("out.wav").exists());
        const juce::File written ("/" + juce::String (wavName));
        EXPECT_FALSE (written.exists());
        written.deleteFile();
    }
}

// A name that ends in '/' names a folder, for the renderer as for the
// system: song.mid/ is not song.mid, and out.wav/ is not written as out.wav.
TEST_F (Executable, aNameThatEndsInASlashIsAFolder)
{
    test::writeBytes (file ("old.wav"), { 'o', 'l', 'd' });
    const auto path = folder.getFullPathName();
    const auto song = midi.getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        juce::String error;
    } cases[] = {
        { { song + "/", path + "/out.wav" }, "cannot read MIDI file '" + song + "/': Not a directory" },
        { { song + "/.", path + "/out.wav" }, "cannot read MIDI file '" + song + "/': Not a directory" },
        { { "--patch", path + "/none.repatch/", song, path + "/out.wav" },
          "cannot read patch file '" + path + "/none.repatch/': no such file" },
        { { song, path + "/out.wav/" },
          "cannot write the WAV output '" + path + "/out.wav/': a name that ends in '/' names a folder" },
        { { song, path + "/old.wav/" },
          "cannot write the WAV output '" + path + "/old.wav/': a name that ends in '/' names a folder" },
        { { "--midi-out", path + "/sent.mid/", song, path + "/out.wav" },
          "cannot write the MIDI output '" + path + "/sent.mid/': a name that ends in '/' names a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runWithMessages (c.arguments);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.standardOutput.contains ("halvorn-render: " + c.error)) << run.standardOutput;
        EXPECT_FALSE (file ("out.wav").exists());
        EXPECT_FALSE (file ("sent.mid").exists());
        EXPECT_EQ (file ("old.wav").loadFileAsString(), "old");
    }
}

// A data folder named in the environment that is not there is refused as
// one named by --data-dir is, rather than rendered with the start values.
TEST_F (Executable, aDataFolderFromTheEnvironmentThatIsNotThereExitsWithTwo)
{
    const auto missing = file ("missing").getFullPathName();
    render::Run run;
    {
        const test::DataDirEnvironment named (missing.toRawUTF8());
        run = runTool ({ midi.getFullPathName(), file ("out.wav").getFullPathName() },
                       juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.standardOutput.contains ("HALVORN1X_DATA_DIR: the data folder '" + missing + "' does not exist"))
        << run.standardOutput;
    EXPECT_FALSE (file ("out.wav").exists());
}

// A large file renders within about 8 bytes of memory per byte of file (JUCE
// took 50, and with too little memory died of a signal); a file past the
// render limit is refused before its events are held, and one that does not
// fit is refused with a message. AddressSanitizer reserves far more address
// space than these limits, so its builds skip this test.
TEST_F (Executable, aLargeFileRendersInEightBytesPerByteOrIsRefusedWithAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    // 10 MB: 3.3 million note-ons at one instant; the same with a tempo of
    // 16 s a beat after them and a note 300 beats (4800 s) later.
    const size_t count = 3'300'000;
    const auto notes = test::eventsAtOneInstant (count, false);
    const auto late = test::eventsAtOneInstant (
        count, false, { 0x00, 0xFF, 0x51, 0x03, 0xF4, 0x24, 0x00, 0x88, 0xE5, 0x00, 0x3C, 0x00 });
    test::writeBytes (file ("notes.mid"), notes);
    test::writeBytes (file ("late.mid"), late);
    const size_t enough = 8 * notes.size() + (64 << 20);

    const struct
    {
        const char* input;
        size_t addressSpace;
        int exitCode;
        const char* error;
    } cases[] = {
        { "notes.mid", enough, 0, "" },
        { "late.mid", enough, 1, "has an event at 4800 s, beyond the limit of 3600 s" },
        { "notes.mid", 3 * notes.size(), 1, "there is not enough memory" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " in " + juce::String ((juce::int64) c.addressSpace) + " bytes");
        const auto wav = file ("out.wav");
        const auto run = runToolWithin (
            c.addressSpace,
            withDataDir ({ "-q", "--tail", "0.01", file (c.input).getFullPathName(), wav.getFullPathName() }),
            file ("errors.txt"));
        EXPECT_EQ (run.signal, 0);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.standardError;
        EXPECT_TRUE (run.standardError.contains (c.error)) << run.standardError;
        EXPECT_EQ (wav.existsAsFile(), c.exitCode == 0);
        wav.deleteFile();
        // Nothing left behind, no temporary file either.
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        EXPECT_EQ (names.joinIntoString (" "), "data errors.txt late.mid notes.mid song.mid");
    }
}

// The MIDI the processor sends goes out as it comes and is not kept, so a
// file whose every event makes it send a message renders within the same
// bound as any other, whichever option takes the messages (before, each one
// took some 60 bytes, and the file's messages ten times their size).
TEST_F (Executable, theMidiTheProcessorSendsIsNotKept)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    // 1.8 MB: 600,000 toggles of controller 1, one tick (1 ms) apart, each
    // of which makes a block of 8 samples at 8 kHz send a message.
    const size_t count = 600'000;
    const auto toggles = test::controllerToggles (count);
    test::writeBytes (file ("toggles.mid"), toggles);
    test::writeBytes (file ("toggles.state"), test::stateSendingControllerOne());

    const size_t bound = 8 * toggles.size() + (32 << 20);
    const std::vector<juce::StringArray> takers = { {},
                                                    { "--midi-out", file ("sent.mid").getFullPathName() },
                                                    { "--midi-out", file ("sent.syx").getFullPathName() },
                                                    { "--dump-midi" } };
    // Side by side: each takes about a second.
    std::vector<pid_t> children;
    for (size_t i = 0; i < takers.size(); ++i)
    {
        auto arguments = withDataDir ({ "-q", "--state", file ("toggles.state").getFullPathName(), "--rate", "8000",
                                        "--block", "8", "--tail", "0" });
        arguments.addArray (takers[i]);
        arguments.addArray (
            { file ("toggles.mid").getFullPathName(), file ("out" + juce::String (i) + ".wav").getFullPathName() });
        const auto dump = file ("dump" + juce::String (i) + ".txt").getFullPathName();
        const int output = open (dump.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        children.push_back (startToolWithin (bound, arguments, file ("errors" + juce::String (i) + ".txt"), output));
        close (output);
    }
    for (size_t i = 0; i < takers.size(); ++i)
    {
        SCOPED_TRACE (takers[i].joinIntoString (" "));
        const auto run = finishedRun (children[i], file ("errors" + juce::String (i) + ".txt"));
        EXPECT_EQ (run.signal, 0);
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        EXPECT_TRUE (file ("out" + juce::String (i) + ".wav").existsAsFile());
    }
    // A message for nearly every toggle: 10 bytes each in the .syx file, a
    // line each in the dump.
    EXPECT_GT (file ("sent.syx").getSize(), (juce::int64) (9 * count));
    EXPECT_GT (file ("sent.mid").getSize(), (juce::int64) (9 * count));
    juce::StringArray lines;
    file ("dump3.txt").readLines (lines);
    EXPECT_GT (lines.size(), (int) (count * 9 / 10));
}

// The dump goes out as the render goes: when its reader has gone, the render
// fails with a message, not a signal, and writes no file.
TEST_F (Executable, aDumpWhoseReaderHasGoneFailsWithAMessage)
{
    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    close (ends[0]);
    const auto wav = file ("out.wav");
    const auto child = startToolWithin (
        SIZE_MAX, withDataDir ({ "-q", "--dump-midi", "--tail", "0.1", midi.getFullPathName(), wav.getFullPathName() }),
        file ("errors.txt"), ends[1]);
    close (ends[1]);
    const auto run = finishedRun (child, file ("errors.txt"));
    EXPECT_EQ (run.signal, 0);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.standardError.contains ("cannot write the dump")) << run.standardError;
    EXPECT_FALSE (wav.exists());
}

// A render that fails once it has begun, here at a full disk under the WAV,
// leaves on standard output the line of every message sent before, each
// whole: more lines than the dump gathers before it writes.
TEST_F (Executable, aFailedRenderLeavesTheDumpOfEveryMessageSentBeforeIt)
{
    test::writeBytes (file ("toggles.mid"), test::controllerToggles (8000));
    test::writeBytes (file ("toggles.state"), test::stateSendingControllerOne());
    const auto wav = file ("out.wav");
    const auto arguments =
        withDataDir ({ "-q", "--dump-midi", "--state", file ("toggles.state").getFullPathName(), "--rate", "8000",
                       "--block", "8", "--tail", "0", file ("toggles.mid").getFullPathName(), wav.getFullPathName() });
    // Standard output is a pipe, which no file size limit cuts.
    auto dumpWithin = [&] (rlim_t fileSize, LimitedRun& run)
    {
        int ends[2];
        if (pipe (ends) != 0)
            return std::string();
        const auto child = startToolWithin (SIZE_MAX, arguments, file ("errors.txt"), ends[1], fileSize);
        close (ends[1]);
        std::string text;
        char buffer[65536];
        for (ssize_t got; (got = read (ends[0], buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) got);
        close (ends[0]);
        run = finishedRun (child, file ("errors.txt"));
        return text;
    };

    LimitedRun run;
    const auto whole = dumpWithin (RLIM_INFINITY, run);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    const juce::int64 header = wav.getSize() - 8 * test::readWav (wav).frames;
    ASSERT_TRUE (wav.deleteFile());

    const juce::int64 limit = 256 * 1024;
    const auto cut = dumpWithin ((rlim_t) limit, run);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.standardError.contains (writeFailed (wav))) << run.standardError;
    EXPECT_FALSE (wav.exists());

    // The block whose 8 bytes a frame did not fit sent its messages before
    // its sound was written.
    juce::int64 failedBlock = 0;
    while (header + 8 * (failedBlock + 8) <= limit)
        failedBlock += 8;
    std::string expected;
    for (size_t start = 0, end; (end = whole.find ('\n', start)) != std::string::npos; start = end + 1)
        if (std::stoll (whole.substr (start, whole.find (' ', start) - start)) < failedBlock + 8)
            expected += whole.substr (start, end + 1 - start);
    EXPECT_GT (expected.size(), 65536u);
    EXPECT_EQ (cut.size(), expected.size());
    EXPECT_TRUE (cut == expected) << "the dump ends in: "
                                  << cut.substr (cut.size() - std::min<size_t> (cut.size(), 60));
}

// Closed standard streams are opened on /dev/null before anything else
// runs. Before, the socket pair of JUCE's message queue took their numbers:
// a dump written there was lost with exit 0, or hung the render for ever
// once it filled the socket. Now a render with its streams closed is the
// render it always was, and a dump that would be lost is refused.
TEST_F (Executable, withItsStandardStreamsClosedItRendersAsEverAndRefusesTheDump)
{
    // About 20,000 messages, a line each in the dump: some 900 KB.
    test::writeBytes (file ("toggles.mid"), test::controllerToggles (20000));
    test::writeBytes (file ("toggles.state"), test::stateSendingControllerOne());
    const juce::StringArray oneNote { "--tail", "0.1", midi.getFullPathName() };
    const juce::StringArray toggles {
        "-q",     "--state", file ("toggles.state").getFullPathName(), "--rate", "8000", "--block", "8",
        "--tail", "0",       file ("toggles.mid").getFullPathName()
    };

    const struct
    {
        const char* name;
        std::vector<int> closed;
        bool dumpMidi;
        juce::StringArray input;
        int exitCode;
    } cases[] = {
        { "output and error closed, no dump", { 1, 2 }, false, oneNote, 0 },
        { "output closed, the dump of a note", { 1 }, true, oneNote, 2 },
        { "output closed, a dump of 900 KB", { 1 }, true, toggles, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto renderTo = [&] (const juce::File& wav)
        {
            auto arguments = withDataDir (c.input);
            if (c.dumpMidi)
                arguments.insert (0, "--dump-midi");
            arguments.add (wav.getFullPathName());
            return arguments;
        };
        const auto wav = file ("out.wav");
        const auto run =
            finishedRun (startToolWithin (SIZE_MAX, renderTo (wav), file ("errors.txt"), -1, RLIM_INFINITY, c.closed),
                         file ("errors.txt"), 60);
        EXPECT_FALSE (run.killedAtDeadline) << "still running after a minute";
        EXPECT_EQ (run.exitCode, c.exitCode) << run.standardError;
        if (c.exitCode == 0)
        {
            // The same render with its streams open.
            const auto expected = file ("expected.wav");
            ASSERT_EQ (runToolWithin (SIZE_MAX, renderTo (expected), file ("expectedErrors.txt")).exitCode, 0);
            EXPECT_TRUE (test::bytesOf (wav) == test::bytesOf (expected));
        }
        else
        {
            EXPECT_TRUE (run.standardError.contains ("standard output is closed")) << run.standardError;
            EXPECT_FALSE (wav.exists());
        }
        wav.deleteFile();
    }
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
