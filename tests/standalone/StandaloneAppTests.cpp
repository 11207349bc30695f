/*
 * Starts the standalone app as a child process in a fresh scratch folder. From its output, its
 * standard error and the settings file it leaves, the tests check how it starts, quits on SIGTERM,
 * saves and restores its state, and copes with broken, unreadable or unwritable settings, stale
 * temporary files, closed standard streams and a JACK server. Each test builds a Scratch, which
 * creates the home, data, patch and settings folders and deletes them all when it goes. startApp
 * runs the app with that environment, with standard error going to the scratch's stderr.txt.
 */
#include "../processor/ProcessorFixture.h"
#include "../processor/SpecialFiles.h"
#include "../processor/TemporaryFiles.h"
#include "ChildProcess.h"
#include "XDisplay.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

// The real standalone app, started the way a user starts it: its own HOME,
// its own data folder, a virtual display, and on request a JACK server on
// the dummy driver.
namespace
{
constexpr int startTimeoutMs = 60000;
constexpr int stopTimeoutMs = 30000;
// The app's last output, with a trailing space and no newline; tests look for it either at the
// very end of the output or anywhere in it.
const char* const versionLine = "Version: Halvorn1x 1.5.2.2 LINUX x86 64-bit ";

// A temporary folder holding the app's HOME, data folder and standard-error file; each Scratch has
// its own, so no test sees another's settings.
class Scratch
{
public:
    Scratch()
        : root (juce::File::createTempFile ("halvorn1x-app"))
    {
        root.createDirectory();
        home().createDirectory();
        data().getChildFile ("Patches").createDirectory();
        settingsFile().getParentDirectory().createDirectory();
    }

    ~Scratch() { root.deleteRecursively(); }

    juce::File home() const { return root.getChildFile ("home"); }
    juce::File data() const { return root.getChildFile ("data"); }
    juce::File settingsFile() const { return home().getChildFile (".config/Halvorn1x.settings"); }
    juce::File errors() const { return root.getChildFile ("stderr.txt"); }
    juce::File file (const char* name) const { return root.getChildFile (name); }

    std::map<std::string, std::string> environment() const
    {
        // HOME sends the app's settings into the scratch home, which is why settingsFile lies
        // under home's .config, and HALVORN1X_DATA_DIR sends its data to the scratch data folder.
        return { { "HOME", home().getFullPathName().toStdString() },
                 { "HALVORN1X_DATA_DIR", data().getFullPathName().toStdString() },
                 // Leaks of the toolkit's own at exit are not this test's subject.
                 { "ASAN_OPTIONS", "detect_leaks=0" } };
    }

private:
    juce::File root;
};

std::unique_ptr<ChildProcess> startApp (const Scratch& scratch, std::map<std::string, std::string> environment = {},
                                        const std::vector<int>& closedDescriptors = {})
{
    auto env = scratch.environment();
    // std::map::insert leaves existing keys alone, so extra entries add to the scratch's
    // environment but cannot replace HOME, the data folder or ASAN_OPTIONS.
    env.insert (environment.begin(), environment.end());
    return std::make_unique<ChildProcess> (HALVORN_APP, std::vector<std::string> {}, env,
                                           scratch.errors().getFullPathName().toStdString(), closedDescriptors);
}

// The app is up once its processor is built and the start-up patch read.
bool waitUntilRunning (ChildProcess& app)
{
    // The trailing newline makes a half-written line in the pipe not count.
    return app.waitForOutput ("Halvorn1x::LoadPatch\n", startTimeoutMs);
}

// Returns the val attribute of the first VALUE element whose name matches, or an empty string when
// the file does not parse or has no such element.
juce::String settingsValue (const juce::File& settings, const juce::String& name)
{
    auto xml = juce::parseXML (settings);
    if (xml == nullptr)
        return {};
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == name)
            return value->getStringAttribute ("val");
    return {};
}

void writeSettings (const juce::File& settings, const juce::String& values)
{
    // values must be complete VALUE elements with their own newlines; any older file is replaced
    // whole.
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values +
                              "</PROPERTIES>\n");
}
} // namespace

