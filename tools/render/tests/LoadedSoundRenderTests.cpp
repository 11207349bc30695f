// Renders that need the voices' sound, the SysEx receiver and transmitter,
// patch loading and state restore of the processor.

#include "RenderTestSupport.h"

namespace render
{
namespace
{
using test::at;
using test::writeBytes;

// Top value of each Alpha Juno tone byte, in tone-byte order.
std::vector<int> toneDivisors()
{
    std::vector<int> d = { 3, 3, 3, 3, 5, 5, 3, 3, 3, 3, 1 };
    d.insert (d.end(), 24, 127);
    d.push_back (12);
    return d;
}

constexpr size_t vcfFreqRow = 16;
constexpr size_t dcoRangeRow = 6;
constexpr size_t vcaEnvTypeRow = 2;

// A render's result and the MIDI the processor sent.
struct Rendered : RenderResult
{
    std::vector<test::SentMessage> sent;
};

class LoadedSoundRenderTests : public test::ScratchFolder
{
public:
    Rendered renderSequence (const juce::MidiMessageSequence& s, RenderOptions o)
    {
        test::writeMidiFile (o.midiInput, { s });
        test::CollectedMidi collected;
        Rendered rendered;
        static_cast<RenderResult&> (rendered) = renderOffline (o, &collected);
        rendered.sent = std::move (collected.messages);
        return rendered;
    }

    RenderOptions options() const { return optionsFor (file ("in.mid"), file ("out.wav")); }

    static std::vector<uint8_t> toneOf (const test::SentMessage& apr)
    {
        return std::vector<uint8_t> (apr.bytes.begin() + 7, apr.bytes.begin() + 43);
    }

    static void expectApr (const test::SentMessage& e)
    {
        ASSERT_EQ (e.bytes.size(), 44u);
        EXPECT_EQ (std::vector<uint8_t> (e.bytes.begin(), e.bytes.begin() + 7),
                   (std::vector<uint8_t> { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 }));
        EXPECT_EQ (e.bytes.back(), 0xF7);
    }
};

// A patch file with the given values, laid out as the processor writes them.
juce::String patchText (std::initializer_list<std::pair<const char*, int>> values)
{
    juce::String text = "<?xml version=\"1.0\"?>\n<ZivarazIzazi version=\"1.0\" >\n";
    for (const auto& [key, value] : values)
        text << "            <Value property=\"" << key << "\"  type=\"number\" >\n                " << value
             << "\n            </Value>\n";
    return text + "</ZivarazIzazi>\n";
}

juce::MidiMessageSequence noteAt (double startTicks, double endTicks)
{
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 127), startTicks));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 57), endTicks));
    return s;
}

float peak (const juce::AudioBuffer<float>& audio, int start, int end)
{
    float p = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
            p = std::max (p, std::abs (audio.getSample (ch, i)));
    return p;
}

// A note-on at 0.25 s (sample 11025, inside block 21 of 512) sounds from
// there on and not before.
TEST_F (LoadedSoundRenderTests, aNoteSoundsFromItsSamplePosition)
{
    auto o = options();
    o.tailSeconds = 0.5;
    ASSERT_TRUE (renderSequence (noteAt (480.0, 1440.0), o).succeeded());
    const auto wav = test::readWav (o.wavOutput);
    ASSERT_TRUE (wav.readable);
    EXPECT_LT (peak (wav.audio, 0, 11025), 1.0e-3f);
    EXPECT_GT (peak (wav.audio, 11025, 11025 + 4096), 1.0e-2f);
}

// With a low, resonant cutoff; the command line's filter type overrides the
// patch's.
TEST_F (LoadedSoundRenderTests, theTwoFilterModelsSoundDifferent)
{
    const auto patch = file ("resonant.repatch");
    patch.replaceWithText (patchText ({ { "vcffreq", 40 }, { "vcfreso", 90 }, { "filtermode", 1 } }));

    juce::AudioBuffer<float> audio[2];
    for (const int type : { 0, 1 })
    {
        auto o = options();
        o.patchFile = patch;
        o.filterType = type;
        o.tailSeconds = 0.2;
        ASSERT_TRUE (renderSequence (noteAt (0.0, 480.0), o).succeeded());
        audio[type] = test::readWav (o.wavOutput).audio;
    }
    ASSERT_EQ (audio[0].getNumSamples(), audio[1].getNumSamples());
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio[0].getNumSamples(); ++i)
            difference = std::max (difference, std::abs (audio[0].getSample (ch, i) - audio[1].getSample (ch, i)));
    EXPECT_GT (difference, 1.0e-3f);
}

