#include "MidiOutput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render
{
namespace
{
constexpr int ticksPerQuarterNote = 960;
constexpr int microsecondsPerQuarterNote = 500000; // 120 bpm
constexpr double ticksPerSecond = ticksPerQuarterNote * 1.0e6 / microsecondsPerQuarterNote;

double ticksAt (juce::int64 sample, double sampleRate)
{
    return std::round ((double) sample / sampleRate * ticksPerSecond);
}
} // namespace

MidiFileKind midiFileKindFor (const juce::File& file)
{
    if (file.hasFileExtension ("mid;midi"))
        return MidiFileKind::standardMidiFile;
    if (file.hasFileExtension ("syx"))
        return MidiFileKind::rawSysex;
    return MidiFileKind::unknown;
}

juce::MemoryBlock makeStandardMidiFile (const std::vector<EmittedEvent>& events, juce::int64 renderLength,
                                        double sampleRate)
{
    juce::MidiMessageSequence track;
    auto tempo = juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote);
    tempo.setTimeStamp (0.0);
    track.addEvent (tempo);
    for (const auto& e : events)
    {
        if (e.bytes.empty())
            continue;
        track.addEvent (juce::MidiMessage (e.bytes.data(), (int) e.bytes.size(), ticksAt (e.sample, sampleRate)));
    }
    auto end = juce::MidiMessage::endOfTrack();
    end.setTimeStamp (ticksAt (renderLength, sampleRate));
    track.addEvent (end);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarterNote);
    file.addTrack (track);

    juce::MemoryOutputStream out;
    file.writeTo (out, 0);
    return out.getMemoryBlock();
}

juce::MemoryBlock makeRawSysex (const std::vector<EmittedEvent>& events)
{
    size_t total = 0;
    for (const auto& e : events)
        total += e.bytes.size();
    juce::MemoryBlock block (total);
    auto* out = static_cast<uint8_t*> (block.getData());
    for (const auto& e : events)
    {
        std::copy (e.bytes.begin(), e.bytes.end(), out);
        out += e.bytes.size();
    }
    return block;
}

// Built in a std::string, which grows geometrically: appending to a
// juce::String copies the whole text each time.
std::string makeHexDump (const std::vector<EmittedEvent>& events, double sampleRate)
{
    std::string text;
    for (const auto& e : events)
    {
        char field[64];
        std::snprintf (field, sizeof (field), "%lld %.6f", (long long) e.sample, (double) e.sample / sampleRate);
        text += field;
        for (const auto b : e.bytes)
        {
            std::snprintf (field, sizeof (field), " %02X", (unsigned) b);
            text += field;
        }
        text += '\n';
    }
    return text;
}
} // namespace render
