/*
 * Tests renderOffline end to end in a scratch folder. Each test builds RenderOptions with
 * optionsFor, changes the part it examines, renders, and reads back the WAV, MIDI or dump output.
 * The failing cases come from one table, errorCases, which two tests share: one checks that a
 * refused render leaves the folder exactly as it was, the other that an existing WAV keeps its
 * bytes and its time. Other tests cover the 24-bit conversion toInt24, the sweep of stale
 * temporary files beside outputs and inputs, and how outputs are replaced when a write, rename or
 * folder sync fails. FileSizeLimit, KeptHexDump and WatchedPlacement cause and observe those
 * failures.
 */
#include "OutputFiles.h"
#include "RenderTestSupport.h"
#include "SpecialFiles.h"
#include "TemporaryFiles.h"
#include "state/PatchFile.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace render
{
namespace
{
using test::bytesOf;
using test::writeBytes;

// Fixture whose folder holds song.mid with one note, a named pipe and a link to /dev/zero, made
// anew by SetUp for each test.
class OfflineRender : public test::ScratchFolder
{
public:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        midi = file ("song.mid");
        // The note-off lies at 0.5 s, which every frame count below builds on: at the default
        // 44100 Hz a 0.1 s tail gives 22050 + 4410 frames.
        test::writeMidiFile (midi, { test::oneNote() });
        // Made here once so every test, and the error cases that point an input at them, can use
        // them; if either cannot be made, the test stops.
        ASSERT_TRUE (makeFifo (pipe().getFullPathName().toStdString()));
        ASSERT_TRUE (makeLink ("/dev/zero", zero().getFullPathName().toStdString()));
    }

    // Inputs that are no files: a named pipe and a link to a device.
    juce::File pipe() const { return file ("pipe"); }
    juce::File zero() const { return file ("zero"); }

    // A short render whose WAV and MIDI outputs replace files that hold
    // oldBytes.
    RenderOptions overOldOutputs() const
    {
        // Writing the old bytes is a side effect: each call resets both outputs before the caller
        // renders over them.
        writeBytes (file ("out.wav"), oldBytes);
        writeBytes (file ("sent.mid"), oldBytes);
        auto o = optionsFor (midi, file ("out.wav"));
        o.midiOutput = file ("sent.mid");
        // The short tail keeps the render brief: 0.5 s of notes plus 0.1 s at 44100 Hz is the
        // 22050 + 4410 frames the replacement tests check.
        o.tailSeconds = 0.1;
        return o;
    }

    juce::File midi;
    const std::vector<uint8_t> oldBytes { 'o', 'l', 'd' };
};

// Lists the folder's entries by name without following links, so the pipe and the zero link appear
// as themselves; the sort makes the list comparable with a sorted expected one.
std::vector<std::string> namesIn (const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& f :
         folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.push_back (f.getFileName().toStdString());
    std::sort (names.begin(), names.end());
    return names;
}

struct FormatCase
{
    double rate;
    int block;
    SampleFormat format;
    double tail;
};

TEST_F (OfflineRender, wavLastsTheEventsPlusTheTailInTheChosenFormat)
{
    // Block sizes run from 1 to 65536 and need not divide the length: 512 against 110250 frames at
    // 44100 Hz with a 2 s tail, for example. The count must therefore be exact, not rounded up to
    // whole blocks.
    const FormatCase cases[] = {
        { 44100.0, 512, SampleFormat::float32, 2.0 },  { 48000.0, 480, SampleFormat::int24, 0.5 },
        { 96000.0, 1000, SampleFormat::float32, 0.0 }, { 22050.0, 1, SampleFormat::int24, 0.01 },
        { 8000.0, 65536, SampleFormat::float32, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block));
        auto o = optionsFor (midi, file ("out.wav"));
        o.sampleRate = c.rate;
        o.blockSize = c.block;
        o.format = c.format;
        o.tailSeconds = c.tail;

        const auto result = renderOffline (o);
        ASSERT_TRUE (result.succeeded()) << result.error;

        // The last event, the note-off, lies at 0.5 s.
        const juce::int64 expected = std::llround (0.5 * c.rate) + std::llround (c.tail * c.rate);
        EXPECT_EQ (result.numSamples, expected);
        const auto wav = test::readWav (o.wavOutput);
        ASSERT_TRUE (wav.readable);
        EXPECT_EQ (wav.frames, expected);
        EXPECT_EQ (wav.channels, 2u);
        EXPECT_EQ (wav.sampleRate, c.rate);
        // Only the sample width and kind depend on the format; channels and rate are the same in
        // both.
        EXPECT_EQ (wav.bits, c.format == SampleFormat::int24 ? 24u : 32u);
        EXPECT_EQ (wav.floatingPoint, c.format == SampleFormat::float32);
    }
}

