// Input files are opened only when they are regular files and read only as
// far as their limit; output files are written beside their target and
// renamed over it, through an unnamed new file or, where the file system
// makes none, a named one.

#include "GuiIni.h"
#include "PatchTestSupport.h"
#include "ProcessorFixture.h"
#include "SpecialFiles.h"
#include "TemporaryFiles.h"
#include "state/AtomicFile.h"
#include "state/FileBytes.h"
#include "state/PatchFile.h"
#include "state/SettingsFile.h"
#include "state/StateFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
bool isRegularFile (const std::string& path)
{
    struct stat info;
    return lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace

TEST (FileRead, refusesEverythingButARegularFile)
{
    ScratchDataFolder data;
    const auto dir = data.path();
    ASSERT_TRUE (makeFifo (dir + "fifo"));
    ASSERT_TRUE (makeLink ("/dev/zero", dir + "zero"));
    ASSERT_TRUE (makeLink (dir + "fifo", dir + "link-to-fifo"));
    data.file ("folder").createDirectory();

    const std::pair<const char*, FileProblem> cases[] = {
        { "absent", FileProblem::missing },          { "absent/below", FileProblem::missing },
        { "folder", FileProblem::folder },           { "fifo", FileProblem::notRegular },
        { "link-to-fifo", FileProblem::notRegular }, { "zero", FileProblem::notRegular },
    };
    for (const auto& [name, problem] : cases)
    {
        SCOPED_TRACE (name);
        std::vector<uint8_t> bytes { 1, 2, 3 };
        FileRead read;
        EXPECT_TRUE (finishesWithoutBlockingOn (dir + "fifo",
                                                [&] { read = readRegularFile ((dir + name).c_str(), 1000, bytes); }));
        EXPECT_EQ (read.problem, problem);
        EXPECT_TRUE (bytes.empty());
        EXPECT_FALSE (read.describe (1000).empty());
        EXPECT_EQ (openRegularFileStream ((dir + name).c_str()), nullptr);
    }
}

TEST (FileRead, countsWhatItReadsAgainstTheLimit)
{
    ScratchDataFolder data;
    const auto path = data.write ("ten", std::string (10, 'x'));
    ASSERT_TRUE (makeLink (path, data.path() + "link"));

    std::vector<uint8_t> bytes;
    EXPECT_TRUE (readRegularFile (path.c_str(), 10, bytes).ok());
    EXPECT_EQ (bytes, std::vector<uint8_t> (10, 'x'));
    EXPECT_TRUE (readRegularFile ((data.path() + "link").c_str(), 10, bytes).ok());
    EXPECT_EQ (bytes.size(), 10u);

    const auto tooLarge = readRegularFile (path.c_str(), 9, bytes);
    EXPECT_EQ (tooLarge.problem, FileProblem::tooLarge);
    EXPECT_EQ (tooLarge.describe (9), "is larger than 9 bytes");
    EXPECT_TRUE (bytes.empty());

    // A file larger than one read step, and an empty one.
    const auto big = data.write ("big", std::string (200000, 'y'));
    EXPECT_TRUE (readRegularFile (big.c_str(), 200000, bytes).ok());
    EXPECT_EQ (bytes.size(), 200000u);
    const auto empty = data.path() + "empty";
    ASSERT_TRUE (data.file ("empty").create());
    EXPECT_TRUE (readRegularFile (empty.c_str(), 0, bytes).ok());
    EXPECT_TRUE (bytes.empty());
}

TEST (FileRead, saysWhyTheSystemRefused)
{
    ScratchDataFolder data;
    const auto path = data.write ("locked", "text");
    chmod (path.c_str(), 0);
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            std::vector<uint8_t> bytes;
            const auto read = readRegularFile (path.c_str(), 100, bytes);
            return read.problem == FileProblem::unreadable && read.systemError == EACCES &&
                   read.describe (100) == "Permission denied" && bytes.empty();
        }));
}

