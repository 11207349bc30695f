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
#include "tests/JuceMidiReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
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

    render::reference::Reading reference;
    if (render::reference::readWithJuce (data, size, rate, reference))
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
