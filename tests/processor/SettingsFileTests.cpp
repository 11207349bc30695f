// The standalone app's settings file: what it accepts is what JUCE's
// properties file reads and writes; what it refuses is moved aside; what it
// could not read is never written over; and a save says why it failed.

#include "PatchTestSupport.h"
#include "SpecialFiles.h"
#include "StateTestBlocks.h"
#include "TemporaryFiles.h"
#include "state/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace
{
// JUCE's toBase64Encoding writes the byte count, a dot, then the data in JUCE's base-64 form. That
// is the form whose leading byte count the loader checks.
std::string stateValue()
{
    auto p = makeProcessor();
    const auto block = stateOf (*p);
    juce::MemoryBlock memory (block.data(), block.size());
    return memory.toBase64Encoding().toStdString();
}

// What the app's shell keeps: a device setup as XML, the state, numbers and a path.
juce::StringPairArray typicalValues()
{
    // The values need escaping when written: an ampersand already escaped, a negative number, and
    // a path holding quotes and angle brackets.
    juce::StringPairArray values;
    values.set ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" "
                              "audioDeviceRate=\"48000.0\"><MIDIINPUT name=\"Keys &amp; Pads\"/></DEVICESETUP>");
    values.set ("shouldMuteInput", "1");
    values.set ("filterState", juce::String (stateValue()));
    values.set ("windowX", "-12");
    values.set ("lastStateFile", "/home/someone/a \"quoted\" <name>.state");
    return values;
}

juce::PropertiesFile::Options juceOptions()
{
    juce::PropertiesFile::Options options;
    // A negative delay turns off JUCE's timed save, so the file is written only by the explicit
    // save() below.
    options.millisecondsBeforeSaving = -1;
    return options;
}

// The tests expect readSettingsText to return an empty reason on acceptance and a non-empty one on
// refusal. The values are returned either way, and callers may leave out the reason.
SettingsValues valuesOf (const std::string& text, std::string* problem = nullptr)
{
    SettingsValues values;
    const auto why = readSettingsText (reinterpret_cast<const uint8_t*> (text.data()), text.size(), values);
    if (problem != nullptr)
        *problem = why;
    return values;
}

std::string settingsText (const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + body + "</PROPERTIES>\n";
}

std::string stateEntry (const std::string& value)
{
    return "  <VALUE name=\"filterState\" val=\"" + value + "\"/>\n";
}
} // namespace

// The file this app writes is the one JUCE's properties file writes, and
// both read it to the same values.
TEST (SettingsFile, readsAndWritesWhatJucesPropertiesFileDoes)
{
    ScratchDataFolder data;
    const auto values = typicalValues();

    const auto juceFile = data.file ("juce.settings");
    {
        // The inner scope ends the writer before the text is compared and the file is read again.
        juce::PropertiesFile written (juceFile, juceOptions());
        for (int i = 0; i < values.size(); ++i)
            written.setValue (values.getAllKeys()[i], values.getAllValues()[i]);
        ASSERT_TRUE (written.save());
    }
    // The text this app writes must match JUCE's file byte for byte, not just read back to the
    // same values.
    const auto text = settingsFileText (values);
    EXPECT_EQ (text, readText (juceFile.getFullPathName().toStdString()));

    std::string problem;
    const auto read = valuesOf (text, &problem);
    EXPECT_EQ (problem, "");
    juce::PropertiesFile reference (juceFile, juceOptions());
    // Both readers must see the same number of names, and each name must map to the same value.
    ASSERT_EQ (read.size(), (size_t) reference.getAllProperties().size());
    for (const auto& [name, value] : read)
        EXPECT_EQ (value, reference.getValue (name)) << name;
}

// Whatever the app holds when it saves, the next start reads the file back.
TEST (SettingsFile, whatItWritesItReadsBack)
{
    // 600 empty children per list make two large values. "<abc" never closes, and "deep" holds
    // 2000 unclosed "<a>".
    const auto many = juce::String::repeatedString ("<a/>", 600);
    juce::StringPairArray values;
    values.set ("first", "<LIST>" + many + "</LIST>");
    values.set ("second", "<LIST>" + many + "</LIST>");
    values.set ("notXml", "<abc");
    values.set ("deep", juce::String::repeatedString ("<a>", 2000));
    values.set ("plain", "a <b> & \"c\"\n");
    values.set ("mixed", "<A>text<B><C/></B></A>");

    std::string problem;
    const auto read = valuesOf (settingsFileText (values), &problem);
    EXPECT_EQ (problem, "");
    juce::StringPairArray back;
    for (const auto& [name, value] : read)
        back.set (name, value);
    // Of the six values, only the unclosed "<abc" and the 2000 unclosed tags fail to come back,
    // yet no problem is reported, so the file stays readable. The large lists are checked only by
    // how they begin.
    EXPECT_EQ (back.size(), 4);
    EXPECT_EQ (back["plain"], values["plain"]);
    EXPECT_EQ (back["mixed"], values["mixed"]);
    EXPECT_TRUE (back["first"].startsWith ("<LIST>"));
    EXPECT_FALSE (back.containsKey ("notXml"));
    EXPECT_FALSE (back.containsKey ("deep"));
}