TEST (StandaloneApp, printsItsLinesAndQuitsCleanlyOnSigterm)
{
    Scratch scratch;
    auto app = startApp (scratch);
    ASSERT_TRUE (app->started());
    ASSERT_TRUE (waitUntilRunning (*app)) << app->output();
    EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

    // The output must begin with a blank line, the processor's name, 512 numbered JUNOVCF lines
    // and the patch-load line, in exactly this order.
    std::string expected = "\nJuceDemoPluginAudioProcessor\n";
    for (int i = 0; i < 512; ++i)
        expected += "JUNOVCF " + std::to_string (i) + "\n";
    expected += "Halvorn1x::LoadPatch\n";
    const std::string& output = app->output();
    EXPECT_EQ (output.substr (0, expected.size()), expected);
    EXPECT_EQ (output.substr (output.size() - std::string (versionLine).size()), versionLine);

    // Quitting saved the processor's state for the next start.
    EXPECT_TRUE (scratch.settingsFile().existsAsFile());
    juce::MemoryBlock state;
    // The state saved at quit is base64 under filterState and is only checked for holding more
    // than 8 bytes.
    EXPECT_TRUE (state.fromBase64Encoding (settingsValue (scratch.settingsFile(), "filterState")));
    EXPECT_GT (state.getSize(), 8u);
}

// Started with standard output or error closed (a shell's `>&-`), the app
// gave the number to the socket pair of JUCE's message queue, and the lines
// written to the stream went into that socket: with output closed it hung
// before its window showed; with error closed the lines clogged the queue,
// which filled within a few seconds of running, and from then on the app
// ignored SIGTERM and saved nothing.
TEST (StandaloneApp, runsAndQuitsCleanlyWithAStandardStreamClosed)
{
    const struct
    {
        const char* name;
        int descriptor;
    } cases[] = { { "standard output", STDOUT_FILENO }, { "standard error", STDERR_FILENO } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Scratch scratch;
        // The descriptor is closed in the child after standard error was sent to the file, so
        // closing 2 leaves the app with no standard error at all.
        auto app = startApp (scratch, {}, { c.descriptor });
        ASSERT_TRUE (app->started());
        // The window is awaited rather than an output line: with standard output closed, the pipe
        // reaches its end at once and waitForOutput could never succeed.
        EXPECT_TRUE (xdisplay::waitForWindow ("Halvorn1x", startTimeoutMs));
        // Running a while: the clogged queue filled only after some
        // hundreds of messages.
        juce::Thread::sleep (5000);
        // stop gives 0 only when the app exits by itself with status 0 within the timeout; a
        // SIGTERM it ignores ends in a kill and -1.
        EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0);

        juce::MemoryBlock state;
        EXPECT_TRUE (state.fromBase64Encoding (settingsValue (scratch.settingsFile(), "filterState")));
        EXPECT_GT (state.getSize(), 8u);
    }
}

TEST (StandaloneApp, restoresTheStateItSavedOnTheNextStart)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    // A sound and settings that differ from everything a fresh start gives.
    auto original = makeProcessor();
    original->setParameter (14, 0.25f);
    original->setParameter (26, 0.75f);
    // This parameter is checked after the restore through engine->chordCount being 4, not through
    // its own value.
    original->setParameter (48, 4.0f / 6.0f);
    std::strcpy (original->engine->patchName, "Round Trip");
    original->midiCCMap[7] = 14;
    original->filterType = 0;
    original->transmitSysex = 0;
    juce::MemoryBlock state;
    original->getStateInformation (state);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    Scratch scratch;
    // Only filterState is written, so that state is what the first start has to restore.
    writeSettings (scratch.settingsFile(),
                   "  <VALUE name=\"filterState\" val=\"" + state.toBase64Encoding() + "\"/>\n");

    // Two starts: each restores what the one before saved.
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE (start);
        // The second start reads the file the first start saved at quit, so the state must survive
        // the app's own save as well as the test's.
        auto app = startApp (scratch);
        ASSERT_TRUE (waitUntilRunning (*app)) << app->output();
        ASSERT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

        juce::MemoryBlock saved;
        ASSERT_TRUE (saved.fromBase64Encoding (settingsValue (scratch.settingsFile(), "filterState")));
        auto restored = makeProcessor();
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored->engine->params[14], 0.25f);
        EXPECT_EQ (restored->engine->params[26], 0.75f);
        EXPECT_EQ (restored->engine->chordCount, 4);
        EXPECT_STREQ (restored->engine->patchName, "Round Trip");
        EXPECT_EQ (restored->midiCCMap[7], 14);
        EXPECT_EQ (restored->filterType, 0);
        EXPECT_EQ (restored->transmitSysex, 0);
    }
}