// The processor's tone image starts at zero, so the first block sends the
// whole tone; notes change no tone parameter, so nothing follows.
TEST_F (LoadedSoundRenderTests, transmitSendsTheInitToneOnceAtTheStart)
{
    auto o = options();
    o.midiOutput = file ("sent.syx");
    const auto result = renderSequence (noteAt (0.0, 960.0), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    ASSERT_EQ (result.sent.size(), 1u);
    EXPECT_EQ (result.sent[0].sample, 0);
    expectApr (result.sent[0]);
    const auto tone = toneOf (result.sent[0]);
    EXPECT_EQ (tone[vcfFreqRow], 127);
    EXPECT_EQ (tone[vcaEnvTypeRow], 1);
    EXPECT_EQ (test::bytesOf (o.midiOutput), result.sent[0].bytes);
}

TEST_F (LoadedSoundRenderTests, anImportedSysexFileIsSentBackUnchanged)
{
    const auto divisors = toneDivisors();
    std::vector<uint8_t> tone;
    for (size_t row = 0; row < divisors.size(); ++row)
        tone.push_back ((uint8_t) ((row * 7 + 1) % (size_t) (divisors[row] + 1)));
    const auto syx = file ("tone.syx");
    writeBytes (syx, test::aprFile (tone));

    auto o = options();
    o.sysexFile = syx;
    o.midiOutput = file ("sent.syx");
    o.tailSeconds = 0.05;
    const auto result = renderSequence (juce::MidiMessageSequence(), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    ASSERT_EQ (result.sent.size(), 1u);
    EXPECT_EQ (result.sent[0].sample, 0);
    EXPECT_EQ (test::bytesOf (o.midiOutput), test::aprFile (tone));
}

TEST_F (LoadedSoundRenderTests, aLoadedPatchIsSentAsItsTone)
{
    const auto patchFile = file ("sound.repatch");
    patchFile.replaceWithText (patchText ({ { "vcffreq", 64 }, { "dcorange", 2 } }));

    auto o = options();
    o.patchFile = patchFile;
    o.transmitSysex = true;
    o.tailSeconds = 0.05;
    const auto result = renderSequence (juce::MidiMessageSequence(), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    ASSERT_EQ (result.sent.size(), 1u);
    expectApr (result.sent[0]);
    const auto tone = toneOf (result.sent[0]);
    EXPECT_EQ (tone[vcfFreqRow], 64); // a file value comes back as the same tone byte
    EXPECT_EQ (tone[dcoRangeRow], 2);
}

// A received single-parameter message is sent back at the end of the block
// that holds it: 0.5 s is sample 22050, in the block starting at 22016.
TEST_F (LoadedSoundRenderTests, aReceivedParameterIsEchoedAtTheEndOfItsBlock)
{
    const uint8_t ipr[] = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 };
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage (ipr, (int) sizeof (ipr)), 960.0));

    for (const bool receive : { true, false })
    {
        SCOPED_TRACE (receive ? "receive on" : "receive off");
        auto o = options();
        o.receiveSysex = receive;
        o.tailSeconds = 0.1;
        o.midiOutput = file ("sent.mid");
        const auto result = renderSequence (s, o);
        ASSERT_TRUE (result.succeeded()) << result.error;
        ASSERT_EQ (result.sent.size(), receive ? 2u : 1u);
        expectApr (result.sent[0]);
        if (! receive)
            continue;
        EXPECT_EQ (result.sent[1].sample, 22016);
        EXPECT_EQ (result.sent[1].bytes, std::vector<uint8_t> (ipr, ipr + sizeof (ipr)));
    }
}

TEST_F (LoadedSoundRenderTests, aRestoredStateSetsTheToneAndTheSwitches)
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.setAttribute ("transmitSysex", 1);
    auto* engine = root.createNewChildElement ("Halvorn1x");
    engine->setAttribute ("NumberOfParameters", 60);
    engine->setAttribute ("Parameter14", 0.5);
    const auto state = file ("with-transmit.state");
    writeBytes (state, test::stateBlock (root));

    auto o = options();
    o.stateFile = state;
    o.tailSeconds = 0.05;
    auto result = renderSequence (juce::MidiMessageSequence(), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    ASSERT_EQ (result.sent.size(), 1u);
    EXPECT_EQ (toneOf (result.sent[0])[vcfFreqRow], 63);

    // Without the attribute the restored state turns transmit off, unless
    // the command line turns it on again.
    juce::XmlElement bare ("MYPLUGINSETTINGS");
    writeBytes (state, test::stateBlock (bare));
    result = renderSequence (juce::MidiMessageSequence(), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    EXPECT_TRUE (result.sent.empty());

    o.transmitSysex = true;
    result = renderSequence (juce::MidiMessageSequence(), o);
    ASSERT_TRUE (result.succeeded()) << result.error;
    EXPECT_EQ (result.sent.size(), 1u);
}
} // namespace
} // namespace render
