/*
 * Tests that tuning SysEx received inside a block retunes notes through the MTS client when useMTS
 * is on and receiveSysex is not off, and that voices otherwise take their pitch from the divider
 * table. Each test builds a processor with polyProcessor, sends SysEx and note events through
 * render, then reads the frequency a voice reports. A voice picks up a change of useMTS only after
 * it has rendered once, and a retune sent while a note sounds leaves that note's pitch unchanged.
 */
#include "ProcessorFixture.h"

#include "mts/MTSClient.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Real-time single note tuning change: note 69 to semitone 45 (110 Hz).
const std::vector<uint8_t> retuneA4 = { 0xF0, 0x7F, 0x00, 0x08, 0x02, 0x00, 0x01, 69, 45, 0x00, 0x00, 0xF7 };

// All events go into one block at sample positions 0, 1, 2 and so on, so they are handled in the
// order given: in `{ retuneA4, noteOn }` the retune is applied before the note starts. Each call
// processes one cleared stereo block of 64 samples.
void render (PluginProcessor& p, const std::vector<std::vector<uint8_t>>& events)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& e : events)
        midi.addEvent (e.data(), (int) e.size(), position++);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    p.processBlock (buffer, midi);
}

std::unique_ptr<PluginProcessor> polyProcessor()
{
    auto p = makeProcessor();
    // Turns transmitSysex off and sets parameter 38 (Poly Mode in the parameter table) to 1.0.
    // Held notes then go to separate voices, which the idle-voice test relies on when it checks
    // voice 1.
    p->transmitSysex = 0;
    p->setParameter (38, 1.0f);
    return p;
}
} // namespace

TEST (MtsTuning, receivedTuningSysexRetunesNotesWhenTheSwitchIsOn)
{
    auto p = polyProcessor();
    p->useMTS = 1;
    render (*p, { retuneA4, { 0x90, 69, 100 } });
    EXPECT_DOUBLE_EQ (p->engine->voices[0]->freq, 110.0);
    // The client's own answer for note 69 on channel 1 must match what the voice used.
    EXPECT_DOUBLE_EQ (mts::noteFrequency (p->mtsClient, 69, 1), 110.0);
}

TEST (MtsTuning, tuningSysexIsIgnoredWhileReceiveIsOff)
{
    auto p = polyProcessor();
    p->useMTS = 1;
    p->receiveSysex = 0;
    render (*p, { retuneA4, { 0x90, 69, 100 } });
    EXPECT_DOUBLE_EQ (p->engine->voices[0]->freq, 440.0);
}

TEST (MtsTuning, theSwitchOffKeepsTheDividerTable)
{
    auto p = polyProcessor();
    render (*p, { retuneA4, { 0x90, 69, 100 } });
    // useMTS is never set here, so the voice keeps the divider table's value. That value is
    // 439.995605 stored as a float and widened to double, so the exact comparison fails if the
    // retune was applied.
    EXPECT_EQ (p->engine->voices[0]->freq, (double) (float) 439.995605);
}

TEST (MtsTuning, anIdleVoiceKeepsTheSourceItLastRenderedWith)
{
    auto p = polyProcessor();
    render (*p, { { 0x90, 60, 100 } }); // voice 0 sounds; voice 1 stays idle

    p->useMTS = 1;
    // Voice 0 still holds note 60, so this note goes to voice 1. Voice 1 has not rendered since
    // useMTS changed.
    render (*p, { { 0x90, 69, 100 } });
    // Voice 1 has not rendered since the switch changed: still the divider table.
    EXPECT_EQ (p->engine->voices[1]->freq, (double) (float) 439.995605);

    // Once it has rendered, its next note asks the tuning client.
    render (*p, { { 0x80, 69, 0 } });
    // The note-off block lets voice 1 render with useMTS on. No retune was sent, so the client
    // answers 440 Hz.
    render (*p, { { 0x90, 69, 100 } });
    EXPECT_DOUBLE_EQ (p->engine->voices[1]->freq, 440.0);
}

TEST (MtsTuning, aSoundingNoteKeepsItsPitchWhenTheTuningChanges)
{
    auto p = polyProcessor();
    p->useMTS = 1;
    // The empty block lets the voices render once with useMTS on. The next note-on then asks the
    // client and gets 440 Hz, and the retune sent in the following block does not move that
    // sounding note.
    render (*p, {});
    render (*p, { { 0x90, 69, 100 } });
    render (*p, { retuneA4 });
    EXPECT_DOUBLE_EQ (p->engine->voices[0]->freq, 440.0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
