#pragma once

// What the renderer made of a MIDI file when it read it with JUCE's
// MidiFile (read, times converted, tracks merged): the reference that the
// renderer's own reader must match, for the tests and the fuzz target.

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace render::reference
{
struct Reading
{
    juce::String error;
    std::vector<std::pair<juce::int64, std::vector<uint8_t>>> events; // sample, message bytes
    juce::int64 endSample = 0;
};

// JUCE reads bytes beyond a meta event when the file cuts it short (a tempo
// without its three bytes, FF as a track's last byte); what it makes of them
// depends on leftover memory, so such files have no reference.
inline bool juceReadsOnlyTheFile (const juce::MidiFile& midi)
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

// The reading of the file's bytes; false when the file has no reference.
inline bool readWithJuce (const uint8_t* data, size_t size, double rate, Reading& r)
{
    r = {};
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
        if (! (seconds >= 0.0 && seconds <= maxRenderSeconds))
        {
            r.error = "the MIDI file has an event at " + juce::String (seconds) + " s, beyond the limit of " +
                      juce::String (maxRenderSeconds) + " s";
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
} // namespace render::reference