TEST (FileReplacement, replacesTheWholeFileAndLeavesNothingBeside)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        const auto path = data.write ("file", std::string (5000, 'o'));
        chmod (path.c_str(), 0640);

        const auto written = replaceFileWith (path.c_str(), "new", 3);
        EXPECT_TRUE (written.ok()) << written.reason;
        EXPECT_EQ (readText (path), "new");
        EXPECT_EQ (data.entries(), std::vector<std::string> { "file" });

        struct stat info;
        ASSERT_EQ (stat (path.c_str(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, 0640u);

        const auto fresh = data.path() + "fresh";
        EXPECT_TRUE (replaceFileWith (fresh.c_str(), "", 0).ok());
        EXPECT_TRUE (isRegularFile (fresh));
    }
}

// A link planted where a writer with a fixed temporary name would write.
TEST (FileReplacement, neverWritesThroughALinkBesideTheTarget)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        const auto victim = data.write ("victim", "precious");
        const auto path = data.path() + "Hint.repatch";
        ASSERT_TRUE (makeLink (victim, path + ".tmp"));

        EXPECT_TRUE (replaceFileWith (path.c_str(), "patch", 5).ok());
        EXPECT_EQ (readText (victim), "precious");
        EXPECT_TRUE (isRegularFile (path));
        EXPECT_EQ (readText (path), "patch");
    }
}

TEST (FileReplacement, aLinkAtTheTargetKeepsPointingAtTheReplacedFile)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        data.file ("real").createDirectory();
        const auto real = data.write ("real/settings", "old");
        const auto link = data.path() + "settings";
        ASSERT_TRUE (makeLink (real, link));

        EXPECT_TRUE (replaceFileWith (link.c_str(), "new", 3).ok());
        struct stat info;
        ASSERT_EQ (lstat (link.c_str(), &info), 0);
        EXPECT_TRUE (S_ISLNK (info.st_mode));
        EXPECT_EQ (readText (real), "new");
        EXPECT_EQ (data.entries ("real"), std::vector<std::string> { "settings" });
    }
}

TEST (FileReplacement, leavesAloneWhatItMayNotReplace)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        const auto dir = data.path();
        data.file ("folder").createDirectory();
        ASSERT_TRUE (makeFifo (dir + "fifo"));
        ASSERT_TRUE (makeLink (dir + "nowhere/file", dir + "dangling"));

        struct Case
        {
            const char* name;
            const char* reason;
        };
        std::vector<Case> cases = {
            { "folder", "is a folder" },
            { "fifo", "is not a regular file (a pipe, device or socket)" },
            { "absent/file", "No such file or directory" },
            { "dangling", nullptr },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto before = data.entries();
            const auto written = replaceFileWith ((dir + c.name).c_str(), "x", 1);
            EXPECT_EQ (written.failure, FileWrite::Failure::cannotCreate);
            if (c.reason != nullptr)
                EXPECT_EQ (written.reason, c.reason);
            EXPECT_EQ (data.entries(), before);
        }
    }
}

// A file made read-only is the user's word that it stays as it is, even
// though its folder would let it be replaced.
TEST (FileReplacement, leavesAReadOnlyFileAlone)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        chmod (data.path().c_str(), 0777);
        const auto readOnly = data.write ("read-only", "kept");
        chmod (readOnly.c_str(), 0444);

        EXPECT_TRUE (withoutRootPrivileges (
            [&]
            {
                const auto written = replaceFileWith (readOnly.c_str(), "x", 1);
                return written.failure == FileWrite::Failure::cannotCreate && written.reason == "Permission denied";
            }));
        EXPECT_EQ (readText (readOnly), "kept");
        EXPECT_EQ (data.entries(), std::vector<std::string> { "read-only" });
    }
}

// Two saves of one file at once: each writes a file of its own, and the
// target ends up whole, as one of them wrote it.
TEST (FileReplacement, concurrentWritersNeverMixTheirBytes)
{
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary file" : "unnamed new file");
        const NamedTemporaryFilesOnly named (namedOnly);
        ScratchDataFolder data;
        const auto path = data.path() + "shared";
        std::vector<std::string> contents;
        for (char c = 'a'; c < 'a' + 6; ++c)
            contents.push_back (std::string (30000, c));

        std::vector<std::thread> writers;
        std::atomic<int> failures { 0 };
        for (const auto& content : contents)
            writers.emplace_back (
                [&]
                {
                    for (int i = 0; i < 40; ++i)
                        if (! replaceFileWith (path.c_str(), content.data(), content.size()).ok())
                            ++failures;
                });
        for (auto& w : writers)
            w.join();

        EXPECT_EQ (failures, 0);
        EXPECT_NE (std::find (contents.begin(), contents.end(), readText (path)), contents.end());
        EXPECT_EQ (data.entries(), std::vector<std::string> { "shared" });
    }
}