TEST (SettingsFile, anEmptyFileHoldsNoValues)
{
    // An empty text, whitespace alone and a UTF-8 byte-order mark followed by a newline all read
    // as no values.
    for (const std::string text : { "", " \n\t", "\xEF\xBB\xBF\n" })
    {
        // The reason starts as "unset", so an empty reason afterwards shows the reader wrote it.
        std::string problem = "unset";
        EXPECT_TRUE (valuesOf (text, &problem).empty());
        EXPECT_EQ (problem, "");
    }
}

// Each of these crashed, hung or aborted the app in JUCE's reader, or is
// no settings file of this app at all.
TEST (SettingsFile, refusesWhatWouldReachJuceUnchecked)
{
    // 100,000 open elements after the root, none closed.
    const auto deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 100000).toStdString();
    // Deep enough for the guards (over 1024 levels); a longer value only
    // makes JUCE's attribute reader slow under the sanitizers.
    const auto deepValue = juce::String::repeatedString ("&lt;a&gt;", 5000).toStdString();
    // The 1000-character entity is expanded twice in a single value.
    const std::string entity = "<!ENTITY e \"" + std::string (1000, 'X') + "\">";

    // The state sizes probe the edges of a signed 32-bit count: -1, 2^31, 2^32 - 1 and -2^31. Then
    // come a count larger than the whole file, a value with no count, and a count whose bytes are
    // no state of this plug-in.
    const std::pair<const char*, std::string> cases[] = {
        { "binary properties", std::string ("PROP\x01\0\0\0", 8) },
        { "no XML", "\x01\x02 not xml at all \xff\xfe" },
        { "cut off", settingsText ("").substr (0, 50) },
        { "100,000 nested elements", deep },
        { "a nested value", settingsText ("  <VALUE name=\"audioSetup\" val=\"" + deepValue + "\"/>\n") },
        { "an instruction after the root", "<PROPERTIES><?p?>t</PROPERTIES>" },
        { "an entity",
          "<!DOCTYPE PROPERTIES [" + entity + "]><PROPERTIES><VALUE name=\"x\" val=\"&e;&e;\"/></PROPERTIES>" },
        { "another root", "<SETTINGS/>" },
        { "state size -1", settingsText (stateEntry ("-1.QUJD")) },
        { "state size 2147483648", settingsText (stateEntry ("2147483648.QUJD")) },
        { "state size 4294967295", settingsText (stateEntry ("4294967295.QUJD")) },
        { "state size -2147483648", settingsText (stateEntry ("-2147483648.QUJD")) },
        { "state size beyond the file", settingsText (stateEntry ("999999999.QUJD")) },
        { "state without size", settingsText (stateEntry ("%%%not base64%%%")) },
        { "state of no plug-in", settingsText (stateEntry ("12.QUJDREVGR0g")) },
        { "text before an element with children (JUCE's one-line writer crashes on it)",
          settingsText ("  <VALUE name=\"audioSetup\"><A>text<B><C/></B></A></VALUE>\n") },
        { "a sound value before a bad one",
          settingsText ("  <VALUE name=\"windowX\" val=\"5\"/>\n" + stateEntry ("-1.QUJD")) },
    };
    // Every case must yield no values at all and a non-empty reason. The last case shows a refusal
    // also drops the sound values read before the bad one.
    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        std::string problem;
        EXPECT_TRUE (valuesOf (text, &problem).empty());
        EXPECT_NE (problem, "");
    }

    // The values of a sound file come through whole, the state included.
    std::string problem;
    // A real state entry plus one plain value read as exactly two values with no reason.
    const auto good =
        valuesOf (settingsText (stateEntry (stateValue()) + "  <VALUE name=\"windowX\" val=\"5\"/>\n"), &problem);
    EXPECT_EQ (problem, "");
    EXPECT_EQ (good.size(), 2u);
}

