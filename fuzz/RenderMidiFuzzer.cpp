// The renderer's MIDI file reader: the input as the file given to
// halvorn-render, read as the renderer reads it and handed out block by
// block. A refused file leaves the result as it was; an accepted one holds
// its events in time order within the render limit, no meta event, each
// message as long as its first byte says, and the blocks get every event
// within the room reserved for them. Where JUCE's MidiFile reads only the
// file's bytes, the result must be what the renderer made of JUCE's reading.

#include "FuzzSupport.h"
#include "MidiFileTracks.h"
#include "MidiInput.h"
#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using Event = std::pair<juce::int64, std::vector<uint8_t>>;

struct Reading
{
    juce::String error;
    std::vector<Event> events;
    juce::int64 endSample = 0;
};

// JUCE reads bytes beyond a meta event when the file cuts it short (a tempo
// without its three bytes, FF as a track's last byte): such files have no
// reference.
bool juceReadsOnlyTheFile (const juce::MidiFile& midi)
{
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto* raw = holder->message.getRawData();
            const int size = holder->message.getRawDataSize();
            if (raw[0] != 0xff)
                continue;
            if (size < 2)
                return false;
            if (raw[1] == 0x51 && 5 + juce::MidiMessage::readVariableLengthValue (raw + 2, size - 2).bytesUsed > size)
                return false;
        }
    return true;
}

// What the renderer made of a file with JUCE's MidiFile; false when there is
// no reference.
bool readWithJuce (const uint8_t* data, size_t size, double rate, Reading& r)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile midi;
    if (! midi.readFrom (stream, false))
    {
        r.error = "not a Standard MIDI File";
        return true;
    }
    if (! juceReadsOnlyTheFile (midi))
        return false;
    const short format = midi.getTimeFormat();
    if (format == 0 || (format < 0 && (-(format >> 8) <= 0 || (format & 0xff) == 0)))
    {
        r.error = "the MIDI file's time division is zero";
        return true;
    }
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        merged.addSequence (*midi.getTrack (t), 0.0);

    double last = 0.0;
    for (const auto* holder : merged)
    {
        const auto& m = holder->message;
        const double seconds = m.getTimeStamp();
        if (! (seconds >= 0.0 && seconds <= render::maxRenderSeconds))
        {
            r.error = "the MIDI file has an event at " + juce::String (seconds) + " s, beyond the limit of " +
                      juce::String (render::maxRenderSeconds) + " s";
            r.events.clear();
            return true;
        }
        last = std::max (last, seconds);
        if (! m.isMetaEvent())
            r.events.push_back ({ std::llround (seconds * rate),
                                  std::vector<uint8_t> (m.getRawData(), m.getRawData() + m.getRawDataSize()) });
    }
    r.endSample = std::llround (last * rate);
    return true;
}

// Hands the events out in the blocks that hold any, as the renderer does,
// into a buffer that the room reserved for the fullest block must hold.
void checkBlocks (const render::MidiInput& input, int blockSize)
{
    const size_t room = render::largestBlockBytes (input, blockSize);
    render::BlockEvents blocks (input);
    juce::MidiBuffer midi;
    size_t handedOut = 0, tooLong = 0;
    for (auto e = input.events.begin(); e != input.events.end();)
    {
        const juce::int64 start = e->sample / blockSize * blockSize;
        midi.clear();
        blocks.fill (start, blockSize, midi);
        FUZZ_CHECK ((size_t) midi.data.size() <= room);
        handedOut += (size_t) midi.getNumEvents();
        for (; e != input.events.end() && e->sample < start + blockSize; ++e)
        {
            // A MidiBuffer takes no message of over 65535 bytes.
            uint8_t shortMessage[3];
            size_t size = 0;
            input.bytesOf (*e, shortMessage, size);
            tooLong += size > 65535 ? 1 : 0;
        }
    }
    FUZZ_CHECK (handedOut + tooLong == input.events.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const double rate = size % 2 == 0 ? 44100.0 : render::maxSampleRate;
    render::MidiInput input;
    input.endSample = -1;
    const auto error = render::readMidiInput (data, size, rate, input);
    if (error.isNotEmpty())
        FUZZ_CHECK (input.events.empty() && input.endSample == -1);
    else
    {
        FUZZ_CHECK (input.endSample >= 0 && input.endSample <= std::llround (render::maxRenderSeconds * rate));
        juce::int64 previous = 0;
        for (size_t i = 0; i < input.events.size(); ++i)
        {
            const juce::int64 sample = input.events[i].sample;
            FUZZ_CHECK (sample >= previous && sample <= input.endSample);
            previous = sample;
            const auto m = input.message (i);
            FUZZ_CHECK (m.getRawDataSize() >= 1 && m.getRawData()[0] >= 0x80 && ! m.isMetaEvent());
            if (m.getRawData()[0] != 0xf0)
                FUZZ_CHECK ((uint32_t) m.getRawDataSize() == render::shortMessageLength (m.getRawData()[0]));
        }
        checkBlocks (input, 1 + (int) (size % 1024));
    }

    Reading reference;
    if (readWithJuce (data, size, rate, reference))
    {
        FUZZ_CHECK (error == reference.error);
        FUZZ_CHECK (input.endSample == (error.isEmpty() ? reference.endSample : -1));
        FUZZ_CHECK (input.events.size() == reference.events.size());
        for (size_t i = 0; i < input.events.size(); ++i)
        {
            const auto m = input.message (i);
            FUZZ_CHECK (input.events[i].sample == reference.events[i].first);
            FUZZ_CHECK (std::vector<uint8_t> (m.getRawData(), m.getRawData() + m.getRawDataSize()) ==
                        reference.events[i].second);
        }
    }
    return 0;
}