TEST (StandaloneApp, survivesCorruptSettings)
{
    // Text that is not XML; a state value that is not base64 in a file without its closing tag; a
    // state in the size-prefixed base64 form; and an audio setup with an unknown device type, a
    // negative rate and a huge buffer size.
    const juce::String corruptSettings[] = {
        "\x01\x02 not xml at all \xff\xfe",
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"%%%not base64%%%\"/>\n",
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" "
        "val=\"12.QUJDREVGR0g\"/>\n</PROPERTIES>\n",
        "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"Nothing\" "
        "audioDeviceRate=\"-5\" audioDeviceBufferSize=\"999999999\"/>\n  </VALUE>\n</PROPERTIES>\n",
    };
    for (const auto& settings : corruptSettings)
    {
        SCOPED_TRACE (settings.substring (0, 60));
        Scratch scratch;
        scratch.settingsFile().replaceWithText (settings);
        auto app = startApp (scratch);
        ASSERT_TRUE (waitUntilRunning (*app)) << app->output();
        EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();
        // The version line, which ends the output of a normal run, shows the app got through to
        // its normal quit.
        EXPECT_NE (app->output().find (versionLine), std::string::npos);
    }
}

// Lines the app itself printed on standard error.
std::vector<std::string> appLines (const Scratch& scratch)
{
    juce::StringArray lines;
    // addLines splits at the line breaks; only lines the app prefixes with "Halvorn1x: " are kept,
    // so other writers' lines on standard error are not counted.
    lines.addLines (scratch.errors().loadFileAsString());
    std::vector<std::string> ours;
    for (const auto& line : lines)
        if (line.startsWith ("Halvorn1x: "))
            ours.push_back (line.toStdString());
    return ours;
}

// Each of these crashed the app at start (stack overflow), aborted it in
// JUCE's Base64 reader (a size prefix that allocates without bound) or hung
// it for ever, at every start, until the file was found and deleted.
TEST (StandaloneApp, aBrokenSettingsFileIsMovedAsideAndTheAppStartsWithDefaults)
{
    const auto deep = juce::String::repeatedString ("<a>", 100000).toStdString();
    // Each &e; expands to the 1,000 X's declared in the DOCTYPE built below: 10,000 references
    // come to 10,000,000 characters.
    const auto references = juce::String::repeatedString ("&e;", 10000).toStdString();

    // Four state sizes at and around the 32-bit limits: -1, 2^31, 2^32 - 1 and -2^31.
    const std::pair<const char*, std::string> cases[] = {
        { "state size -1", "  <VALUE name=\"filterState\" val=\"-1.QUJD\"/>\n" },
        { "state size 2147483648", "  <VALUE name=\"filterState\" val=\"2147483648.QUJD\"/>\n" },
        { "state size 4294967295", "  <VALUE name=\"filterState\" val=\"4294967295.QUJD\"/>\n" },
        { "state size -2147483648", "  <VALUE name=\"filterState\" val=\"-2147483648.QUJD\"/>\n" },
        { "100,000 nested elements", deep },
        { "an instruction after the root", "<?p?>text" },
        { "an entity with 10,000 references", "<VALUE name=\"windowX\" val=\"" + references + "\"/>" },
        { "a named pipe", "" },
    };
    for (const auto& [name, body] : cases)
    {
        SCOPED_TRACE (name);
        Scratch scratch;
        const auto path = scratch.settingsFile().getFullPathName().toStdString();
        std::string original;
        // A FIFO at the settings path has no writer, so opening it for reading in the usual way
        // blocks; it gets no body, and original stays empty to mark this case below.
        if (std::string (name) == "a named pipe")
            ASSERT_TRUE (makeFifo (path));
        else
        {
            // Only the entity case gets a DOCTYPE that declares e; every body is wrapped in
            // PROPERTIES, so the 100,000 <a> elements are never closed.
            original = std::string (std::string (name).find ("entity") != std::string::npos
                                        ? "<!DOCTYPE PROPERTIES [<!ENTITY e \"" + std::string (1000, 'X') + "\">]>"
                                        : "") +
                       "<PROPERTIES>" + body + "</PROPERTIES>\n";
            scratch.settingsFile().replaceWithData (original.data(), original.size());
        }

        auto app = startApp (scratch);
        ASSERT_TRUE (waitUntilRunning (*app)) << scratch.errors().loadFileAsString();
        EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

        const auto lines = appLines (scratch);
        // Exactly one line of the app's own: the move aside is reported, and nothing else goes
        // wrong at start or at quit.
        ASSERT_EQ (lines.size(), 1u) << scratch.errors().loadFileAsString();
        EXPECT_NE (lines[0].find ("the settings file " + path + " is broken ("), std::string::npos) << lines[0];
        EXPECT_NE (lines[0].find ("moved it to " + path + ".broken and starting with default settings"),
                   std::string::npos)
            << lines[0];
        const juce::File aside (path + ".broken");
        // The moved file keeps the exact bytes; for the FIFO, lstat checks that the pipe itself
        // was moved, not a file read from it.
        if (! original.empty())
            EXPECT_TRUE (aside.loadFileAsString().toStdString() == original);
        struct stat info;
        if (original.empty())
            EXPECT_TRUE (lstat ((path + ".broken").c_str(), &info) == 0 && S_ISFIFO (info.st_mode));

        // The app saved its state into a new file.
        juce::MemoryBlock state;
        // After the move a new settings file was saved at the original path.
        EXPECT_TRUE (state.fromBase64Encoding (settingsValue (scratch.settingsFile(), "filterState")));
        EXPECT_GT (state.getSize(), 8u);
    }
}