TEST_F (OfflineRender, anEmptyMidiFileGivesTheTailAlone)
{
    // A sequence with no events, so the length is the tail alone: 0.25 s at 44100 Hz is 11025
    // frames.
    test::writeMidiFile (midi, { juce::MidiMessageSequence() });
    auto o = optionsFor (midi, file ("out.wav"));
    o.tailSeconds = 0.25;
    ASSERT_TRUE (renderOffline (o).succeeded());
    EXPECT_EQ (test::readWav (o.wavOutput).frames, 11025);

    // With no tail either, the render has zero frames, yet it still succeeds and leaves a readable
    // WAV.
    o.tailSeconds = 0.0;
    ASSERT_TRUE (renderOffline (o).succeeded());
    const auto wav = test::readWav (o.wavOutput);
    EXPECT_TRUE (wav.readable);
    EXPECT_EQ (wav.frames, 0);
}

TEST (Int24, roundsHalfAwayFromZeroAndClipsSymmetrically)
{
    // Full scale maps to 8388607, not 8388608, so +1 and -1 reach the same magnitude and clipping
    // is symmetric.
    constexpr double step = 1.0 / 8388607.0;
    struct Case
    {
        float sample;
        int32_t expected;
    };
    // Halves round away from zero: 0.5 times 8388607 is 4194303.5, which becomes 4194304, and
    // 1000.5 steps become 1001. Values beyond full scale, infinities included, clip to ±8388607,
    // and NaN gives 0.
    const Case cases[] = {
        { 0.0f, 0 },
        { -0.0f, 0 },
        { 1e-8f, 0 }, // the engine's floor in silence
        { -1e-8f, 0 },
        { (float) (0.49 * step), 0 },
        { (float) (-0.49 * step), 0 },
        { (float) (0.51 * step), 1 },
        { (float) (-0.51 * step), -1 },
        { (float) (1000.5 * step), 1001 },
        { (float) (-1000.5 * step), -1001 },
        { 0.5f, 4194304 },
        { -0.5f, -4194304 },
        { 1.0f, 8388607 },
        { -1.0f, -8388607 },
        { 3.0f, 8388607 },
        { -3.0f, -8388607 },
        { INFINITY, 8388607 },
        { -INFINITY, -8388607 },
        { NAN, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (toInt24 (c.sample), c.expected) << c.sample;
}

TEST_F (OfflineRender, silenceIsZeroAt24Bits)
{
    // Voice 0 runs without a note and leaves a floor of about -1e-8.
    test::writeMidiFile (midi, { juce::MidiMessageSequence() });
    auto o = optionsFor (midi, file ("out.wav"));
    // The floor of 1e-8 lies far under half a step, about 6e-8, so every 24-bit sample must round
    // to exactly 0.
    o.format = SampleFormat::int24;
    o.tailSeconds = 0.25;
    ASSERT_TRUE (renderOffline (o).succeeded());
    const auto wav = test::readWav (o.wavOutput);
    ASSERT_EQ (wav.frames, 11025);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 11025; ++i)
            ASSERT_EQ (wav.audio.getSample (ch, i), 0.0f) << ch << " " << i;
}

TEST_F (OfflineRender, a24BitRenderHoldsTheFloatRenderRounded)
{
    // The same options are rendered once per format, so the two files differ only in how the
    // samples are stored.
    auto o = optionsFor (midi, file ("float.wav"));
    ASSERT_TRUE (renderOffline (o).succeeded());
    const auto floats = test::readWav (o.wavOutput);
    o.wavOutput = file ("int.wav");
    o.format = SampleFormat::int24;
    ASSERT_TRUE (renderOffline (o).succeeded());
    const auto ints = test::readWav (o.wavOutput);

    ASSERT_EQ (ints.frames, floats.frames);
    bool sounded = false;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < (int) floats.frames; ++i)
        {
            // The reader scales 24-bit integers by 1 / 8388608.
            const float x = floats.audio.getSample (ch, i);
            // Multiplying by 8388608, a power of two, undoes the reader's scaling exactly in
            // float, so the stored integer must equal toInt24 of the float sample.
            ASSERT_EQ (ints.audio.getSample (ch, i) * 8388608.0f, (float) toInt24 (x)) << ch << " " << i;
            // Keeps a silent render from passing trivially: at least one sample must stay non-zero
            // after rounding.
            sounded = sounded || toInt24 (x) != 0;
        }
    EXPECT_TRUE (sounded);
}

TEST_F (OfflineRender, withTransmitOffTheMidiOutputsHoldNoMessage)
{
    // The two kinds of MIDI output, chosen by extension.
    for (const char* name : { "sent.syx", "sent.mid" })
    {
        SCOPED_TRACE (name);
        auto o = optionsFor (midi, file ("out.wav"));
        // With transmitSysex off, no message reaches the collector and neither file may hold one.
        o.transmitSysex = false;
        o.midiOutput = file (name);
        test::CollectedMidi collected;
        const auto result = renderOffline (o, &collected);
        ASSERT_TRUE (result.succeeded()) << result.error;
        EXPECT_TRUE (collected.messages.empty());
        ASSERT_TRUE (o.midiOutput.existsAsFile());

        // A .syx output with nothing to send is still created, as an empty file.
        if (o.midiOutput.hasFileExtension ("syx"))
        {
            EXPECT_EQ (o.midiOutput.getSize(), 0);
            continue;
        }
        juce::FileInputStream in (o.midiOutput);
        juce::MidiFile sent;
        ASSERT_TRUE (sent.readFrom (in, false));
        // Converting ticks to seconds lets the track's end be compared with the render's length in
        // seconds.
        sent.convertTimestampTicksToSeconds();
        ASSERT_EQ (sent.getNumTracks(), 1);
        for (const auto* h : *sent.getTrack (0))
            EXPECT_TRUE (h->message.isMetaEvent());
        // The track ends where the render ends: 0.5 s of notes and 2 s of tail.
        EXPECT_DOUBLE_EQ (sent.getLastTimestamp(), 2.5);
    }
}

