// A write cut short by a kill leaves nothing that outlives the next start:
// an unnamed new file vanishes with the process, and a named one (on file
// systems without unnamed files) is removed once it is stale, while a file
// that is not ours or that a running writer still holds stays.

#include "PatchTestSupport.h"
#include "PluginProcessor.h"
#include "ScratchDataFolder.h"
#include "SpecialFiles.h"
#include "TemporaryFiles.h"
#include "state/AtomicFile.h"
#include "state/StaleTemporaries.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// A writer in a child process: it starts replacing path, writes `bytes`
// bytes of new content and waits there until it is killed.
class WriterToKill
{
public:
    WriterToKill (const std::string& path, size_t bytes)
    {
        int ready[2];
        if (pipe (ready) != 0)
            return;
        child = fork();
        if (child == 0)
        {
            close (ready[0]);
            ReplacementFile file (path.c_str());
            const std::string content (bytes, 'n');
            if (file.status().ok() && writeAllBytes (file.descriptor(), content.data(), content.size()) &&
                writeAllBytes (ready[1], "w", 1))
                for (;;)
                    pause();
            _exit (1);
        }
        close (ready[1]);
        char c = 0;
        waiting = child > 0 && read (ready[0], &c, 1) == 1;
        close (ready[0]);
    }

    ~WriterToKill() { kill(); }
    WriterToKill (const WriterToKill&) = delete;
    WriterToKill& operator= (const WriterToKill&) = delete;

    // True once it stands in the middle of its write.
    bool isWaiting() const { return waiting; }

    // SIGKILL, as a crash or `kill -9` ends it; true when that ended it.
    bool kill()
    {
        if (child <= 0)
            return false;
        ::kill (child, SIGKILL);
        int status = 0;
        const bool killed =
            waitpid (child, &status, 0) == child && WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
        child = -1;
        return killed;
    }

private:
    pid_t child = -1;
    bool waiting = false;
};

constexpr size_t killPoints[] = { 0, 3 * 1024 * 1024 }; // bytes written when the kill comes
} // namespace

TEST (KilledWrite, anUnnamedNewFileLeavesNothingBehind)
{
    ScratchDataFolder data;
    if (! makesUnnamedFiles (data.path()))
        GTEST_SKIP() << "the file system of " << data.path() << " makes no unnamed files";
    const auto target = data.write ("Saved.repatch", "old");

    for (const size_t written : killPoints)
    {
        SCOPED_TRACE (written);
        WriterToKill writer (target, written);
        ASSERT_TRUE (writer.isWaiting());
        // Nothing in the folder even while it writes.
        EXPECT_EQ (data.entries(), std::vector<std::string> { "Saved.repatch" });
        EXPECT_TRUE (writer.kill());
        EXPECT_EQ (data.entries(), std::vector<std::string> { "Saved.repatch" });
        EXPECT_EQ (readText (target), "old");
    }
}

TEST (KilledWrite, aNamedTemporaryFileIsRemovedOnceStaleAndNoWriterHoldsIt)
{
    ScratchDataFolder data;
    const auto target = data.write ("Saved.repatch", "old");
    const NamedTemporaryFilesOnly named;

    for (const size_t written : killPoints)
    {
        SCOPED_TRACE (written);
        WriterToKill writer (target, written);
        ASSERT_TRUE (writer.isWaiting());
        const auto entries = data.entries();
        ASSERT_EQ (entries.size(), 2u);
        const auto temporary = data.path() + entries[0];
        std::string temporaryTarget;
        ASSERT_TRUE (isTemporaryFileName (entries[0], temporaryTarget));
        EXPECT_EQ (temporaryTarget, "Saved.repatch");

        // Old, but its writer still holds it.
        ASSERT_TRUE (backdate (temporary, 3600));
        EXPECT_EQ (removeStaleTemporaries (data.path(), anyTarget), 0);

        // Killed a moment ago: another writer may be about to rename its own.
        EXPECT_TRUE (writer.kill());
        ASSERT_TRUE (backdate (temporary, staleTemporaryAgeSeconds - 10));
        EXPECT_EQ (removeStaleTemporaries (data.path(), anyTarget), 0);

        ASSERT_TRUE (backdate (temporary, staleTemporaryAgeSeconds + 1));
        EXPECT_EQ (removeStaleTemporaries (data.path(), anyTarget), 1);
        EXPECT_EQ (data.entries(), std::vector<std::string> { "Saved.repatch" });
        EXPECT_EQ (readText (target), "old");
    }
}