// The file may hold everything the user had: an app that could not read it
// starts with defaults and leaves it as it is.
TEST (StandaloneApp, aSettingsFileItCannotReadIsNotWrittenOver)
{
    Scratch scratch;
    const auto path = scratch.settingsFile().getFullPathName().toStdString();
    // A link to itself fails every open with ELOOP, whatever the permissions, which the expected
    // message reports as "Too many levels of symbolic links".
    ASSERT_TRUE (makeLink (path, path)); // unreadable even to root

    auto app = startApp (scratch);
    ASSERT_TRUE (waitUntilRunning (*app)) << scratch.errors().loadFileAsString();
    EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

    const auto lines = appLines (scratch);
    ASSERT_EQ (lines.size(), 1u) << scratch.errors().loadFileAsString();
    EXPECT_EQ (lines[0], "Halvorn1x: cannot read the settings file " + path +
                             " (Too many levels of symbolic links); starting with default settings, and the file will "
                             "not be written");
    // readlink does not add a terminating null, hence the zeroed buffer and one byte held back;
    // the link must still point at itself, so the app neither replaced nor removed it.
    char target[4096] = {};
    ASSERT_GT (readlink (path.c_str(), target, sizeof (target) - 1), 0);
    EXPECT_EQ (std::string (target), path);
}

TEST (StandaloneApp, aSaveThatFailsSaysWhereAndWhy)
{
    Scratch scratch;
    // The folder of the settings file is a file.
    const auto folder = scratch.settingsFile().getParentDirectory();
    folder.deleteRecursively();
    // With a regular file in place of .config, saving the settings fails with ENOTDIR, which the
    // message names.
    folder.replaceWithText ("not a folder");

    auto app = startApp (scratch);
    ASSERT_TRUE (waitUntilRunning (*app)) << scratch.errors().loadFileAsString();
    EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

    const auto lines = appLines (scratch);
    ASSERT_EQ (lines.size(), 1u) << scratch.errors().loadFileAsString();
    EXPECT_EQ (lines[0], "Halvorn1x: cannot save the settings to " +
                             scratch.settingsFile().getFullPathName().toStdString() + ": Not a directory");
}