TEST_F (OfflineRender, acceptsAValidStateBlock)
{
    // A minimal block the processor accepts: the root element it expects, with one attribute.
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.setAttribute ("transmitSysex", 0);
    const auto state = file ("saved.state");
    writeBytes (state, test::stateBlock (root));

    auto o = optionsFor (midi, file ("out.wav"));
    o.stateFile = state;
    const auto result = renderOffline (o);
    EXPECT_TRUE (result.succeeded()) << result.error;
    EXPECT_TRUE (o.wavOutput.existsAsFile());
}

// A name for SCOPED_TRACE and a step that changes the fixture's folder or the options.
struct ErrorCase
{
    const char* name;
    std::function<void (OfflineRender&, RenderOptions&)> arrange;
};

// Each case spoils one input or option of a render that otherwise succeeds.
std::vector<ErrorCase> errorCases()
{
    // Writes the bytes under the fixture's folder and returns that file, so a case can point an
    // option at content it made.
    auto write = [] (OfflineRender& t, const char* name, const std::vector<uint8_t>& bytes)
    {
        writeBytes (t.folder.getChildFile (name), bytes);
        return t.folder.getChildFile (name);
    };
    // Text that is no MIDI file, reused where a patch and a state block must be refused too.
    const std::string text = "this is no MIDI file\n";
    const std::vector<uint8_t> notMidi (text.begin(), text.end());
    // An aprFile payload of 36 zero bytes with byte 2 overwritten; as its case name says, the
    // processor rejects the result.
    auto wrongOperation = test::aprFile (std::vector<uint8_t> (36, 0));
    wrongOperation[2] = 0x36;

    return {
        { "missing MIDI file",
          [] (OfflineRender& t, RenderOptions& o) { o.midiInput = t.folder.getChildFile ("none.mid"); } },
        { "MIDI input is a folder", [] (OfflineRender& t, RenderOptions& o) { o.midiInput = t.folder; } },
        { "invalid MIDI file",
          [=] (OfflineRender& t, RenderOptions& o) { o.midiInput = write (t, "bad.mid", notMidi); } },
        { "missing patch",
          [] (OfflineRender& t, RenderOptions& o) { o.patchFile = t.folder.getChildFile ("none.repatch"); } },
        { "patch without values",
          [=] (OfflineRender& t, RenderOptions& o) { o.patchFile = write (t, "bad.repatch", notMidi); } },
        { "patch whose only Value element is cut short",
          [=] (OfflineRender& t, RenderOptions& o)
          {
              // The only Value element stops inside its opening tag, with no value and no end tag.
              const std::string cut = "<ZivarazIzazi>\n<Value property=\"vcffreq\"  type=\"number\"";
              o.patchFile = write (t, "cut.repatch", std::vector<uint8_t> (cut.begin(), cut.end()));
          } },
        { "missing SysEx file",
          [] (OfflineRender& t, RenderOptions& o) { o.sysexFile = t.folder.getChildFile ("none.syx"); } },
        { "SysEx file the processor rejects",
          [=] (OfflineRender& t, RenderOptions& o) { o.sysexFile = write (t, "ipr.syx", wrongOperation); } },
        { "empty SysEx file", [=] (OfflineRender& t, RenderOptions& o) { o.sysexFile = write (t, "empty.syx", {}); } },
        { "missing state file",
          [] (OfflineRender& t, RenderOptions& o) { o.stateFile = t.folder.getChildFile ("none.state"); } },
        { "state block with a wrong magic number",
          [=] (OfflineRender& t, RenderOptions& o) { o.stateFile = write (t, "bad.state", notMidi); } },
        { "state block of another plug-in", [=] (OfflineRender& t, RenderOptions& o)
          { o.stateFile = write (t, "other.state", test::stateBlock (juce::XmlElement ("OTHER"))); } },
        { "state block nested 100,000 elements deep",
          [=] (OfflineRender& t, RenderOptions& o)
          {
              // 100,000 opening tags that are never closed.
              const auto deep = juce::String::repeatedString ("<a>", 100000).toStdString();
              o.stateFile = write (t, "deep.state", test::stateBlockOfText ("<MYPLUGINSETTINGS>" + deep));
          } },
        { "state block with an instruction after the root starts",
          [=] (OfflineRender& t, RenderOptions& o)
          {
              o.stateFile = write (t, "instruction.state",
                                   test::stateBlockOfText ("<MYPLUGINSETTINGS><?p?>t</MYPLUGINSETTINGS>"));
          } },
        { "state block ending in a bare ampersand",
          [=] (OfflineRender& t, RenderOptions& o) {
              o.stateFile =
                  write (t, "ampersand.state", test::stateBlockOfText ("<MYPLUGINSETTINGS transmitSysex=\"0\"/>&"));
          } },
        { "state block with more than 1024 elements",
          [=] (OfflineRender& t, RenderOptions& o)
          {
              // 1100 empty children put the block over 1024 elements.
              const auto wide = juce::String::repeatedString ("<a/>", 1100).toStdString();
              o.stateFile =
                  write (t, "wide.state", test::stateBlockOfText ("<MYPLUGINSETTINGS>" + wide + "</MYPLUGINSETTINGS>"));
          } },
        { "state block declaring an entity",
          [=] (OfflineRender& t, RenderOptions& o)
          {
              o.stateFile = write (t, "entity.state",
                                   test::stateBlockOfText ("<!DOCTYPE MYPLUGINSETTINGS [<!ENTITY e \"x\">]>"
                                                           "<MYPLUGINSETTINGS uiWidth=\"&e;\"/>"));
          } },
        { "MIDI file on a named pipe", [] (OfflineRender& t, RenderOptions& o) { o.midiInput = t.pipe(); } },
        { "patch on a named pipe", [] (OfflineRender& t, RenderOptions& o) { o.patchFile = t.pipe(); } },
        { "state file on a named pipe", [] (OfflineRender& t, RenderOptions& o) { o.stateFile = t.pipe(); } },
        { "SysEx file on a named pipe", [] (OfflineRender& t, RenderOptions& o) { o.sysexFile = t.pipe(); } },
        { "MIDI file linked to a device", [] (OfflineRender& t, RenderOptions& o) { o.midiInput = t.zero(); } },
        { "patch linked to a device", [] (OfflineRender& t, RenderOptions& o) { o.patchFile = t.zero(); } },
        { "state file linked to a device", [] (OfflineRender& t, RenderOptions& o) { o.stateFile = t.zero(); } },
        { "SysEx file linked to a device", [] (OfflineRender& t, RenderOptions& o) { o.sysexFile = t.zero(); } },
        { "WAV output is a link to a file",
          [] (OfflineRender& t, RenderOptions& o)
          {
              // The link's target is created first, so the output is a link to a real file.
              const auto real = t.folder.getChildFile ("real.wav");
              real.create();
              o.wavOutput = t.folder.getChildFile ("link.wav");
              makeLink (real.getFullPathName().toStdString(), o.wavOutput.getFullPathName().toStdString());
          } },
        { "WAV output is a link to a device",
          [] (OfflineRender& t, RenderOptions& o)
          {
              o.wavOutput = t.folder.getChildFile ("null.wav");
              makeLink ("/dev/null", o.wavOutput.getFullPathName().toStdString());
          } },
        { "WAV output is a named pipe",
          [] (OfflineRender& t, RenderOptions& o)
          {
              o.wavOutput = t.folder.getChildFile ("pipe.wav");
              makeFifo (o.wavOutput.getFullPathName().toStdString());
          } },
        { "MIDI output is a link",
          [] (OfflineRender& t, RenderOptions& o)
          {
              o.midiOutput = t.folder.getChildFile ("link.mid");
              makeLink ("/dev/null", o.midiOutput.getFullPathName().toStdString());
          } },
        { "WAV output without .wav",
          [] (OfflineRender& t, RenderOptions& o) { o.wavOutput = t.folder.getChildFile ("out.mid2"); } },
        { "WAV output in a missing folder",
          [] (OfflineRender& t, RenderOptions& o) { o.wavOutput = t.folder.getChildFile ("no/out.wav"); } },
        { "WAV output is a folder",
          [] (OfflineRender& t, RenderOptions& o)
          {
              // Creating it puts an existing folder with a .wav name where the output would go.
              o.wavOutput = t.folder.getChildFile ("dir.wav");
              o.wavOutput.createDirectory();
          } },
        { "MIDI output with an unknown extension",
          [] (OfflineRender& t, RenderOptions& o) { o.midiOutput = t.folder.getChildFile ("sent.txt"); } },
        { "MIDI output names the MIDI input", [] (OfflineRender&, RenderOptions& o) { o.midiOutput = o.midiInput; } },
        { "sample rate too low", [] (OfflineRender&, RenderOptions& o) { o.sampleRate = 4000.0; } },
        { "block size zero", [] (OfflineRender&, RenderOptions& o) { o.blockSize = 0; } },
        { "negative tail", [] (OfflineRender&, RenderOptions& o) { o.tailSeconds = -1.0; } },
        { "filter type 2", [] (OfflineRender&, RenderOptions& o) { o.filterType = 2; } },
    };
}

