#include "CommandLine.h"
#include "NamedFiles.h"
#include "RenderTestSupport.h"
#include "SpecialFiles.h"
#include "TemporaryFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace render
{
namespace
{
// A scratch folder that is the current folder, as a shell's is, holding
// inputs and outputs under other names:
//   in.mid, p.wav (a patch), s.mid (a state), tone.syx, out.wav: files
//   alias -> .            a link to the folder itself
//   sub/tone.wav          a patch in a folder below
//   inner -> sub/inner    a link one level down, so inner/.. is sub
//   twin.mid = out.wav    a hard link
//   copy.wav              a copy of p.wav, another file
class NamedFiles : public test::ScratchFolder
{
public:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        here = std::make_unique<test::CurrentFolder> (folder);
        ASSERT_EQ (juce::File::getCurrentWorkingDirectory(), folder);

        for (const char* name : { "in.mid", "p.wav", "s.mid", "tone.syx", "out.wav", "data/Config.ini",
                                  "data/Patches/Hint.repatch", "sub/tone.wav" })
        {
            ASSERT_TRUE (file (name).create().wasOk());
            ASSERT_TRUE (file (name).replaceWithText (name));
        }
        ASSERT_TRUE (file ("sub/inner").createDirectory().wasOk());
        ASSERT_TRUE (makeLink (".", path ("alias")));
        ASSERT_TRUE (makeLink ("sub/inner", path ("inner")));
        ASSERT_EQ (link (path ("out.wav").c_str(), path ("twin.mid").c_str()), 0);
        ASSERT_TRUE (file ("p.wav").copyFileTo (file ("copy.wav")));
    }

    void TearDown() override
    {
        here.reset();
        ScratchFolder::TearDown();
    }

    std::string path (const char* name) const { return file (name).getFullPathName().toStdString(); }

    std::unique_ptr<test::CurrentFolder> here;
};

CommandLine parse (const juce::String& line)
{
    return parseCommandLine (juce::StringArray::fromTokens (line, " ", ""));
}

// Sends standard output to the file at path while it lives, as a shell's
// >> does.
class StandardOutputTo
{
public:
    explicit StandardOutputTo (const char* path)
    {
        std::fflush (stdout);
        saved = dup (STDOUT_FILENO);
        const int target = open (path, O_WRONLY | O_APPEND | O_CREAT, 0644);
        redirected = saved >= 0 && target >= 0 && dup2 (target, STDOUT_FILENO) >= 0;
        if (target >= 0)
            close (target);
    }
    ~StandardOutputTo()
    {
        if (saved >= 0)
        {
            dup2 (saved, STDOUT_FILENO);
            close (saved);
        }
    }

    StandardOutputTo (const StandardOutputTo&) = delete;
    StandardOutputTo& operator= (const StandardOutputTo&) = delete;

    bool redirected = false;

private:
    int saved = -1;
};

// Every input against every output, the output a hard link to the input (or
// standard output the input itself): the same file under another name. A
// render would leave the input's bytes under its own name, as outputs
// replace their file by renaming, but would split the two names silently;
// such a command line names one file twice and is refused.
TEST_F (NamedFiles, everyInputIsComparedWithEveryOutput)
{
    const struct
    {
        const char* option; // before the input's path; empty for the MIDI file
        const char* input;
        const char* words;
    } inputs[] = {
        { "", "in.mid", "the MIDI file '" },
        { "--state", "s.mid", "the state file '" },
        { "--patch", "p.wav", "the patch file '" },
        { "--sysex", "tone.syx", "the SysEx file '" },
        { "", "data/Config.ini", "the data folder's Config.ini '" },
        { "", "data/Patches/Hint.repatch", "the start-up patch '" },
    };
    const struct
    {
        const char* arguments; // the outputs
        const char* otherName; // the link to the input; null for standard output
        const char* words;
    } outputs[] = {
        { "other.wav", "other.wav", "the WAV output '" },
        { "new.wav --midi-out other.mid", "other.mid", "the MIDI output '" },
        { "new.wav --midi-out other.syx", "other.syx", "the MIDI output '" },
        { "new.wav --dump-midi", nullptr, "standard output (--dump-midi)" },
    };
    for (const auto& in : inputs)
        for (const auto& out : outputs)
        {
            juce::StringArray arguments { "--data-dir", "data" };
            if (*in.option != 0)
                arguments.addArray (juce::StringArray { in.option, in.input });
            arguments.add ("in.mid");
            arguments.addTokens (out.arguments, " ", "");
            SCOPED_TRACE (arguments.joinIntoString (" ") + " (other: " + in.input + ")");

            juce::String error;
            if (out.otherName != nullptr)
            {
                ASSERT_EQ (link (path (in.input).c_str(), path (out.otherName).c_str()), 0);
                error = parseCommandLine (arguments).error;
                file (out.otherName).deleteFile();
            }
            else
            {
                const StandardOutputTo dump (in.input);
                ASSERT_TRUE (dump.redirected);
                error = parseCommandLine (arguments).error;
            }
            EXPECT_TRUE (error.startsWith (out.words)) << error;
            EXPECT_TRUE (error.contains (in.words + juce::String (path (in.input)) + "'")) << error;
        }
}

struct ClashCase
{
    juce::String line;
    // Both files the error names, in the words it uses; null when accepted.
    const char* output;
    const char* input;
};

TEST_F (NamedFiles, anOutputIsNeitherAnInputNorTheOtherOutputUnderAnyName)
{
    const juce::String up = "../" + folder.getFileName() + "/";
    const ClashCase cases[] = {
        // A name through a link to the folder, /proc/self/cwd, ./ and ..
        { "--midi-out alias/in.mid in.mid out.wav", "the MIDI output '", "the MIDI file '" },
        { "--patch /proc/self/cwd/p.wav in.mid p.wav", "the WAV output '", "the patch file '" },
        { "/proc/self/cwd/in.mid in.mid.wav --midi-out ./in.mid", "the MIDI output '", "the MIDI file '" },
        { "--state s.mid --midi-out ./s.mid in.mid out.wav", "the MIDI output '", "the state file '" },
        { "--sysex tone.syx --midi-out " + up + "tone.syx in.mid out.wav", "the MIDI output '", "the SysEx file '" },
        { "--patch p.wav in.mid sub/../p.wav", "the WAV output '", "the patch file '" },
        // The two outputs, one through a hard link to the other.
        { "--midi-out twin.mid in.mid out.wav", "the WAV output '", "the MIDI output '" },
        // Distinct files, also through links and with equal contents, are taken.
        { "--patch p.wav --midi-out sub/in.mid in.mid out.wav", nullptr, nullptr },
        { "--patch p.wav --midi-out alias/sent.mid alias/in.mid alias/new.wav", nullptr, nullptr },
        { "--patch p.wav in.mid copy.wav", nullptr, nullptr },
        { "--patch sub/tone.wav in.mid tone.wav", nullptr, nullptr },
        // `..` is taken where the system takes it, after the link:
        // inner/../tone.wav is sub/tone.wav, not tone.wav here.
        { "--patch sub/tone.wav in.mid inner/../tone.wav", "the WAV output '", "the patch file '" },
        { "--patch p.wav in.mid inner/../p.wav", nullptr, nullptr },
        // A new file where the system would make it.
        { "--midi-out inner/../in.mid in.mid out.wav", nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto error = parse (c.line).error;
        if (c.output == nullptr)
        {
            EXPECT_TRUE (error.isEmpty()) << error;
            continue;
        }
        EXPECT_TRUE (error.startsWith (c.output)) << error;
        EXPECT_TRUE (error.contains (c.input)) << error;
    }
}

// With --dump-midi, standard output is an output too when it is a file: a
// shell's >> would append the dump to an input, > to an output would lose it
// (the output replaces the file the dump went to).
TEST_F (NamedFiles, theDumpMustNotGoToAnInputOrAnOutput)
{
    const struct
    {
        const char* standardOutput;
        const char* error; // empty when accepted
    } cases[] = {
        { "in.mid", "standard output (--dump-midi) is the MIDI file '" },
        { "alias/out.wav", "the WAV output '" },
        { "dump.txt", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.standardOutput);
        juce::String withDump, withoutDump;
        {
            const StandardOutputTo dump (c.standardOutput);
            ASSERT_TRUE (dump.redirected);
            withDump = parse ("--dump-midi in.mid out.wav").error;
            withoutDump = parse ("in.mid out.wav").error;
        }

        EXPECT_TRUE (withDump.startsWith (c.error)) << withDump;
        EXPECT_EQ (withDump.isEmpty(), juce::String (c.error).isEmpty()) << withDump;
        EXPECT_TRUE (withoutDump.isEmpty()) << withoutDump;
    }
}

TEST_F (NamedFiles, theDataFolderMustBeAFolderThatTheProcessorCanHold)
{
    // A path the processor cannot hold (1023 bytes and its slash) would make
    // it fall back to the default folder.
    juce::String longPath = "data";
    while (longPath.length() < 1100)
        longPath += "/" + juce::String::repeatedString ("d", 200);
    ASSERT_TRUE (file (longPath).createDirectory().wasOk());

    const struct
    {
        juce::String dataDir;
        juce::String error; // empty when accepted
    } cases[] = {
        { "missing", "the data folder '" + path ("missing") + "' does not exist" },
        { "in.mid", "the data folder '" + path ("in.mid") + "' is not a folder" },
        { "alias/in.mid", "' is not a folder" },
        { "missing/", "' does not exist" },
        { longPath, "is longer than 1022 bytes" },
        { "data", "" },
        { "alias/data/", "" },
        { ".", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dataDir.substring (0, 40));
        const auto error = parse ("--data-dir " + c.dataDir + " in.mid out.wav").error;
        EXPECT_TRUE (c.error.isEmpty() ? error.isEmpty() : error.contains (c.error)) << error;

        // The renderer itself refuses it too, before anything is written.
        auto o = optionsFor (file ("in.mid"), file ("new.wav"));
        o.dataDir = c.dataDir;
        const auto problem = optionsProblem (o);
        EXPECT_TRUE (c.error.isEmpty() ? problem.isEmpty() : problem.contains (c.error)) << problem;
    }
}

// Every path on the command line stands for what the system finds there:
// the folders on the way are followed, links included, before `..` applies.
TEST_F (NamedFiles, aPathIsTheFileTheSystemFindsThere)
{
    char* real = realpath (folder.getFullPathName().toRawUTF8(), nullptr);
    ASSERT_NE (real, nullptr);
    const juce::String here = real;
    std::free (real);

    const struct
    {
        juce::String path;
        juce::String file; // the full path it stands for
    } cases[] = {
        { "inner/../tone.wav", here + "/sub/tone.wav" },
        { "inner/../in.mid", here + "/sub/in.mid" }, // not there: nothing is read
        { "inner/..", here + "/sub" },
        { "alias/alias/in.mid", here + "/in.mid" },
        { "./sub//tone.wav", here + "/sub/tone.wav" },
        { juce::String (path ("inner")) + "/../../p.wav", here + "/p.wav" },
        { "/proc/self/cwd/p.wav", here + "/p.wav" },
        // The last name stays a name: a link there is the link.
        { "inner", here + "/inner" },
        { "alias/inner", here + "/inner" },
        // A name that ends in '/' is a folder, so a link there is followed.
        { "inner/", here + "/sub/inner" },
        { "alias/", here },
        // Past what is not there, or not a folder, the system finds nothing.
        { "missing/../in.mid", here + "/missing/in.mid" },
        { "in.mid/../p.wav", here + "/in.mid/p.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (fileAsTheSystemFinds (c.path).getFullPathName(), c.file);
    }
}

TEST_F (NamedFiles, theCommandLineTakesPathsAsTheSystemDoes)
{
    const auto line = parse ("--state inner/../s.mid --patch inner/../p.wav --sysex inner/../tone.syx "
                             "--midi-out inner/../sent.mid --data-dir inner/.. inner/../in.mid inner/../x.wav");
    EXPECT_TRUE (line.error.isEmpty()) << line.error;
    const auto sub = file ("sub");
    EXPECT_EQ (line.options.midiInput, sub.getChildFile ("in.mid"));
    EXPECT_EQ (line.options.wavOutput, sub.getChildFile ("x.wav"));
    EXPECT_EQ (line.options.midiOutput, sub.getChildFile ("sent.mid"));
    EXPECT_EQ (line.options.stateFile, sub.getChildFile ("s.mid"));
    EXPECT_EQ (line.options.patchFile, sub.getChildFile ("p.wav"));
    EXPECT_EQ (line.options.sysexFile, sub.getChildFile ("tone.syx"));
    EXPECT_EQ (line.options.dataDir, sub.getFullPathName());
}

// A data folder named in the environment is checked as --data-dir is: the
// render must not go on with the start values for want of it.
TEST_F (NamedFiles, theDataFolderFromTheEnvironmentMustBeAFolder)
{
    const struct
    {
        const char* dataDir;
        juce::String error; // empty when accepted
    } cases[] = {
        { "missing", "HALVORN1X_DATA_DIR: the data folder '" + path ("missing") + "' does not exist" },
        { "in.mid", "HALVORN1X_DATA_DIR: the data folder '" + path ("in.mid") + "' is not a folder" },
        { "data", "" },
        { "inner/../../data", "" },
        { "", "" }, // not set: the default folder, which need not be there
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dataDir);
        const test::DataDirEnvironment environment (c.dataDir);
        const auto error = parse ("in.mid out.wav").error;
        EXPECT_EQ (error, c.error);

        auto o = optionsFor (file ("in.mid"), file ("new.wav"));
        o.dataDir = {};
        EXPECT_EQ (optionsProblem (o), c.error);
    }

    // --data-dir comes first, as it sets the variable for the processor.
    const test::DataDirEnvironment environment ("missing");
    EXPECT_TRUE (parse ("--data-dir data in.mid out.wav").error.isEmpty());
}

// What the processor would skip without a word, a data folder it cannot
// read or a Config.ini or start-up patch it cannot open, is an error: the
// render is not what was asked for. A Config.ini or patch that is not there
// is none.
TEST_F (NamedFiles, theDataFolderAndItsFilesMustBeReadable)
{
    ASSERT_TRUE (file ("bare").createDirectory().wasOk());
    ASSERT_TRUE (file ("folder-patch/Patches/Hint.repatch").createDirectory().wasOk());
    const struct
    {
        const char* dataDir;
        const char* lockedPath; // made mode 000; null for none
        juce::String error;     // empty when accepted
    } cases[] = {
        { "data", "data", "the data folder '" + path ("data") + "' cannot be read: Permission denied" },
        { "data", "data/Config.ini",
          "cannot read the data folder's Config.ini '" + path ("data/Config.ini") + "': Permission denied" },
        { "data", "data/Patches/Hint.repatch",
          "cannot read the start-up patch '" + path ("data/Patches/Hint.repatch") + "': Permission denied" },
        { "data", "data/Patches",
          "cannot read the start-up patch '" + path ("data/Patches/Hint.repatch") + "': Permission denied" },
        { "folder-patch", nullptr,
          "cannot read the start-up patch '" + path ("folder-patch/Patches/Hint.repatch") + "': is a folder" },
        { "bare", nullptr, "" },
        { "data", nullptr, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dataDir) + " " + (c.lockedPath != nullptr ? c.lockedPath : ""));
        const auto locked = c.lockedPath != nullptr ? path (c.lockedPath) : std::string();
        const mode_t mode = locked.empty() ? 0 : modeOf (locked);
        ASSERT_TRUE (locked.empty() || chmod (locked.c_str(), 0) == 0);

        for (const bool environment : { false, true })
        {
            const test::DataDirEnvironment named (environment ? c.dataDir : nullptr);
            const auto arguments =
                (environment ? "" : "--data-dir " + juce::String (c.dataDir) + " ") + "in.mid out.wav";
            const auto expected = c.error.isEmpty() || ! environment ? c.error : "HALVORN1X_DATA_DIR: " + c.error;
            EXPECT_TRUE (withoutRootPrivileges ([&] { return parse (arguments).error == expected; }))
                << arguments << " should give: " << expected;
        }
        ASSERT_TRUE (locked.empty() || chmod (locked.c_str(), mode) == 0);
    }
}
} // namespace
} // namespace render
