/*
 * Drives PluginProcessor::processBlock with hand-built MIDI buffers, one block at a time as a host
 * does. Afterwards it checks the processor's performance fields, the engine and its voices. The
 * tests cover how a block is split at event positions, which events are dropped, and that input
 * events are consumed. They also cover how controllers, MIDI learn and the controller map set
 * parameters, and which voices are rendered in mono, poly and chord modes. Odd block shapes and
 * malformed bytes must do no harm. The Renderer fixture builds a processor in poly mode with SysEx
 * transmission off.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Deprecated declarations used below would warn under GCC-like compilers; that warning is silenced
// up to the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Bytes = std::vector<uint8_t>;

struct Event
{
    int position;
    Bytes bytes;
};

// Renders one block of numSamples with the events, as a host does.
juce::MidiBuffer renderBlock (PluginProcessor& p, const std::vector<Event>& events, int numSamples = 256,
                              int channels = 2)
{
    // The same buffer is the host's input and the processor's output, so the returned buffer shows
    // what processBlock left in it.
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.position);
    // Cleared so that any signal read back came from the engine.
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    p.processBlock (buffer, midi);
    return midi;
}

// The channel is 1-based, so channel 1 gives status 0x90 and channel 16 gives 0x9F.
Bytes noteOn (int note, int velocity = 100, int channel = 1)
{
    return { (uint8_t) (0x90 + channel - 1), (uint8_t) note, (uint8_t) velocity };
}

Bytes noteOff (int note, int channel = 1)
{
    return { (uint8_t) (0x80 + channel - 1), (uint8_t) note, 0x40 };
}

Bytes controller (int number, int value, int channel = 1)
{
    return { (uint8_t) (0xB0 + channel - 1), (uint8_t) number, (uint8_t) value };
}

class Renderer : public ::testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> p = makeProcessor();
    // Declared after p, so it is initialised from this fixture's processor.
    AlphaJuno& engine = *p->engine;

    void SetUp() override
    {
        p->transmitSysex = 0;       // keep the output buffer to what these tests send
        p->setParameter (38, 1.0f); // poly
    }
};
} // namespace

TEST_F (Renderer, aNoteSoundsFromItsEventPosition)
{
    for (int position : { 0, 1, 100, 511 })
    {
        // A fresh processor per position, so a note from an earlier position cannot sound in this
        // one.
        auto q = makeProcessor();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), position);
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        q->processBlock (buffer, midi);
        juce::AudioBuffer<float> next (2, 512);
        next.clear();
        juce::MidiBuffer none;
        q->processBlock (next, none);

        // Before the event only the anti-denormal residue of the idle voice.
        for (int i = 0; i < position; ++i)
            ASSERT_LT (std::abs (buffer.getSample (0, i)), 1.0e-6f) << position << " " << i;
        // The second block has no events, so its signal shows the note keeps sounding past the
        // block it started in.
        EXPECT_GT (next.getMagnitude (0, 0, 512), 1.0e-3f) << position;
    }
}

TEST_F (Renderer, dispatchesNotesOnEveryChannel)
{
    renderBlock (*p, { { 0, noteOn (60, 100, 1) }, { 10, noteOn (62, 90, 16) } });
    EXPECT_TRUE (engine.voices[0]->active);
    EXPECT_EQ ((int) engine.voices[0]->note, 60);
    // The two notes go to voices 0 and 1 in turn, whatever their channels, and keyDown holds each
    // note's velocity.
    EXPECT_EQ ((int) engine.voices[1]->note, 62);
    EXPECT_EQ (engine.keyDown[62], 90);

    // A note-on with velocity 0 is a note-off.
    renderBlock (*p, { { 5, noteOn (60, 0) }, { 6, noteOff (62, 3) } });
    EXPECT_FALSE (engine.voices[0]->gate);
    // Note 62, started on channel 16, is released by a note-off on channel 3, so a release matches
    // on the note number alone.
    EXPECT_FALSE (engine.voices[1]->gate);
    EXPECT_EQ (engine.keyDown[60], 0);
}

TEST_F (Renderer, dropsEventsOutsideTheBlock)
{
    // Positions must lie in 0 .. numSamples - 1. -5, 256 and 300 are all dropped before any
    // handling, since not even the MIDI LED lights.
    auto out = renderBlock (*p, { { -5, noteOn (60) }, { 256, noteOn (61) }, { 300, noteOn (62) } }, 256);
    EXPECT_EQ (engine.keyDown[60], 0);
    EXPECT_EQ (engine.keyDown[61], 0);
    EXPECT_EQ (engine.keyDown[62], 0);
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (p->midiActivity, 0);
}

TEST_F (Renderer, consumesItsInputEvents)
{
    auto out = renderBlock (*p, { { 3, noteOn (60) }, { 4, controller (7, 100) } });
    // Handled events are removed from the buffer, so nothing is passed back to the host.
    EXPECT_TRUE (out.isEmpty());
}

TEST_F (Renderer, performanceControllersSetTheProcessorFields)
{
    // Pitch bend sends its LSB first, so 00 40 is 0x40 << 7 = 8192, the centre. Channel pressure
    // on channel 4 still sets aftertouch.
    renderBlock (*p, { { 0, { 0xE0, 0x00, 0x40 } }, { 1, { 0xD3, 55 } } });
    EXPECT_EQ (p->pitchBend, 8192);
    EXPECT_EQ (p->aftertouch, 55);
    // Polyphonic pressure also feeds the single aftertouch field; 7F 7F is the top bend, 16383.
    renderBlock (*p, { { 0, { 0xA0, 60, 77 } }, { 1, { 0xE5, 0x7F, 0x7F } } });
    EXPECT_EQ (p->aftertouch, 77);
    EXPECT_EQ (p->pitchBend, 16383);

    // The pedal's on threshold lies between 63 and 64.
    renderBlock (*p, { { 0, controller (64, 64) } });
    EXPECT_EQ (p->sustainPedal, 1);
    renderBlock (*p, { { 0, controller (64, 63) } });
    EXPECT_EQ (p->sustainPedal, 0);

    // Controller 1 with nothing mapped only moves the wheel.
    const float before = engine.params[1];
    renderBlock (*p, { { 0, controller (1, 100) } });
    EXPECT_EQ (p->modWheel, 100);
    EXPECT_EQ (engine.params[1], before);
}

TEST_F (Renderer, performanceStateReachesTheEngineAtTheNextSegment)
{
    // The bend arrives between two segments of this block; the second sees it.
    renderBlock (*p, { { 10, { 0xE0, 0x00, 0x40 } }, { 20, noteOn (60) } });
    // The bend is scaled as 8192 / 16383 in float before widening, and each voice holds it as a
    // float, so both compare exactly.
    EXPECT_EQ (engine.bendAmount, (double) (8192.0f / 16383.0f));
    EXPECT_EQ (engine.voices[0]->bendAmount, (double) (float) engine.bendAmount);

    // Fields set directly between blocks reach the engine as amounts at the next segment, with 127
    // giving 1.0.
    p->modWheel = 127;
    p->aftertouch = 127;
    renderBlock (*p, {});
    EXPECT_EQ (engine.modWheelAmount, 1.0);
    EXPECT_EQ (engine.aftertouchAmount, 1.0);
}

TEST_F (Renderer, optionSwitchesOverwriteTheirParametersEverySegment)
{
    p->setParameter (55, 0.7f);
    p->setParameter (59, 0.7f);
    p->aftertouchEnabled = 1;
    p->retriggerDCO = 1;
    p->retriggerLFO = 0;
    p->filterType = 0;
    // The switch fields win over the 0.7 set through setParameter on 55 and 59, in the engine and
    // in every voice checked, voice 20 included.
    renderBlock (*p, {});
    for (const float* params : { engine.params, engine.voices[0]->params, engine.voices[15]->params })
    {
        EXPECT_EQ (params[55], 1.0f);
        EXPECT_EQ (params[56], 1.0f);
        EXPECT_EQ (params[57], 0.0f);
        EXPECT_EQ (params[59], 0.0f);
    }
    EXPECT_EQ (engine.voices[20]->params[59], 0.0f);
}

TEST_F (Renderer, takesTheHostSampleRateEverySegment)
{
    // Prepared at 96 kHz with 128-sample blocks; the rate must reach the engine and the voices
    // while rendering.
    auto q = makeProcessor (96000.0, 128);
    renderBlock (*q, {});
    EXPECT_EQ (q->engine->sampleRate, 96000.0);
    EXPECT_EQ (q->engine->voices[15]->sampleRate, 96000.0);
}

TEST_F (Renderer, allNotesOffAndAllSoundOffReleaseEveryNote)
{
    // Controllers 120 and 123 both close every gate and clear keyDown.
    for (int number : { 120, 123 })
    {
        renderBlock (*p, { { 0, noteOn (60) }, { 0, noteOn (64) } });
        renderBlock (*p, { { 7, controller (number, 0) } });
        EXPECT_FALSE (engine.voices[0]->gate) << number;
        EXPECT_FALSE (engine.voices[1]->gate) << number;
        EXPECT_EQ (engine.keyDown[64], 0);
    }
}

TEST_F (Renderer, aReleasedPedalReleasesHeldVoicesAtTheNextSegmentStart)
{
    renderBlock (*p, { { 0, controller (64, 127) }, { 1, noteOn (60) }, { 2, noteOff (60) } });
    // With the pedal down, a note-off leaves the gate open and marks the voice as held.
    EXPECT_TRUE (engine.voices[0]->heldBySustain);
    EXPECT_TRUE (engine.voices[0]->gate);

    // The pedal comes up on the block's last sample: the one-sample segment
    // after it releases the voice.
    renderBlock (*p, { { 255, controller (64, 0) } });
    EXPECT_FALSE (engine.voices[0]->gate);
    EXPECT_EQ (engine.voices[0]->envStage, 5);
}

TEST_F (Renderer, monoRendersOnlyVoiceZero)
{
    struct Case
    {
        float polyMode, chordMode, chordMemory;
        bool othersRendered;
    };
    // Voice 1 is rendered only in poly mode or in chord mode without chord memory; mono mode and
    // chord mode with memory render voice 0 alone.
    for (auto c : { Case { 0.0f, 0.0f, 0.0f, false }, Case { 0.0f, 1.0f, 1.0f, false }, Case { 1.0f, 0.0f, 0.0f, true },
                    Case { 0.0f, 1.0f, 0.0f, true } })
    {
        auto q = makeProcessor();
        q->transmitSysex = 0;
        q->setParameter (38, c.polyMode);
        q->setParameter (47, c.chordMode);
        q->setParameter (46, c.chordMemory);
        auto& voice = *q->engine->voices[1];
        voice.active = true; // as if it still sounded from before
        // A full bend makes a rendered voice take bendAmount 16383 / 16383 = 1.0, so the check
        // tells whether voice 1 was rendered.
        q->pitchBend = 16383;
        renderBlock (*q, {});
        // A rendered voice takes the engine's copies at its segment start.
        EXPECT_EQ (voice.bendAmount == 1.0, c.othersRendered)
            << c.polyMode << " " << c.chordMode << " " << c.chordMemory;
    }
}

TEST_F (Renderer, voicesStartEachSegmentFromVoiceZerosLfoPhase)
{
    renderBlock (*p, { { 0, noteOn (60) }, { 0, noteOn (64) } });
    // Voice 1's phase is set elsewhere so the check shows it gets overwritten from voice 0.
    engine.voices[1]->lfoPhase = 0.9;
    renderBlock (*p, {}, 256);
    // Voice 1 starts from the phase voice 0 reached at the segment's end and
    // runs its own copy through the segment after it.
    const double expected = engine.voices[0]->lfoPhase + 256 * engine.voices[0]->lfoInc;
    // The phase wraps into 0 .. 1, hence the fractional part.
    EXPECT_NEAR (engine.voices[1]->lfoPhase, expected - std::floor (expected), 1e-12);
}

TEST_F (Renderer, learnsTheTouchedParameterFromTheNextController)
{
    p->midiLearnEnabled = 1;
    // setParameter makes 14 the touched parameter that learning binds.
    p->setParameter (14, 0.2f);
    renderBlock (*p, { { 0, controller (74, 127) } });
    EXPECT_EQ (p->midiCCMap[74], 14);
    // The learning controller also drives the parameter at once: 127 gives 1.0.
    EXPECT_EQ (engine.params[14], 1.0f);

    // The next controller takes the binding away from the first.
    renderBlock (*p, { { 0, controller (71, 0) } });
    EXPECT_EQ (p->midiCCMap[74], -1);
    EXPECT_EQ (p->midiCCMap[71], 14);
    EXPECT_EQ (engine.params[14], 0.0f);

    // Learning off: the map drives the parameter; controllers 64, 120, 123 never bind.
    p->midiLearnEnabled = 0;
    renderBlock (*p, { { 0, controller (71, 127) }, { 1, controller (74, 0) } });
    // Controller 74 is no longer mapped, so its value of 0 leaves parameter 14 at the 1.0 set by
    // controller 71.
    EXPECT_EQ (engine.params[14], 1.0f);
    p->midiLearnEnabled = 1;
    renderBlock (*p, { { 0, controller (64, 0) }, { 1, controller (123, 0) } });
    EXPECT_EQ (p->midiCCMap[64], -1);
    EXPECT_EQ (p->midiCCMap[123], -1);
}

TEST_F (Renderer, everyControllerValueOfBendRangeBendsByTheChoiceShown)
{
    // No other pitch modulation: a full bend up against a full bend down
    // spans twice the bend range.
    for (int i : { 1, 2, 4 })
        p->setParameter (i, 0.0f);
    // Controller 20 drives parameter 5, the bend range whose displayed text is compared with the
    // measured bend.
    p->midiCCMap[20] = 5;
    renderBlock (*p, { { 0, noteOn (60) } });
    const auto bend = [] (int value) { return Bytes { 0xE0, (uint8_t) (value & 0x7F), (uint8_t) (value >> 7) }; };
    for (int value = 0; value < 128; ++value)
    {
        renderBlock (*p, { { 0, controller (20, value) }, { 0, bend (16383) } });
        const double up = engine.voices[0]->phaseInc;
        renderBlock (*p, { { 0, bend (0) } });
        const double down = engine.voices[0]->phaseInc;

        char text[256];
        engine.getParameterText (5, text);
        const int shown = std::atoi (text);
        // Full up over full down spans two bend ranges, so log2 of the ratio times 12, halved,
        // gives the range in semitones. A range of 12 gives a ratio of 4 and 12 semitones.
        const double semitones = std::log2 (up / down) * 12.0 / 2.0;
        EXPECT_NEAR (semitones, shown, 1e-9) << "controller value " << value << " shows \"" << text << "\"";
    }
}

TEST_F (Renderer, learningTakesOnlyTheFirstDuplicateBinding)
{
    p->midiLearnEnabled = 1;
    p->midiCCMap[3] = 18;
    p->midiCCMap[9] = 18;
    p->setParameter (18, 0.0f);
    renderBlock (*p, { { 0, controller (20, 64) } });
    // Learning removes only the first map entry bound to 18, in controller order, so controller 9
    // keeps its binding next to the new one on 20.
    EXPECT_EQ (p->midiCCMap[3], -1);
    EXPECT_EQ (p->midiCCMap[9], 18);
    EXPECT_EQ (p->midiCCMap[20], 18);
}

TEST_F (Renderer, learningWithoutATouchedParameterUsesTheMap)
{
    p->midiLearnEnabled = 1;
    p->touchedParameter = -1;
    p->midiCCMap[7] = 26;
    // With no touched parameter, learning binds nothing and the controller acts through the map.
    renderBlock (*p, { { 0, controller (7, 127) } });
    EXPECT_EQ (engine.params[26], 1.0f);
    EXPECT_EQ (p->midiCCMap[7], 26);
}

TEST_F (Renderer, mapEntriesBeyondTheCarriedBlockDoNothing)
{
    p->midiCCMap[7] = 117;
    p->midiCCMap[8] = 70;
    p->midiCCMap[9] = 200;
    renderBlock (*p, { { 0, controller (7, 127) }, { 1, controller (8, 127) }, { 2, controller (9, 127) } });
    // Only entry 70 sets its parameter; entries 117 and 200 neither set one nor become the touched
    // parameter.
    EXPECT_EQ (engine.params[70], 1.0f);
    EXPECT_EQ (engine.params[117], 0.0f);
    EXPECT_EQ (p->touchedParameter, 70);
}

TEST_F (Renderer, theMidiLedCountsDownBlocksAfterTheLastMessage)
{
    renderBlock (*p, { { 0, { 0xC0, 5 } } }); // a program change is ignored but still lights the LED
    // Any received message sets the counter to 9, and each later block takes one off until it
    // stops at 0.
    EXPECT_EQ (p->midiActivity, 9);
    for (int i = 0; i < 9; ++i)
        renderBlock (*p, {});
    EXPECT_EQ (p->midiActivity, 0);
    renderBlock (*p, {});
    EXPECT_EQ (p->midiActivity, 0);
}

TEST_F (Renderer, sysexWhileReceiveIsOffOnlyLightsTheLed)
{
    // With receive off, the SysEx still counts as activity but leaves parameter 14 as it was.
    p->receiveSysex = 0;
    const float before = engine.params[14];
    renderBlock (*p, { { 0, { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x7F, 0xF7 } } });
    EXPECT_EQ (engine.params[14], before);
    EXPECT_EQ (p->midiActivity, 9);
}

TEST_F (Renderer, malformedMessagesAreHarmless)
{
    // A lone status byte, data bytes with the top bit set, a note number of 0xC8 and a stray data
    // byte must not crash or create a binding.
    renderBlock (*p, { { 0, { 0x90 } }, { 1, { 0xB0, 0xFF, 0xFF } }, { 2, { 0x90, 0xC8, 0x64 } }, { 3, { 0x42 } } });
    for (int c = 0; c < 128; ++c)
        ASSERT_EQ (p->midiCCMap[c], -1);
}

TEST_F (Renderer, handlesEveryBlockShape)
{
    struct Case
    {
        int samples;
        int channels;
    };
    // Covers zero-length and very long blocks, and mono, zero-channel and four-channel buffers;
    // blocks over 50000 samples put the note-off at 50000 so it falls inside.
    for (auto c : { Case { 0, 2 }, Case { 1, 2 }, Case { 65536, 2 }, Case { 100000, 2 }, Case { 512, 1 },
                    Case { 512, 0 }, Case { 512, 4 } })
    {
        SCOPED_TRACE (juce::String (c.samples) + " x " + juce::String (c.channels));
        auto out = renderBlock (*p, { { 0, noteOn (60) }, { c.samples > 50000 ? 50000 : 0, noteOff (60) } }, c.samples,
                                c.channels);
        EXPECT_TRUE (out.isEmpty());
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
