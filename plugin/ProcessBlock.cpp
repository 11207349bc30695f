#include "PluginProcessor.h"

#include "mts/MTSClient.h"

#include <algorithm>

// Audio thread. Renders the block in segments cut at the MIDI events, applies
// each event at its position, then leaves only the SysEx to transmit in the
// MIDI buffer. Allocates nothing, locks nothing, touches no file.
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The first block after a start can meet a change the message thread is
    // still carrying out on the engine: it then stays silent and drops its
    // MIDI rather than touch the notes at the same time.
    if (! engine->BeginBlock())
    {
        clearOutputs (buffer);
        midi.clear();
        return;
    }

    renderBlock (buffer, midi);

    if (midiActivity > 0)
        --midiActivity;
    midi.clear();
    if (transmitSysex != 0)
        transmitToneChanges (midi);
}

void PluginProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    clearOutputs (buffer);

    float* left = numChannels > 0 ? buffer.getWritePointer (0) : silentChannel.get();
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    AlphaJuno::PerformanceState state;
    state.sampleRate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;

    auto event = midi.findNextSamplePosition (0);
    if (numSamples <= 0)
        return;

    int start = 0;
    int remaining = numSamples;
    for (;;)
    {
        const uint8_t* eventData = nullptr;
        int eventSize = 0;
        int length = remaining;
        if (event != midi.cend())
        {
            const auto m = *event;
            ++event;
            if (m.samplePosition < numSamples)
            {
                eventData = m.data;
                eventSize = m.numBytes;
                length = m.samplePosition - start;
            }
        }

        state.pitchBend = pitchBend;
        state.modWheel = modWheel;
        state.aftertouch = aftertouch;
        state.sustainPedal = sustainPedal;
        state.retriggerDCO = retriggerDCO;
        state.retriggerLFO = retriggerLFO;
        state.aftertouchEnabled = aftertouchEnabled;
        state.filterType = filterType;
        state.useMTS = useMTS;
        renderSegment (state, numChannels > 0 ? left : nullptr, right, start, length);

        if (eventData != nullptr)
            dispatch (eventData, eventSize);

        remaining -= length;
        if (remaining <= 0)
            break;
        start += length;
    }
}

// Channels that carry audio input are not cleared: the voices add onto them.
void PluginProcessor::clearOutputs (juce::AudioBuffer<float>& buffer)
{
    const int lastOutput = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int ch = getTotalNumInputChannels(); ch < lastOutput; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

void PluginProcessor::renderSegment (const AlphaJuno::PerformanceState& state, float* left, float* right, int start,
                                     int length)
{
    // A buffer without channels still runs the engine, into a silent scratch line.
    const bool scratch = left == nullptr;

    // The engine's smoothed streams hold maxSegment samples: longer segments
    // are rendered in pieces. A zero-length segment still runs its updates.
    do
    {
        const int piece = std::min (length, AlphaJuno::maxSegment);
        const int pieceStart = scratch ? 0 : start;
        float* out = scratch ? silentChannel.get() : left;

        const int voiceCount = engine->BeginSegment (state);
        engine->RunSmoothers (piece);
        engine->RenderVoices (voiceCount, out, right, pieceStart, piece);
        engine->RunChorus (out, right, pieceStart, piece);

        start += piece;
        length -= piece;
    } while (length > 0);
}

void PluginProcessor::dispatch (const uint8_t* data, int size)
{
    if (size <= 0)
        return;

    midiActivity = 10;

    const int status = data[0];
    const int type = status & 0xF0;
    const int channel = status >= 0xF0 ? 0 : (status & 0x0F) + 1;
    // Data bytes are 7-bit; a malformed one must not index past a table.
    const int d1 = size > 1 ? data[1] & 0x7F : 0;
    const int d2 = size > 2 ? data[2] & 0x7F : 0;
    const int velocity = (status & 0xE0) == 0x80 ? d2 : 0;

    if (type == 0x90 && d2 > 0)
        engine->NoteOn (d1, d2, channel);
    else if (type == 0x80 || type == 0x90)
        engine->NoteOff (d1, velocity, channel);
    else if (type == 0xB0 && (d1 == 123 || d1 == 120))
        engine->AllNotesOff();
    else if (type == 0xE0)
        pitchBend = d2 * 128 + d1;
    else if (type == 0xD0)
        aftertouch = d1;
    else if (type == 0xA0)
        aftertouch = d2;
    else if (type == 0xB0 && d1 == 64)
        sustainPedal = d2 >= 64 ? 1 : 0;
    else if (type == 0xB0)
        handleController (d1, d2);
    else if (status == 0xF0 && receiveSysex != 0)
    {
        mts::parseSysex (mtsClient, data, (size_t) size);
        receiveSysexMessage (data, size);
    }
}

void PluginProcessor::handleController (int controller, int value)
{
    if (controller == 1)
        modWheel = value;

    const float amount = (float) value / 127.0f;
    const int target = touchedParameter;

    if (midiLearnEnabled == 0 || target < 0)
    {
        const int p = midiCCMap[controller];
        if (p >= 0 && p <= 116)
            setParameterFromAudio (p, amount);
        return;
    }

    // Learning: this controller takes the binding from the first one that held it.
    for (int c = 0; c < 128; ++c)
    {
        if (midiCCMap[c] == target)
        {
            midiCCMap[c] = -1;
            break;
        }
    }
    midiCCMap[controller] = target;
    if (target <= 116)
        setParameterFromAudio (target, amount);
}
