#include "CommandLine.h"
#include "RenderTestSupport.h"
#include "SpecialFiles.h"

#include <cstdio>
#include <fcntl.h>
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
//   hard.wav = p.wav, twin.mid = out.wav, conf.wav = data/Config.ini,
//   hint.syx = data/Patches/Hint.repatch: hard links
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
        for (const auto& [existing, name] : { std::pair { "p.wav", "hard.wav" },
                                              { "out.wav", "twin.mid" },
                                              { "data/Config.ini", "conf.wav" },
                                              { "data/Patches/Hint.repatch", "hint.syx" } })
            ASSERT_EQ (link (path (existing).c_str(), path (name).c_str()), 0) << name;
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
        { "--patch /proc/self/cwd/p.wav in.mid p.wav", "the WAV output '", "the patch file '/proc/self/cwd/p.wav'" },
        { "/proc/self/cwd/in.mid in.mid.wav --midi-out ./in.mid", "the MIDI output '", "the MIDI file '" },
        { "--state s.mid --midi-out ./s.mid in.mid out.wav", "the MIDI output '", "the state file '" },
        { "--sysex tone.syx --midi-out " + up + "tone.syx in.mid out.wav", "the MIDI output '", "the SysEx file '" },
        { "--patch p.wav in.mid sub/../p.wav", "the WAV output '", "the patch file '" },
        // Hard links: the same file under another name. A render would
        // leave the input's bytes under its own name, but split the two
        // names silently; the command line names one file twice.
        { "--patch p.wav in.mid hard.wav", "the WAV output '", "the patch file '" },
        { "--data-dir data in.mid conf.wav", "the WAV output '", "the data folder's Config.ini '" },
        { "--data-dir data --midi-out hint.syx in.mid out.wav", "the MIDI output '", "the start-up patch '" },
        { "--midi-out twin.mid in.mid out.wav", "the WAV output '", "the MIDI output '" },
        // Distinct files, also through links and with equal contents, are taken.
        { "--patch p.wav --midi-out sub/in.mid in.mid out.wav", nullptr, nullptr },
        { "--patch p.wav --midi-out alias/sent.mid alias/in.mid alias/new.wav", nullptr, nullptr },
        { "--patch p.wav in.mid copy.wav", nullptr, nullptr },
        { "--patch sub/tone.wav in.mid tone.wav", nullptr, nullptr },
        // `..` is taken on the name, which is where the render writes:
        // inner/../tone.wav is tone.wav here, not sub/tone.wav.
        { "--patch sub/tone.wav in.mid inner/../tone.wav", nullptr, nullptr },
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
// shell's >> would append the dump to an input, > to an output would lose it.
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
        std::fflush (stdout);
        const int saved = dup (STDOUT_FILENO);
        const int target = open (c.standardOutput, O_WRONLY | O_APPEND | O_CREAT, 0644);
        ASSERT_GE (target, 0);
        dup2 (target, STDOUT_FILENO);
        close (target);
        const auto withDump = parse ("--dump-midi in.mid out.wav").error;
        const auto withoutDump = parse ("in.mid out.wav").error;
        dup2 (saved, STDOUT_FILENO);
        close (saved);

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
} // namespace
} // namespace render
