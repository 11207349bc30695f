#include "MidiInput.h"

#include "RenderOptions.h"

#include <algorithm>
#include <cmath>

namespace render
{
namespace
{
// A time division of zero ticks would divide by zero when ticks become seconds.
bool hasUsableTimeDivision (short timeFormat)
{
    if (timeFormat > 0)
        return true;
    if (timeFormat == 0)
        return false;
    const int framesPerSecond = -(timeFormat >> 8);
    const int ticksPerFrame = timeFormat & 0xff;
    return framesPerSecond > 0 && ticksPerFrame > 0;
}
} // namespace

juce::String readMidiInput (const void* data, size_t size, double sampleRate, MidiInput& result)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile file;
    if (! file.readFrom (stream, false))
        return "not a Standard MIDI File";
    if (! hasUsableTimeDivision (file.getTimeFormat()))
        return "the MIDI file's time division is zero";

    file.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence (*file.getTrack (t), 0.0);

    MidiInput input;
    double lastSeconds = 0.0;
    for (const auto* holder : merged)
    {
        const double seconds = holder->message.getTimeStamp();
        if (! std::isfinite (seconds) || seconds < 0.0 || seconds > maxRenderSeconds)
            return "the MIDI file has an event at " + juce::String (seconds) + " s, beyond the limit of " +
                   juce::String (maxRenderSeconds) + " s";
        lastSeconds = std::max (lastSeconds, seconds);
        if (! holder->message.isMetaEvent())
            input.events.push_back ({ std::llround (seconds * sampleRate), holder->message });
    }
    input.endSample = std::llround (lastSeconds * sampleRate);

    result = std::move (input);
    return {};
}

BlockEvents::BlockEvents (const std::vector<TimedEvent>& eventsInOrder)
    : events (eventsInOrder)
{
}

void BlockEvents::fill (juce::int64 start, int length, juce::MidiBuffer& midi)
{
    const juce::int64 end = start + length;
    while (next < events.size() && events[next].sample < end)
    {
        const auto& e = events[next++];
        if (e.sample >= start)
            midi.addEvent (e.message, (int) (e.sample - start));
    }
}
} // namespace render