TEST (StaleTemporaries, removesOnlyOurOwnOldRegularFiles)
{
    ScratchDataFolder data;
    const auto dir = data.path();
    const std::vector<std::string> removed = { temporaryNameOf ("a.repatch"),
                                               temporaryNameOf ("Gui.ini", "fedcba9876543210") };
    std::vector<std::string> kept = {
        "Gui.ini",
        "notes.txt",
        "a.repatch.0123456789abcdef.tmp", // no leading dot
        ".a.repatch.0123456789ABCDEF.tmp",
        ".a.repatch.0123456789abcde.tmp",
        ".a.repatch.0123456789abcdef.tmp.swp",
        ".a.repatch-0123456789abcdef.tmp",
        "..0123456789abcdef.tmp", // no target name
    };
    for (const auto& name : removed)
        data.write (name.c_str(), "partial");
    for (const auto& name : kept)
        data.write (name.c_str(), "someone's");

    // Links (to a file and to a folder), a folder and a pipe under our names.
    const auto victim = data.write ("victim", "precious");
    ASSERT_TRUE (makeLink (victim, dir + temporaryNameOf ("link")));
    ASSERT_TRUE (makeLink (dir, dir + temporaryNameOf ("folder-link")));
    data.file (temporaryNameOf ("folder").c_str()).createDirectory();
    ASSERT_TRUE (makeFifo (dir + temporaryNameOf ("fifo")));
    kept.insert (kept.end(), { "victim", temporaryNameOf ("link"), temporaryNameOf ("folder-link"),
                               temporaryNameOf ("folder"), temporaryNameOf ("fifo") });

    // Another user's file, where that can be arranged.
    if (geteuid() == 0)
    {
        const auto theirs = data.write (temporaryNameOf ("theirs.repatch").c_str(), "theirs");
        ASSERT_EQ (lchown (theirs.c_str(), 65534, 65534), 0);
        kept.push_back (temporaryNameOf ("theirs.repatch"));
    }

    for (const auto& name : data.entries())
        ASSERT_TRUE (backdate (dir + name, 3600)) << name;
    // A file of ours that is still young.
    data.write (temporaryNameOf ("b.repatch").c_str(), "partial");
    kept.push_back (temporaryNameOf ("b.repatch"));

    int count = 0;
    EXPECT_TRUE (finishesWithoutBlockingOn (dir + temporaryNameOf ("fifo"),
                                            [&] { count = removeStaleTemporaries (dir, anyTarget); }));
    EXPECT_EQ (count, 2);
    std::sort (kept.begin(), kept.end());
    EXPECT_EQ (data.entries(), kept);
    EXPECT_EQ (readText (victim), "precious");
}

TEST (StaleTemporaries, readsTheTargetFromTheName)
{
    struct Case
    {
        std::string entry;
        bool recognised;
        std::string target;
    };
    const Case cases[] = {
        { ".Gui.ini.0123456789abcdef.tmp", true, "Gui.ini" },
        { ".My Bass.repatch.ffffffffffffffff.tmp", true, "My Bass.repatch" },
        { "..a.0000000000000000.tmp", true, ".a" },
        { temporaryNameOf (std::string (300, 'x')), true, std::string (200, 'x') },
        { ".a.000000000000000g.tmp", false, "" },
        { ".a.00000000000000000.tmp", false, "" },
        { ".a0000000000000000.tmp", false, "" },
        { ".a.0000000000000000.TMP", false, "" },
        { "a.0000000000000000.tmp", false, "" },
        { "..0000000000000000.tmp", false, "" },
        { ".0000000000000000.tmp", false, "" },
        { "", false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        std::string target;
        EXPECT_EQ (isTemporaryFileName (c.entry, target), c.recognised);
        if (c.recognised)
            EXPECT_EQ (target, c.target);
    }
}

// The new file gets the mode a plain create gives it (0666 less the umask),
// and a replaced file keeps its own, whichever kind of temporary file
// carried the bytes.
TEST (FileReplacement, theNewFileHasTheModeAPlainCreateGives)
{
    ScratchDataFolder data;
    struct Case
    {
        mode_t umask;
        mode_t existing; // 0: no file yet
        mode_t expected;
    };
    const Case cases[] = {
        { 022, 0, 0644 }, { 077, 0, 0600 }, { 002, 0, 0664 }, { 077, 0640, 0640 }, { 022, 0604, 0604 },
    };
    for (const bool namedOnly : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << (namedOnly ? "named" : "unnamed") << " umask " << std::oct << c.umask
                                             << " existing " << c.existing);
            const NamedTemporaryFilesOnly named (namedOnly);
            const auto path = data.path() + "file";
            unlink (path.c_str());
            if (c.existing != 0)
            {
                data.write ("file", "old");
                chmod (path.c_str(), c.existing);
            }
            const mode_t old = umask (c.umask);
            const auto written = replaceFileWith (path.c_str(), "new", 3);
            umask (old);
            EXPECT_TRUE (written.ok()) << written.reason;
            EXPECT_EQ (modeOf (path), c.expected);
            EXPECT_EQ (readText (path), "new");
            EXPECT_EQ (data.entries(), std::vector<std::string> { "file" });
        }
}