// Each case starts from fresh default options with a MIDI output added, so a render that went
// wrong would create both outputs.
TEST_F (OfflineRender, failsWithAReasonAndCreatesNoFile)
{
    for (const auto& c : errorCases())
    {
        SCOPED_TRACE (c.name);
        auto o = optionsFor (midi, file ("out.wav"));
        o.midiOutput = file ("sent.mid");
        c.arrange (*this, o);
        // The snapshot is taken after arrange, so files the case itself makes appear in both
        // lists; any difference is what the render created or removed.
        const auto before =
            folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);

        RenderResult result;
        // Several cases point an input at the named pipe, and opening a FIFO for reading can wait
        // for a writer. The render therefore runs under finishesWithoutBlockingOn, which is given
        // the pipe's path.
        EXPECT_TRUE (
            finishesWithoutBlockingOn (pipe().getFullPathName().toStdString(), [&] { result = renderOffline (o); }));
        EXPECT_FALSE (result.succeeded());
        EXPECT_TRUE (result.error.isNotEmpty());
        // No output and no temporary file, hidden ones included.
        const auto after =
            folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
        // The listing is recursive and does not follow links, so a hidden temporary file anywhere
        // below would show.
        EXPECT_EQ (after, before);
        EXPECT_FALSE (file ("out.wav").existsAsFile());
        EXPECT_FALSE (file ("sent.mid").existsAsFile());
    }
}