// A save reported as done survives a power cut: after the rename, the
// target's folder (where the new name lives) reaches the disk. Every writer
// goes through the same placement, whichever kind of temporary file it used.
TEST (FileReplacement, everyWriterSyncsTheTargetsFolderAfterTheRename)
{
    ScratchProcessor s;
    const auto dir = s.data.path();
    juce::StringPairArray settings;
    settings.set ("lastStateFile", "/somewhere/a.state");
    const std::string text (5000, 't');

    struct Writer
    {
        const char* name;
        std::string file; // below the data folder
        std::function<bool (const std::string& path)> write;
    };
    const std::vector<Writer> writers = {
        { "replaceFileWith", "file",
          [&] (const std::string& path) { return replaceFileWith (path.c_str(), text.data(), text.size()).ok(); } },
        { "in steps", "render.wav",
          [&] (const std::string& path)
          {
              ReplacementFile file (path.c_str());
              return writeAllBytes (file.descriptor(), text.data(), text.size()) && file.commit().ok();
          } },
        { "patch", "Patches/Bass.repatch",
          [&] (const std::string& path) { return writePatchFile (s.engine, path.c_str()); } },
        { "SysEx export", "Bass.syx",
          [&] (const std::string& path) { return s.processor->ExportSysex (path.c_str()); } },
        { "Gui.ini", "Gui.ini", [&] (const std::string&) { return writeGuiIni (dir.c_str(), GuiSettings {}); } },
        { "settings", "config/Halvorn1x.settings",
          [&] (const std::string& path) { return saveSettingsFile (path, settings).ok(); } },
        { "saved state", "states/My.state",
          [&] (const std::string& path) { return saveStateFile (*s.processor, path.c_str()).ok(); } },
    };
    s.data.file ("Patches").createDirectory();
    s.data.file ("config").createDirectory();
    s.data.file ("states").createDirectory();

    for (const bool namedOnly : { false, true })
        for (const auto& writer : writers)
        {
            SCOPED_TRACE (testing::Message()
                          << writer.name << (namedOnly ? ", named temporary file" : ", unnamed new file"));
            const NamedTemporaryFilesOnly named (namedOnly);
            const auto path = dir + writer.file;
            const auto folder = realFolder (juce::File (path).getParentDirectory().getFullPathName().toStdString());
            WatchedPlacement placement;
            EXPECT_TRUE (writer.write (path));
            EXPECT_TRUE (juce::File (path).existsAsFile());
            const std::vector<std::string> unnamedLog = { "link", "rename", "sync " + folder };
            const std::vector<std::string> namedLog = { "rename", "sync " + folder };
            if (namedOnly || ! makesUnnamedFiles (dir))
                EXPECT_EQ (placement.log, namedLog);
            else
                EXPECT_EQ (placement.log, unnamedLog);
        }

    // A link at the target: the folder of the file it names holds the new name.
    s.data.file ("real").createDirectory();
    const auto real = s.data.write ("real/settings", "old");
    const auto link = dir + "settings-link";
    ASSERT_TRUE (makeLink (real, link));
    WatchedPlacement placement;
    EXPECT_TRUE (replaceFileWith (link.c_str(), "new", 3).ok());
    ASSERT_FALSE (placement.log.empty());
    EXPECT_EQ (placement.log.back(), "sync " + realFolder (dir + "real"));
}