TEST (SettingsFile, aBrokenFileIsMovedAsideUnderAFreeName)
{
    ScratchDataFolder data;
    const auto path = data.path() + "Halvorn1x.settings";
    const std::string broken = settingsText (stateEntry ("-1.QUJD"));

    // The same broken text is written again each round. Earlier copies still hold ".broken" and
    // ".broken-2", so each move takes the next free suffix and leaves the settings path empty and
    // writable.
    for (const char* movedTo : { ".broken", ".broken-2", ".broken-3" })
    {
        SCOPED_TRACE (movedTo);
        data.write ("Halvorn1x.settings", broken);
        const auto load = loadSettingsFile (path);
        EXPECT_EQ (load.outcome, SettingsLoad::Outcome::movedAside);
        EXPECT_EQ (load.movedTo, path + movedTo);
        EXPECT_TRUE (load.values.empty());
        EXPECT_TRUE (load.mayBeWritten());
        EXPECT_EQ (readText (path + movedTo), broken);
        EXPECT_FALSE (data.file ("Halvorn1x.settings").exists());
        EXPECT_NE (load.message (path).find ("is broken (its filterState does not begin with a byte count); moved it "
                                             "to " +
                                             path + movedTo),
                   std::string::npos)
            << load.message (path);
    }
}

TEST (SettingsFile, aPipeAFolderOrAnOversizedFileIsMovedAside)
{
    ScratchDataFolder data;
    const auto dir = data.path();
    // A named pipe, a folder, a link to /dev/zero, and a file one byte over maxSettingsFileBytes.
    ASSERT_TRUE (makeFifo (dir + "fifo.settings"));
    data.file ("folder.settings").createDirectory();
    ASSERT_TRUE (makeLink ("/dev/zero", dir + "zero.settings"));
    {
        std::ofstream big (dir + "big.settings");
        big << std::string (maxSettingsFileBytes + 1, ' ');
    }

    for (const char* name : { "fifo.settings", "folder.settings", "zero.settings", "big.settings" })
    {
        SCOPED_TRACE (name);
        SettingsLoad load;
        // The load runs under the watchdog, so a reader that blocks on the pipe makes the test
        // fail instead of hanging it.
        EXPECT_TRUE (finishesWithoutBlockingOn (dir + "fifo.settings", [&] { load = loadSettingsFile (dir + name); }));
        EXPECT_EQ (load.outcome, SettingsLoad::Outcome::movedAside);
        // The moved entry may be a pipe, folder or link rather than a regular file, so any entry
        // at the ".broken" name counts.
        EXPECT_TRUE (data.file ((std::string (name) + ".broken").c_str()).existsAsFile() ||
                     data.file ((std::string (name) + ".broken").c_str()).exists());
    }
}

TEST (SettingsFile, absentAndSoundFilesLoad)
{
    ScratchDataFolder data;
    // A missing file is "absent", not broken. typicalValues sets five names, so a sound file loads
    // five values and gives no message.
    EXPECT_EQ (loadSettingsFile (data.path() + "none.settings").outcome, SettingsLoad::Outcome::absent);
    const auto path = data.write ("good.settings", settingsFileText (typicalValues()));
    const auto load = loadSettingsFile (path);
    EXPECT_EQ (load.outcome, SettingsLoad::Outcome::loaded);
    EXPECT_EQ (load.values.size(), 5u);
    EXPECT_EQ (load.message (path), "");
}

// A file the app could not read may hold everything the user had: it is
// neither moved nor written over.
TEST (SettingsFile, aFileThatCannotBeReadIsLeftAlone)
{
    ScratchDataFolder data;
    // When the test runs as root, the load runs as user "nobody", who needs access to the folder.
    chmod (data.path().c_str(), 0777);
    const auto path = data.write ("Halvorn1x.settings", settingsFileText (typicalValues()));
    // A write-only file makes open fail with EACCES, whose text is "Permission denied".
    chmod (path.c_str(), 0200);
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            const auto load = loadSettingsFile (path);
            return load.outcome == SettingsLoad::Outcome::unreadable && ! load.mayBeWritten() &&
                   load.reason == "Permission denied" &&
                   load.message (path).find ("cannot read the settings file " + path) != std::string::npos;
        }));
    // After read access comes back, the file still holds exactly what was written, so the failed
    // load neither moved nor rewrote it.
    chmod (path.c_str(), 0600);
    EXPECT_EQ (readText (path), settingsFileText (typicalValues()));

    // A loop of links cannot be read by anyone.
    const auto loop = data.path() + "loop.settings";
    // A link to itself fails to open for every user, so it counts as unreadable rather than
    // broken.
    ASSERT_TRUE (makeLink (loop, loop));
    const auto load = loadSettingsFile (loop);
    EXPECT_EQ (load.outcome, SettingsLoad::Outcome::unreadable);
    EXPECT_FALSE (load.mayBeWritten());
}