// The temporary file is renamed over the target while its writer still
// holds it open and locked: a sweep at that very moment, even of a file that
// looks old, leaves it to the writer.
TEST (FileReplacement, aSweepAtTheMomentOfTheRenameLeavesTheTemporaryAlone)
{
    struct Case
    {
        const char* name;
        bool namedOnly;
        int linkError;
    };
    const Case cases[] = { { "unnamed new file", false, 0 },
                           { "named temporary file", true, 0 },
                           { "unnamed file that cannot be linked", false, EPERM } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchDataFolder data;
        const auto path = data.write ("Saved.repatch", "old");
        const NamedTemporaryFilesOnly named (c.namedOnly);
        WatchedPlacement placement;
        placement.linkError = c.linkError;
        int swept = -1;
        placement.atRename = [&] (const std::string& temporary)
        {
            backdate (temporary, 3600);
            swept = removeStaleTemporaries (data.path(), anyTarget);
        };

        const auto written = replaceFileWith (path.c_str(), "new", 3);
        EXPECT_TRUE (written.ok()) << written.reason;
        EXPECT_EQ (swept, 0);
        EXPECT_EQ (readText (path), "new");
        EXPECT_EQ (data.entries(), std::vector<std::string> { "Saved.repatch" });
    }
}

// Under a umask that leaves the owner only reading (0277), a killed
// writer's file is read-only to its owner; the sweep still takes its lock
// and removes it once stale, and leaves it while the writer lives.
TEST (KilledWrite, aTemporaryItsOwnerMayOnlyReadIsRemovedOnceStale)
{
    ScratchDataFolder data;
    chmod (data.path().c_str(), 0777);
    const auto target = data.path() + "Saved.repatch";
    const NamedTemporaryFilesOnly named;

    // As a user without root's right to open any file.
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            const mode_t old = umask (0277);
            WriterToKill writer (target, 100);
            umask (old);
            auto entries = data.entries();
            if (! writer.isWaiting() || entries.size() != 1)
                return false;
            const auto temporary = data.path() + entries[0];
            const bool readOnly = modeOf (temporary) == 0400;
            const bool keptWhileHeld =
                backdate (temporary, 3600) && removeStaleTemporaries (data.path(), anyTarget) == 0;
            const bool killed = writer.kill();
            const bool removed = backdate (temporary, 3600) && removeStaleTemporaries (data.path(), anyTarget) == 1;
            return readOnly && keptWhileHeld && killed && removed && data.entries().empty();
        }));
    EXPECT_TRUE (data.entries().empty());
}

// The data folder and the patch folder are cleaned as the processor starts;
// their subfolders and young files are left alone.
TEST (ProcessorStart, removesStaleTemporaryFilesFromTheDataAndPatchFolders)
{
    ScratchDataFolder data;
    const std::vector<std::string> old = { temporaryNameOf ("Gui.ini"), "Patches/" + temporaryNameOf ("Bass.repatch"),
                                           "Patches/" + temporaryNameOf ("Keys.map"),
                                           "Skin/" + temporaryNameOf ("knob.png") };
    for (const auto& name : old)
        ASSERT_TRUE (backdate (data.write (name.c_str(), "partial"), 3600));
    data.write (("Patches/" + temporaryNameOf ("Lead.repatch", "fedcba9876543210")).c_str(), "partial");

    PluginProcessor processor;
    EXPECT_EQ (data.entries(), (std::vector<std::string> { "Patches", "Skin" }));
    EXPECT_EQ (data.entries ("Patches"),
               std::vector<std::string> { temporaryNameOf ("Lead.repatch", "fedcba9876543210") });
    EXPECT_EQ (data.entries ("Skin"), std::vector<std::string> { temporaryNameOf ("knob.png") });
}