// The data is written and renamed over the target, but the system says the
// new name may not reach the disk: the save is not reported as done. A file
// system that syncs no folders is no failure.
TEST (FileReplacement, aFolderSyncThatFailsFailsTheSave)
{
    struct Case
    {
        int syncError;
        bool saved;
    };
    const Case cases[] = {
        { EIO, false }, { ENOSPC, false }, { EDQUOT, false }, { EINVAL, true }, { EOPNOTSUPP, true },
    };
    for (const bool namedOnly : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << (namedOnly ? "named " : "unnamed ") << std::strerror (c.syncError));
            const NamedTemporaryFilesOnly named (namedOnly);
            ScratchDataFolder data;
            const auto path = data.write ("file", "old");
            WatchedPlacement placement;
            placement.syncError = c.syncError;

            const auto written = replaceFileWith (path.c_str(), "new", 3);
            EXPECT_EQ (written.ok(), c.saved);
            if (! c.saved)
            {
                EXPECT_EQ (written.failure, FileWrite::Failure::notSynced);
                EXPECT_EQ (written.reason,
                           std::string ("written, but its folder could not be synced: ") + std::strerror (c.syncError));
            }
            // Either way the file in place is whole, and nothing is beside it.
            EXPECT_EQ (readText (path), "new");
            EXPECT_EQ (data.entries(), std::vector<std::string> { "file" });
        }
}

// A folder its user may write into but not list cannot be opened to be
// synced: the save goes on as before, leaving that to the system.
TEST (FileReplacement, aFolderItMayNotReadIsStillSavedInto)
{
    ScratchDataFolder data;
    chmod (data.path().c_str(), 0777);
    data.file ("drop").createDirectory();
    const auto drop = data.path() + "drop";
    chmod (drop.c_str(), 0733);
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            WatchedPlacement placement;
            const auto path = drop + "/file";
            return replaceFileWith (path.c_str(), "new", 3).ok() && readText (path) == "new" &&
                   placement.log.back() == "rename";
        }));
}

// A file system that makes unnamed files but cannot link them into a folder:
// the bytes go into a named temporary file, as where no unnamed files are
// made, with the same mode.
TEST (FileReplacement, anUnnamedFileThatCannotBeLinkedIsSavedThroughANamedOne)
{
    ScratchDataFolder data;
    if (! makesUnnamedFiles (data.path()))
        GTEST_SKIP() << "the file system of " << data.path() << " makes no unnamed files";
    const std::string big (300 * 1024, 'b'); // more than one step of the copy
    const auto folder = realFolder (data.path());

    for (const int linkError : { EPERM, EOPNOTSUPP, EXDEV })
    {
        SCOPED_TRACE (std::strerror (linkError));
        const auto replaced = data.write ("replaced", "old");
        chmod (replaced.c_str(), 0640);
        const auto fresh = data.path() + "fresh";
        unlink (fresh.c_str());
        const auto inSteps = data.path() + "in-steps";

        WatchedPlacement placement;
        placement.linkError = linkError;
        const auto written = replaceFileWith (replaced.c_str(), big.data(), big.size());
        EXPECT_TRUE (written.ok()) << written.reason;
        EXPECT_EQ (placement.log, (std::vector<std::string> { "link refused", "rename", "sync " + folder }));
        EXPECT_TRUE (readText (replaced) == big);
        EXPECT_EQ (modeOf (replaced), 0640u);

        const mode_t old = umask (027);
        EXPECT_TRUE (replaceFileWith (fresh.c_str(), "fresh", 5).ok());
        umask (old);
        EXPECT_EQ (readText (fresh), "fresh");
        EXPECT_EQ (modeOf (fresh), 0640u);

        // A writer that goes back to fill in a header leaves the offset mid-file.
        ReplacementFile file (inSteps.c_str());
        ASSERT_TRUE (writeAllBytes (file.descriptor(), "....body", 8));
        ASSERT_EQ (lseek (file.descriptor(), 0, SEEK_SET), 0);
        ASSERT_TRUE (writeAllBytes (file.descriptor(), "head", 4));
        EXPECT_TRUE (file.commit().ok());
        EXPECT_EQ (readText (inSteps), "headbody");

        EXPECT_EQ (data.entries(), (std::vector<std::string> { "fresh", "in-steps", "replaced" }));
    }
}

// The repro: a link at "Hint.repatch.tmp" made the patch writer overwrite
// the file it named and leave the patch a link to it.
TEST (PatchWriter, aPlantedLinkBesideThePatchIsNotFollowed)
{
    ScratchProcessor s;
    const auto victim = s.data.write ("victim", "precious");
    const auto path = s.data.path() + "Hint.repatch";
    ASSERT_TRUE (makeLink (victim, path + ".tmp"));

    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));
    EXPECT_EQ (readText (victim), "precious");
    EXPECT_TRUE (isRegularFile (path));
    EXPECT_EQ (readText (path), patchFileText (s.engine));
}