TEST (SettingsFile, aBrokenFileThatCannotBeMovedIsNotWrittenOver)
{
    ScratchDataFolder data;
    const auto path = data.write ("Halvorn1x.settings", "broken");
    // A read-only folder stops the rename that would move the broken file aside, so the outcome is
    // "stuck" and the file may not be written.
    chmod (data.path().c_str(), 0555);
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            const auto load = loadSettingsFile (path);
            return load.outcome == SettingsLoad::Outcome::stuck && ! load.mayBeWritten() &&
                   load.moveFailure == "Permission denied";
        }));
    chmod (data.path().c_str(), 0755);
    EXPECT_EQ (readText (path), "broken");
}

// JUCE's temporary files are all leftovers; ours only once they are stale
// (another instance of the app may be saving).
TEST (SettingsFile, leftoversOfSavesCutShortAreRemoved)
{
    ScratchDataFolder data;
    const auto path = data.path() + "Halvorn1x.settings";
    // Of these, "_temp1a2b3c4d" and "_tempf" carry a hex suffix and are removed. "_temp" has no
    // suffix, "_tempxyz" is not hex, and "Other_" names another file, so these stay.
    for (const char* name : { "Halvorn1x_temp1a2b3c4d.settings", "Halvorn1x_tempf.settings", "Halvorn1x.settings",
                              "Halvorn1x_temp.settings", "Halvorn1x_tempxyz.settings", "Other_temp12.settings",
                              "Halvorn1x.settings.broken" })
        data.write (name, "x");
    // The link has a hex suffix too, but it is kept because it is not a regular file.
    ASSERT_TRUE (makeLink ("/etc/hostname", data.path() + "Halvorn1x_temp99.settings"));
    const auto stale = temporaryNameOf ("Halvorn1x.settings");
    const auto young = temporaryNameOf ("Halvorn1x.settings", "fedcba9876543210");
    const auto another = temporaryNameOf ("other.conf");
    // The stale temporary file and the one for another file are both an hour old, but only this
    // settings file's stale one goes. That makes three removed, and the young one stays.
    ASSERT_TRUE (backdate (data.write (stale.c_str(), "x"), 3600));
    ASSERT_TRUE (backdate (data.write (another.c_str(), "x"), 3600));
    data.write (young.c_str(), "x");

    EXPECT_EQ (removeSettingsLeftovers (path), 3);
    std::vector<std::string> kept = { another,
                                      young,
                                      "Halvorn1x.settings",
                                      "Halvorn1x.settings.broken",
                                      "Halvorn1x_temp.settings",
                                      "Halvorn1x_temp99.settings",
                                      "Halvorn1x_tempxyz.settings",
                                      "Other_temp12.settings" };
    std::sort (kept.begin(), kept.end());
    EXPECT_EQ (data.entries(), kept);
}

TEST (SettingsFile, aSaveThatFailsSaysWhy)
{
    ScratchDataFolder data;
    const auto values = typicalValues();
    data.write ("file", "x");
    data.file ("folder.settings").createDirectory();

    // A regular file as a parent folder fails with ENOTDIR. A folder at the target path gets this
    // module's own reason, "is a folder".
    EXPECT_EQ (saveSettingsFile (data.path() + "file/Halvorn1x.settings", values).reason, "Not a directory");
    EXPECT_EQ (saveSettingsFile (data.path() + "folder.settings", values).reason, "is a folder");

    const auto readOnly = data.write ("read-only.settings", "kept");
    chmod (readOnly.c_str(), 0444);
    data.file ("closed").createDirectory();
    chmod (data.file ("closed").getFullPathName().toRawUTF8(), 0555);
    EXPECT_TRUE (withoutRootPrivileges (
        [&]
        {
            // A read-only file, a read-only folder, and a new subfolder inside that folder all
            // fail with "Permission denied".
            return saveSettingsFile (readOnly, values).reason == "Permission denied" &&
                   saveSettingsFile (data.path() + "closed/Halvorn1x.settings", values).reason == "Permission denied" &&
                   saveSettingsFile (data.path() + "closed/sub/Halvorn1x.settings", values).reason ==
                       "Permission denied";
        }));
    // The failed save left the read-only file's contents untouched.
    EXPECT_EQ (readText (readOnly), "kept");

    // A missing parent folder is created, and the saved file holds exactly the text
    // settingsFileText produces.
    const auto saved = saveSettingsFile (data.path() + "new/Halvorn1x.settings", values);
    EXPECT_TRUE (saved.ok()) << saved.reason;
    EXPECT_EQ (readText (data.path() + "new/Halvorn1x.settings"), settingsFileText (values));
}
