// The real processor's processBlock fed with MIDI events of any kind and
// length, at positions inside and outside the block, over blocks of varying
// size and channel count, with the SysEx switches and MIDI learn set from the
// input.
//
// Input, read from the front:
//   rate   byte: sample rate choice (low 3 bits), buffer channels 0..4 (bits 3..5)
//   blocks byte: number of blocks, 1..4 (low 2 bits)
//   then per block:
//     flags   byte: transmit, receive, MIDI learn, MTS, retrigger DCO,
//                   retrigger LFO, aftertouch, filter type (bits 0..7)
//     touched byte: touchedParameter, FF for none, else the byte modulo 117
//     size    word: samples in the block, modulo 257; with the high byte FF,
//                   44100 plus the low byte (the engine's longest segment)
//     events  byte: number of events
//     then per event:
//       position word: sample position as a signed 16-bit value
//       length   byte: 1..254 bytes; FF: the length is the next word (1..65535)
//       bytes    the message, status byte first

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"

#include <algorithm>

namespace
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 22050.0, 88200.0, 96000.0, 192000.0, 32000.0, 8000.0 };

struct Event
{
    int position;
    std::vector<uint8_t> bytes;
};

// The host's buffer layout (position int32, size uint16, the bytes), events in
// time order as MidiBuffer::addEvent keeps them, but without the length
// normalisation addEvent applies: a host's buffer may hold any bytes.
void fillMidiBuffer (juce::MidiBuffer& midi, std::vector<Event>& events)
{
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.position < b.position; });
    midi.clear();
    for (const auto& e : events)
    {
        const auto size = (uint16_t) e.bytes.size();
        uint8_t header[sizeof (int32_t) + sizeof (uint16_t)];
        std::memcpy (header, &e.position, sizeof (int32_t));
        std::memcpy (header + sizeof (int32_t), &size, sizeof (uint16_t));
        midi.data.addArray (static_cast<const uint8_t*> (header), (int) sizeof (header));
        midi.data.addArray (e.bytes.data(), (int) e.bytes.size());
    }
}

void checkTransmitted (const juce::MidiBuffer& midi, bool transmitOn)
{
    if (! transmitOn)
    {
        FUZZ_CHECK (midi.isEmpty());
        return;
    }
    FUZZ_CHECK (midi.getNumEvents() <= 1);
    for (const auto m : midi)
    {
        FUZZ_CHECK (m.samplePosition == 0);
        FUZZ_CHECK (m.numBytes == 10 || m.numBytes == 44);
        FUZZ_CHECK (m.data[0] == 0xF0 && m.data[1] == 0x41 && m.data[m.numBytes - 1] == 0xF7);
        FUZZ_CHECK (m.data[2] == (m.numBytes == 10 ? 0x36 : 0x35));
        for (int i = 1; i < m.numBytes - 1; ++i)
            FUZZ_CHECK (m.data[i] <= 0x7F);
    }
}

void checkProcessor (const PluginProcessor& p)
{
    fuzz::checkEngineInvariants (*p.engine);
    FUZZ_CHECK (p.pitchBend >= 0 && p.pitchBend <= 16383);
    FUZZ_CHECK (p.modWheel >= 0 && p.modWheel <= 127);
    FUZZ_CHECK (p.aftertouch >= 0 && p.aftertouch <= 127);
    FUZZ_CHECK (p.sustainPedal == 0 || p.sustainPedal == 1);
    FUZZ_CHECK (p.midiActivity >= 0 && p.midiActivity <= 9);
    for (const int entry : p.midiCCMap)
        FUZZ_CHECK (entry >= -1 && entry <= 116);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::InputReader in (data, size);
    const uint8_t setup = in.byte();
    const double sampleRate = sampleRates[setup & 7];
    const int channels = std::min ((setup >> 3) & 7, 4);
    const int blocks = 1 + (in.byte() & 3);

    // One processor for the run, put back to its state after construction
    // before every input, so that a finding replays alone.
    static const auto processor = fuzz::makeProcessor (44100.0, 512);
    static const fuzz::ProcessorBaseline baseline (*processor);
    auto* p = processor.get();
    baseline.restore (*p);
    p->setRateAndBufferSizeDetails (sampleRate, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int b = 0; b < blocks && ! in.atEnd(); ++b)
    {
        const uint8_t flags = in.byte();
        p->transmitSysex = flags & 1;
        p->receiveSysex = (flags >> 1) & 1;
        p->midiLearnEnabled = (flags >> 2) & 1;
        p->useMTS = (flags >> 3) & 1;
        p->retriggerDCO = (flags >> 4) & 1;
        p->retriggerLFO = (flags >> 5) & 1;
        p->aftertouchEnabled = (flags >> 6) & 1;
        p->filterType = (flags >> 7) & 1;
        const uint8_t touched = in.byte();
        p->touchedParameter = touched == 0xFF ? -1 : touched % 117;

        const uint16_t sizeWord = in.word();
        const int numSamples =
            (sizeWord & 0xFF00) == 0xFF00 ? AlphaJuno::maxSegment + (sizeWord & 0xFF) : sizeWord % 257;

        std::vector<Event> events (in.byte());
        for (auto& e : events)
        {
            e.position = (int16_t) in.word();
            size_t length = in.byte();
            if (length == 0xFF)
                length = in.word();
            e.bytes = in.bytes (std::max<size_t> (length, 1));
            if (e.bytes.empty())
                e.bytes.push_back (0x90);
        }
        fillMidiBuffer (midi, events);

        // Channels that carry input hold audio; the voices add onto it.
        buffer.setSize (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < 2 ? 0.25f : -1.0f, numSamples);

        p->processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            FUZZ_CHECK (fuzz::allFinite (buffer.getReadPointer (ch), (size_t) numSamples));
        checkTransmitted (midi, p->transmitSysex != 0);
        checkProcessor (*p);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    return 0;
}