// Every reader of the processor's own files on a named pipe and on a link to
// /dev/zero: nothing blocks, nothing grows, nothing changes.
TEST (ProcessorFiles, aPipeOrADeviceIsNoFile)
{
    ScratchDataFolder data;
    const auto dir = data.path();
    data.file ("Patches").createDirectory();
    ASSERT_TRUE (makeFifo (dir + "Config.ini"));
    ASSERT_TRUE (makeFifo (dir + "Patches/Hint.repatch"));
    ASSERT_TRUE (makeLink ("/dev/zero", dir + "zero.repatch"));
    ASSERT_TRUE (makeLink ("/dev/zero", dir + "zero.syx"));

    std::unique_ptr<PluginProcessor> p;
    EXPECT_TRUE (finishesWithoutBlockingOn (dir + "Config.ini", [&] { p = std::make_unique<PluginProcessor>(); }));
    ASSERT_NE (p, nullptr);
    EXPECT_STREQ (p->engine->patchName, "Init Patch");
    EXPECT_EQ (p->emulationEngine, 4);

    for (const char* name : { "Patches/Hint.repatch", "zero.repatch" })
    {
        SCOPED_TRACE (name);
        const auto path = dir + name;
        EXPECT_TRUE (finishesWithoutBlockingOn (dir + "Patches/Hint.repatch", [&] { p->loadPatch (path.c_str()); }));
        EXPECT_STREQ (p->engine->patchName, "Init Patch");
    }

    for (const char* name : { "Config.ini", "zero.syx" })
    {
        SCOPED_TRACE (name);
        std::string path = dir + name;
        bool imported = true;
        EXPECT_TRUE (finishesWithoutBlockingOn (dir + "Config.ini", [&] { imported = p->ImportSysex (path.data()); }));
        EXPECT_FALSE (imported);
    }
}

// The app's "Load a saved state..." reads the file it is given.
TEST (ProcessorFiles, aSavedStateIsReadOnlyFromARegularFile)
{
    ScratchDataFolder data;
    const auto dir = data.path();
    ASSERT_TRUE (makeFifo (dir + "fifo.state"));
    ASSERT_TRUE (makeLink ("/dev/zero", dir + "zero.state"));
    data.file ("folder.state").createDirectory();

    auto source = makeProcessor();
    source->uiWidth = 777;
    juce::MemoryBlock block;
    source->getStateInformation (block);
    data.file ("good.state").replaceWithData (block.getData(), block.getSize());

    auto p = makeProcessor();
    for (const char* name : { "fifo.state", "zero.state", "folder.state", "absent.state" })
    {
        SCOPED_TRACE (name);
        bool restored = true;
        EXPECT_TRUE (finishesWithoutBlockingOn (dir + "fifo.state",
                                                [&] { restored = restoreStateFile (*p, (dir + name).c_str()); }));
        EXPECT_FALSE (restored);
        EXPECT_EQ (p->uiWidth, 1876);
    }
    EXPECT_TRUE (restoreStateFile (*p, (dir + "good.state").c_str()));
    EXPECT_EQ (p->uiWidth, 777);
}

// The app's "Save current state..." writes as every writer of ours does: a
// link at the target stays a link, nothing is left beside the file, and
// "Load a saved state..." reads it back.
TEST (ProcessorFiles, aSavedStateIsWrittenAsTheSystemsOwnFilesAre)
{
    ScratchDataFolder data;
    data.file ("states").createDirectory();
    const auto real = data.write ("states/My.state", "old");
    const auto link = data.path() + "My.state";
    ASSERT_TRUE (makeLink (real, link));

    auto source = makeProcessor();
    source->uiWidth = 777;
    const auto written = saveStateFile (*source, link.c_str());
    EXPECT_TRUE (written.ok()) << written.reason;
    EXPECT_FALSE (isRegularFile (link));
    EXPECT_EQ (data.entries ("states"), std::vector<std::string> { "My.state" });
    EXPECT_EQ (data.entries(), (std::vector<std::string> { "My.state", "states" }));

    auto p = makeProcessor();
    EXPECT_TRUE (restoreStateFile (*p, link.c_str()));
    EXPECT_EQ (p->uiWidth, 777);
}