// A refused input names what it is, not just that it could not be read.
// A refused patch is refused in words true of it, whatever form its text
// has: values in another form than the writer's, in another file, or none.
TEST_F (OfflineRender, aRefusedPatchIsToldWhyInTrueWords)
{
    // Four texts in different forms, from a Value element with attributes to a bare newline; each
    // must be refused with the same reason.
    const std::string texts[] = {
        "<ZivarazIzazi><Value property=\"vcffreq\" type=\"number\">40</Value></ZivarazIzazi>",
        "<ZivarazIzazi>\n<Value>\n<property>vcffreq</property>\n<value>40</value>\n</Value>\n</ZivarazIzazi>\n",
        "MidiMapSize = 128\n-1\n",
        "\n",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        auto o = optionsFor (midi, file ("out.wav"));
        o.patchFile = file ("refused.repatch");
        writeBytes (o.patchFile, std::vector<uint8_t> (text.begin(), text.end()));
        const auto result = renderOffline (o);
        EXPECT_EQ (result.error, "'" + o.patchFile.getFullPathName() + "' is not a patch file: " + notAPatchReason);
        // Nothing at all is left at the WAV path, not even an empty file.
        EXPECT_FALSE (o.wavOutput.exists());
    }
}

TEST_F (OfflineRender, anInputThatIsNoFileSaysWhatItIs)
{
    struct Case
    {
        const char* name;
        // Pointer to the RenderOptions member the case sets, so one loop covers all four inputs.
        juce::File RenderOptions::*input;
        juce::File path;
        const char* says;
    };
    const Case cases[] = {
        { "patch", &RenderOptions::patchFile, folder, "is a folder" },
        { "state", &RenderOptions::stateFile, folder, "is a folder" },
        { "SysEx", &RenderOptions::sysexFile, folder, "is a folder" },
        { "MIDI", &RenderOptions::midiInput, folder, "is a folder" },
        { "patch", &RenderOptions::patchFile, file ("none"), "no such file" },
        { "SysEx", &RenderOptions::sysexFile, pipe(), "is not a regular file" },
        { "state", &RenderOptions::stateFile, zero(), "is not a regular file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto o = optionsFor (midi, file ("out.wav"));
        o.*c.input = c.path;
        const auto result = renderOffline (o);
        EXPECT_TRUE (result.error.contains (c.says)) << result.error;
        // The error must name the full path as well as the reason.
        EXPECT_TRUE (result.error.contains (c.path.getFullPathName())) << result.error;
    }
}

// The reader the processor restores through decides, and says why it refuses.
TEST_F (OfflineRender, aStateBlockTheProcessorWouldIgnoreIsAnError)
{
    // Each pair is a state text and a word its error must contain.
    const std::pair<std::string, const char*> cases[] = {
        { "<MYPLUGINSETTINGS transmitSysex=\"0\"/>&", "cut off" },
        { "<!DOCTYPE x><MYPLUGINSETTINGS/>", "declares" },
        { "<MYPLUGINSETTINGS><?p?>t</MYPLUGINSETTINGS>", "processing instruction" },
        { "<OTHER/>", "another plug-in" },
    };
    for (const auto& [text, says] : cases)
    {
        SCOPED_TRACE (text);
        writeBytes (file ("bad.state"), test::stateBlockOfText (text));
        auto o = optionsFor (midi, file ("out.wav"));
        o.stateFile = file ("bad.state");
        const auto result = renderOffline (o);
        EXPECT_TRUE (result.error.contains (says)) << result.error;
    }
}

TEST_F (OfflineRender, anErrorLeavesAnExistingWavAsItWas)
{
    // A render that succeeds first supplies the WAV whose bytes and modification time must survive
    // every failing case.
    auto good = optionsFor (midi, file ("out.wav"));
    good.tailSeconds = 0.1;
    ASSERT_TRUE (renderOffline (good).succeeded());
    const auto wavBefore = bytesOf (good.wavOutput);
    const auto timeBefore = good.wavOutput.getLastModificationTime();
    ASSERT_FALSE (wavBefore.empty());

    for (const auto& c : errorCases())
    {
        auto o = good;
        // A 3 s tail would change the file if a case went through, so equal bytes show it was not
        // rewritten.
        o.tailSeconds = 3.0;
        c.arrange (*this, o);
        // Cases that move the WAV output elsewhere cannot touch this file, so they are skipped.
        if (o.wavOutput != good.wavOutput)
            continue;
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (renderOffline (o).succeeded());
        EXPECT_EQ (bytesOf (good.wavOutput), wavBefore);
        // The time check also catches a rewrite that happens to produce the same bytes.
        EXPECT_EQ (good.wavOutput.getLastModificationTime(), timeBefore);
    }

    // A render that succeeds does replace it.
    auto longer = good;
    longer.tailSeconds = 1.0;
    ASSERT_TRUE (renderOffline (longer).succeeded());
    // A 1 s tail gives 22050 + 44100 frames, unlike the 22050 + 4410 left before, so the file was
    // replaced.
    EXPECT_EQ (test::readWav (good.wavOutput).frames, 22050 + 44100);
}

// What renders cut short by a kill left beside the outputs goes when the
// next render starts, whichever kind of new file the render itself uses;
// young files and other programs' files stay.
TEST_F (OfflineRender, removesStaleTemporaryFilesBesideItsOutputs)
{
    // Runs once with the render's usual new files and once with NamedTemporaryFilesOnly set, so
    // the sweep must work either way.
    for (const bool namedOnly : { false, true })
    {
        SCOPED_TRACE (namedOnly ? "named temporary files" : "unnamed new files");
        const NamedTemporaryFilesOnly named (namedOnly);
        const auto wavFolder = file (namedOnly ? "wav-named" : "wav");
        const auto midiFolder = file (namedOnly ? "midi-named" : "midi");
        wavFolder.createDirectory();
        midiFolder.createDirectory();
        // Writes a partial file and backdates it by age seconds; returns whether the backdating
        // worked.
        const auto put = [] (const juce::File& folder, const std::string& name, int age)
        {
            const auto path = folder.getChildFile (juce::String (name)).getFullPathName().toStdString();
            juce::File (path).replaceWithText ("partial");
            return backdate (path, age);
        };
        // Hour-old leftovers of WAV outputs, one of another output name with an upper-case
        // extension; all must go.
        for (const auto& name : { temporaryNameOf ("out.wav"), temporaryNameOf ("Take 2.WAV", "fedcba9876543210") })
            ASSERT_TRUE (put (wavFolder, name, 3600));
        for (const auto& name :
             { temporaryNameOf ("sent.mid"), temporaryNameOf ("sent.midi"), temporaryNameOf ("x.syx") })
            ASSERT_TRUE (put (midiFolder, name, 3600));
        // These stay: a temporary name of a .txt file, which is no output kind, and a .wav
        // leftover only 10 s old.
        const std::vector<std::string> wavKept = { temporaryNameOf ("notes.txt"),
                                                   temporaryNameOf ("young.wav", "0000000000000000") };
        ASSERT_TRUE (put (wavFolder, wavKept[0], 3600));
        ASSERT_TRUE (put (wavFolder, wavKept[1], 10));

        auto o = optionsFor (midi, wavFolder.getChildFile ("out.wav"));
        o.midiOutput = midiFolder.getChildFile ("sent.mid");
        o.tailSeconds = 0.1;
        const auto result = renderOffline (o);
        ASSERT_TRUE (result.succeeded()) << result.error;

        auto expected = wavKept;
        expected.push_back ("out.wav");
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (namesIn (wavFolder), expected);
        // The leftovers for .mid, .midi and .syx are all removed, leaving only the new output.
        EXPECT_EQ (namesIn (midiFolder), std::vector<std::string> { "sent.mid" });
        // The sweep does not shorten the render: 0.5 s + 0.1 s at 44100 Hz.
        EXPECT_EQ (test::readWav (o.wavOutput).frames, 22050 + 4410);
    }
}

// An input named like a leftover is what a user wants back (a save cut
// short may hold it whole): neither the sweep of the output folders nor the
// processor's own at start-up removes it, also under another name, while
// a stale leftover nobody named beside it still goes.
TEST_F (OfflineRender, keepsEveryInputNamedLikeALeftover)
{
    // The patch and state inputs go under data and data/Patches, while the MIDI and SysEx inputs
    // sit beside the output.
    const auto data = file ("data");
    const auto patches = data.getChildFile ("Patches");
    ASSERT_TRUE (patches.createDirectory().wasOk());
    const std::string patchText =
        "<ZivarazIzazi>\n <Value property=\"vcffreq\" type=\"number\" >\n 40\n </Value>\n</ZivarazIzazi>\n";
    const std::vector<uint8_t> patchBytes (patchText.begin(), patchText.end());
    // 36 bytes of 0x20, wrapped by aprFile into a SysEx file the render accepts.
    const std::vector<uint8_t> tone (36, 0x20);
    const auto sysexBytes = test::aprFile (tone);
    juce::XmlElement state ("MYPLUGINSETTINGS");
    state.setAttribute ("transmitSysex", 1);

    enum Role
    {
        midiFile,
        sysex,
        patch,
        savedState
    };
    const struct
    {
        Role role;
        juce::File input;
        std::vector<uint8_t> bytes;
        const char* otherName; // a hard link the command line names it by; null: its own name
    } cases[] = {
        { midiFile, file (temporaryNameOf ("song.wav")), bytesOf (midi), nullptr },
        { sysex, file (temporaryNameOf ("x.syx")), sysexBytes, nullptr },
        { patch, patches.getChildFile (temporaryNameOf ("Mine.repatch", "00000000000000ff")), patchBytes, nullptr },
        { savedState, data.getChildFile (temporaryNameOf ("saved.state", "00000000000000ee")), test::stateBlock (state),
          nullptr },
        { midiFile, file (temporaryNameOf ("take.wav")), bytesOf (midi), "take.mid" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getFileName());
        writeBytes (c.input, c.bytes);
        // 180 s is as old as the leftover beside it, which must go, and far older than the 10 s
        // leftover the previous test keeps, so age alone cannot save the input.
        ASSERT_TRUE (backdate (c.input.getFullPathName().toStdString(), 180));
        // A stale leftover of another name in the same folder; its removal shows that a sweep ran
        // there.
        const auto leftover = c.input.getSiblingFile (temporaryNameOf ("other.wav", "1111111111111111"));
        ASSERT_TRUE (leftover.replaceWithText ("partial"));
        ASSERT_TRUE (backdate (leftover.getFullPathName().toStdString(), 180));

        auto named = c.input;
        if (c.otherName != nullptr)
        {
            // The command line names the file through a hard link, so the sweep must know the
            // input by the file, not by the name given.
            named = file (c.otherName);
            ASSERT_EQ (link (c.input.getFullPathName().toRawUTF8(), named.getFullPathName().toRawUTF8()), 0);
        }
        // Only the midiFile role uses the named file as MIDI input. The ternary below sets the
        // chosen option to the named file; for midiFile it clears the state file instead.
        auto o = optionsFor (c.role == midiFile ? named : midi, file ("song.wav"));
        (c.role == sysex   ? o.sysexFile
         : c.role == patch ? o.patchFile
                           : o.stateFile) = c.role == midiFile ? juce::File() : named;
        const auto result = renderOffline (o);
        EXPECT_TRUE (result.succeeded()) << result.error;
        EXPECT_EQ (bytesOf (c.input), c.bytes);
        EXPECT_FALSE (leftover.exists());
        // Deleting the input lets the next case start without it; the leftover is already gone.
        c.input.deleteFile();
    }
}

TEST_F (OfflineRender, refusesToOverwriteAnInput)
{
    // The WAV output and the patch input below are the same file, sound.wav.
    auto o = optionsFor (midi, midi.withFileExtension ("wav"));
    const auto patch = file ("sound.wav"); // an input that happens to end in .wav
    writeBytes (patch, { '<', 'V', 'a', 'l', 'u', 'e' });
    o.wavOutput = patch;
    o.patchFile = patch;
    EXPECT_FALSE (renderOffline (o).succeeded());
    // The patch keeps its six bytes, so the render was refused before anything replaced it.
    EXPECT_EQ (bytesOf (patch), (std::vector<uint8_t> { '<', 'V', 'a', 'l', 'u', 'e' }));
}

// While it lives, no file this process writes may grow past `bytes`: a
// write beyond fails as on a full disk.
class FileSizeLimit
{
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process. The hard limit stays as it was, so the soft one can be restored.
    explicit FileSizeLimit (rlim_t bytes)
    {
        // Saved first, so the destructor can restore both the limit and the old handler.
        getrlimit (RLIMIT_FSIZE, &saved);
        savedHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { bytes, saved.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, savedHandler);
    }
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit saved {};
    void (*savedHandler) (int) = SIG_DFL;
};

// A hex dump into memory that also keeps the messages it took.
class KeptHexDump : public SentMidiWriter
{
public:
    // dump writes hex text into out, which is declared before dump and so is built first.
    explicit KeptHexDump (double sampleRate)
        : dump (out, sampleRate)
    {
    }
    bool add (juce::int64 sample, const uint8_t* bytes, size_t size) override
    {
        // Each message is kept before the dump sees it, so kept holds all the dump was given, even
        // if add then fails.
        kept.add (sample, bytes, size);
        return dump.add (sample, bytes, size);
    }
    bool finish (juce::int64 renderLength) override { return dump.finish (renderLength); }
    bool flush() override { return dump.flush(); }

    std::string text() const { return out.toString().toStdString(); }

    juce::MemoryOutputStream out;
    HexDumpWriter dump;
    test::CollectedMidi kept;
};

// A render that fails once it has begun, here at a full disk under the WAV
// after more lines than the dump gathers before it writes: when it returns,
// the dump holds the line of every message it took, each whole.
TEST_F (OfflineRender, aWriteThatFailsLeavesTheDumpOfEveryMessageTaken)
{
    // 8000 toggles and a state that has the processor send controller one, rendered at 8000 Hz in
    // blocks of 8, so messages arrive in many small steps.
    writeBytes (file ("toggles.mid"), test::controllerToggles (8000));
    writeBytes (file ("toggles.state"), test::stateSendingControllerOne());
    auto o = optionsFor (file ("toggles.mid"), file ("out.wav"));
    o.stateFile = file ("toggles.state");
    o.sampleRate = 8000.0;
    o.blockSize = 8;
    o.tailSeconds = 0.0;

    KeptHexDump dump (o.sampleRate);
    RenderResult result;
    {
        // The WAV grows past 256 KiB during the render, so the render fails at writeFailed partway
        // through.
        const FileSizeLimit limit (256 * 1024);
        // Rendering in its own scope restores the limit before the outputs and the dump are
        // checked.
        result = renderOffline (o, &dump);
    }
    EXPECT_EQ (result.error, writeFailed (o.wavOutput));
    EXPECT_FALSE (o.wavOutput.exists());

    juce::MemoryOutputStream expected;
    // Rebuilds the expected dump from the kept messages with a fresh HexDumpWriter; the dump under
    // test must equal it byte for byte.
    HexDumpWriter lines (expected, o.sampleRate);
    for (const auto& m : dump.kept.messages)
        lines.add (m.sample, m.bytes.data(), m.bytes.size());
    lines.finish (0);
    // The expected text must pass 65536 bytes, so the case really goes beyond what the dump
    // gathers before it writes.
    ASSERT_GT (expected.getDataSize(), 65536u);
    // Comparing sizes first shows a short dump as a number rather than as two large texts.
    EXPECT_EQ (dump.text().size(), expected.getDataSize());
    EXPECT_TRUE (dump.text() == expected.toString().toStdString());
}

// Each output replaces its file whole or not at all, the WAV first: a MIDI
// output that cannot replace its file leaves the old one beside the new WAV,
// and the error names it.
TEST_F (OfflineRender, theWavReplacesItsFileBeforeTheMidiOutput)
{
    const auto o = overOldOutputs();

    WatchedPlacement placement;
    // Another process takes the MIDI output's new file just before its rename.
    placement.atRename = [] (const std::string& temporary)
    {
        // Only the MIDI output's temporary file is removed, so the WAV's rename goes through.
        if (temporary.find (temporaryNamePrefix ("sent.mid")) != std::string::npos)
            unlink (temporary.c_str());
    };
    const auto result = renderOffline (o);
    EXPECT_TRUE (result.error.startsWith ("cannot replace '" + o.midiOutput.getFullPathName() + "'")) << result.error;
    // The WAV is already the new render: 22050 + 4410 frames.
    EXPECT_EQ (test::readWav (o.wavOutput).frames, 22050 + 4410);
    EXPECT_EQ (bytesOf (o.midiOutput), oldBytes);
    // No temporary file is left behind: the folder holds the fixture's entries and the two
    // outputs.
    EXPECT_EQ (namesIn (folder),
               (std::vector<std::string> { "data", "out.wav", "pipe", "sent.mid", "song.mid", "zero" }));
}

// A file that replaced its target but whose folder could not be synced
// stands new, and the MIDI output still follows the WAV: the render fails
// saying which file may not survive a power cut.
TEST_F (OfflineRender, aFolderThatCannotBeSyncedLeavesTheFilesReplacedAndSaysSo)
{
    const auto o = overOldOutputs();

    WatchedPlacement placement;
    // Every folder sync fails with EIO, while the renames themselves succeed.
    placement.syncError = EIO;
    const auto result = renderOffline (o);
    EXPECT_FALSE (result.succeeded());
    // Both outputs are named, so the MIDI output was still placed after the WAV's folder failed to
    // sync.
    for (const auto& output : { o.wavOutput, o.midiOutput })
        EXPECT_TRUE (result.error.contains ("'" + output.getFullPathName() +
                                            "' was replaced, but it may not survive a power cut"))
            << result.error;
    EXPECT_TRUE (result.error.contains (std::strerror (EIO))) << result.error;
    EXPECT_EQ (test::readWav (o.wavOutput).frames, 22050 + 4410);
    const auto sent = bytesOf (o.midiOutput);
    // A new .mid begins with the MThd header; the min guards against a file shorter than four
    // bytes.
    EXPECT_EQ (std::string (sent.begin(), sent.begin() + std::min<size_t> (sent.size(), 4)), "MThd");
}
} // namespace
} // namespace render