// A kill during a save left the temporary file of the save for ever. At the
// next start the stale ones go, from the settings folder, the data folder
// and the patch folder; a young one may belong to another running instance
// and stays.
TEST (StandaloneApp, removesWhatKilledSavesLeftBehind)
{
    Scratch scratch;
    const auto folder = scratch.settingsFile().getParentDirectory();
    // Each file gets 100,000 bytes and is then backdated by age (3600 for the stale ones, 0 for
    // the young); the result of backdate is returned so ASSERT_TRUE catches a failure.
    const auto put = [] (const juce::File& file, int age)
    {
        file.replaceWithText (juce::String::repeatedString ("x", 100000));
        return backdate (file.getFullPathName().toStdString(), age);
    };
    const auto young = temporaryNameOf ("Halvorn1x.settings", "fedcba9876543210");
    // Young as well, yet missing from the names expected afterwards, so it must go despite its
    // age.
    ASSERT_TRUE (put (folder.getChildFile ("Halvorn1x_temp5e3a9f01.settings"), 0));
    ASSERT_TRUE (put (folder.getChildFile (temporaryNameOf ("Halvorn1x.settings", "00112233445566ff")), 3600));
    ASSERT_TRUE (put (folder.getChildFile (young), 0));
    // Not a temporary file, so it must stay.
    folder.getChildFile ("Other.settings").replaceWithText ("kept");
    const auto gui = scratch.data().getChildFile (temporaryNameOf ("Gui.ini"));
    const auto patch = scratch.data().getChildFile ("Patches/" + temporaryNameOf ("Bass.repatch"));
    const auto youngPatch = scratch.data().getChildFile ("Patches/" + temporaryNameOf ("Lead.repatch"));
    ASSERT_TRUE (put (gui, 3600));
    ASSERT_TRUE (put (patch, 3600));
    ASSERT_TRUE (put (youngPatch, 0));

    auto app = startApp (scratch);
    ASSERT_TRUE (waitUntilRunning (*app)) << scratch.errors().loadFileAsString();
    EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();

    std::vector<std::string> names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.push_back (f.getFileName().toStdString());
    std::sort (names.begin(), names.end());
    // The young temporary file, the settings file saved at quit and Other.settings; sorted because
    // findChildFiles returns them in no fixed order.
    EXPECT_EQ (names, (std::vector<std::string> { young, "Halvorn1x.settings", "Other.settings" }));
    EXPECT_FALSE (gui.exists());
    EXPECT_FALSE (patch.exists());
    EXPECT_TRUE (youngPatch.exists());
}

TEST (StandaloneApp, playsThroughAJackServer)
{
    Scratch scratch;
    // The test's pid in the server name gives each run its own JACK server.
    const std::string server = "halvorn1x-test-" + std::to_string (getpid());
    const std::map<std::string, std::string> jackEnvironment = { { "JACK_DEFAULT_SERVER", server },
                                                                 { "JACK_NO_AUDIO_RESERVATION", "1" } };

    // The dummy driver needs no sound hardware; 48000 Hz and 512-frame periods match the rate and
    // buffer size written to the settings below.
    ChildProcess jack ("jackd", { "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" }, jackEnvironment,
                       scratch.file ("jackd.txt").getFullPathName().toStdString());
    ASSERT_TRUE (jack.started());
    // jack_wait has its own 20-second limit inside wait's 30 seconds.
    ChildProcess waitForJack ("jack_wait", { "-w", "-t", "20" }, jackEnvironment);
    ASSERT_EQ (waitForJack.wait (30000), 0) << scratch.file ("jackd.txt").loadFileAsString();

    writeSettings (scratch.settingsFile(),
                   "  <VALUE name=\"audioSetup\">\n"
                   "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"\n"
                   "                 audioInputDeviceName=\"system\" audioDeviceRate=\"48000.0\"\n"
                   "                 audioDeviceBufferSize=\"512\"/>\n"
                   "  </VALUE>\n");

    auto app = startApp (scratch, jackEnvironment);
    ASSERT_TRUE (waitUntilRunning (*app)) << app->output();

    // The app's output ports appear once its audio device runs; record them.
    const auto recording = scratch.file ("recording.wav");
    // Polls jack_lsp 300 times at 0.2 s, about 60 s, for the second output port; the shell exits 0
    // once it is listed and 1 otherwise.
    ChildProcess lsp ("sh",
                      { "-c", "for i in $(seq 300); do jack_lsp | grep -q 'Halvorn1x:out_2' && exit 0; "
                              "sleep 0.2; done; exit 1" },
                      jackEnvironment);
    ASSERT_EQ (lsp.wait (90000), 0);
    // Records one second of both outputs as 32-bit samples into the WAV file.
    ChildProcess rec ("jack_rec",
                      { "-f", recording.getFullPathName().toStdString(), "-d", "1", "-b", "32", "Halvorn1x:out_1",
                        "Halvorn1x:out_2" },
                      jackEnvironment, scratch.file ("jack_rec.txt").getFullPathName().toStdString());
    EXPECT_EQ (rec.wait (30000), 0) << scratch.file ("jack_rec.txt").loadFileAsString();

    EXPECT_EQ (app->stop (SIGTERM, stopTimeoutMs), 0) << scratch.errors().loadFileAsString();
    EXPECT_NE (app->output().find (versionLine), std::string::npos);
    // The server stops only after the app, so the app never loses its audio device while it quits.
    jack.stop (SIGTERM, 10000);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (recording));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GT (reader->lengthInSamples, 0);
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    // Every sample must be finite: a NaN or an infinity in the recording fails, and silence
    // passes.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << " " << i;
}
