// scripts/install-data, run on a copy of the repository's data folder into a
// scratch user folder: it installs what is shipped and never overwrites a
// file the user changed.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace
{
// Each test gets a fresh scratch root holding repo/scripts/install-data, a copy of the shipped
// data under repo/data, and a user folder that the script fills; TearDown removes the whole root,
// so no test sees another's files.
class InstallData : public ::testing::Test
{
public:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("halvorn1x-install", "", false);
        const juce::File source (HALVORN_SOURCE_DIR);
        ASSERT_TRUE (root.getChildFile ("repo/scripts").createDirectory().wasOk());
        // The script is copied before its execute permission is set, because the permission
        // applies to the copy.
        ASSERT_TRUE (source.getChildFile ("scripts/install-data").copyFileTo (script()));
        ASSERT_TRUE (script().setExecutePermission (true));
        // Tests edit this copy to stand for a newer shipped release, leaving the source tree
        // untouched.
        ASSERT_TRUE (source.getChildFile ("data").copyDirectoryTo (shipped (".")));
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File script() const { return root.getChildFile ("repo/scripts/install-data"); }
    juce::File shipped (const char* path) const { return root.getChildFile ("repo/data").getChildFile (path); }
    juce::File installed (const char* path) const { return root.getChildFile ("user").getChildFile (path); }

    // Runs the script with the user folder as HALVORN1X_DATA_DIR; its exit
    // status, and what it printed in `output`.
    int install()
    {
        const auto log = root.getChildFile ("install.log");
        // Paths are single-quoted for the shell so spaces survive, and standard error joins
        // standard output in the log that becomes `output`.
        const auto command = "HALVORN1X_DATA_DIR='" + installed (".").getFullPathName() + "' '" +
                             script().getFullPathName() + "' > '" + log.getFullPathName() + "' 2>&1";
        const int status = std::system (command.toRawUTF8());
        output = log.loadFileAsString().toStdString();
        // A script that did not exit normally, such as one killed by a signal, reports -1, which
        // never equals an expected status.
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    // The whole file, byte for byte: the data folder also holds images.
    static std::string text (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        // The string is built from the block's size rather than read up to a terminator, so binary
        // files with zero bytes still compare whole.
        return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    juce::File root;
    std::string output;
};
} // namespace

TEST_F (InstallData, firstInstallCopiesEveryShippedFile)
{
    ASSERT_EQ (install(), 0) << output;

    const auto files = shipped (".").findChildFiles (juce::File::findFiles, true);
    // At least two files are required so that an empty copy cannot pass the loop below without
    // checking anything.
    ASSERT_GE (files.size(), 2);
    for (const auto& f : files)
    {
        const auto path = f.getRelativePathFrom (shipped ("."));
        EXPECT_EQ (text (installed (path.toRawUTF8())), text (f)) << path;
    }
    // The summary's count must equal the number of shipped files, with none kept as changed.
    EXPECT_NE (output.find ("(" + std::to_string (files.size()) + " installed, 0 changed by you and kept)"),
               std::string::npos)
        << output;
}

TEST_F (InstallData, keepsWhatTheUserChangedAndUpdatesWhatTheyDidNot)
{
    ASSERT_EQ (install(), 0) << output;

    // The user edits two installed files, while the shipped side changes those two and Hint, which
    // the user left alone.
    ASSERT_TRUE (installed ("Config.ini").replaceWithText ("EmulationEngine = 2\n", false, false, "\n"));
    ASSERT_TRUE (installed ("Patches/Warm Pad.repatch").replaceWithText ("my pad\n", false, false, "\n"));
    ASSERT_TRUE (shipped ("Config.ini").replaceWithText ("; new upstream\n", false, false, "\n"));
    ASSERT_TRUE (shipped ("Patches/Warm Pad.repatch").replaceWithText ("new upstream pad\n", false, false, "\n"));
    ASSERT_TRUE (shipped ("Patches/Hint.repatch").replaceWithText ("new upstream hint\n", false, false, "\n"));

    // A second run must still count the two edited files as the user's and keep them, and Hint
    // must stay at the new shipped text.
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_EQ (install(), 0) << output;
        EXPECT_EQ (text (installed ("Config.ini")), "EmulationEngine = 2\n") << run;
        EXPECT_EQ (text (installed ("Patches/Warm Pad.repatch")), "my pad\n") << run;
        EXPECT_EQ (text (installed ("Patches/Hint.repatch")), "new upstream hint\n") << run;
        EXPECT_NE (output.find ("2 changed by you and kept"), std::string::npos) << output;
    }
}

// A file already there at the first install is the user's: it stays, and
// everything else is installed.
TEST_F (InstallData, keepsAFileTheUserMadeBeforeTheFirstInstall)
{
    // create() makes the missing user folder before the text is written into it.
    ASSERT_TRUE (installed ("Config.ini").create().wasOk());
    ASSERT_TRUE (installed ("Config.ini").replaceWithText ("ProgrammingMode = 1\n", false, false, "\n"));

    ASSERT_EQ (install(), 0) << output;
    EXPECT_EQ (text (installed ("Config.ini")), "ProgrammingMode = 1\n");
    EXPECT_EQ (text (installed ("Patches/Hint.repatch")), text (shipped ("Patches/Hint.repatch")));
    EXPECT_NE (output.find ("1 changed by you and kept"), std::string::npos) << output;
}
