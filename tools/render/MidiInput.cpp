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

// Ticks to seconds as JUCE's MidiFile::convertTimestampTicksToSeconds gives
// them, bit for bit, but in O(log n) per event: JUCE walks every tempo event
// before each event, so a file with many tempo changes took hours.
class TempoMap
{
public:
    TempoMap (const juce::MidiFile& file)
        : timeFormat (file.getTimeFormat())
    {
        if (timeFormat < 0)
            return;

        // Every tempo and time signature event, in JUCE's order: by time,
        // then tempos before time signatures, then by track. Time signatures
        // change nothing but cut the sums where JUCE cuts them.
        struct Change
        {
            double ticks;
            bool tempo;
            double secondsPerQuarterNote;
        };
        std::vector<Change> changes;
        for (const bool tempo : { true, false })
            for (int t = 0; t < file.getNumTracks(); ++t)
                for (const auto* holder : *file.getTrack (t))
                {
                    const auto& m = holder->message;
                    if (tempo ? m.isTempoMetaEvent() : m.isTimeSignatureMetaEvent())
                        changes.push_back (
                            { m.getTimeStamp(), tempo, tempo ? m.getTempoSecondsPerQuarterNote() : 0.0 });
                }
        std::stable_sort (changes.begin(), changes.end(),
                          [] (const Change& a, const Change& b) { return a.ticks < b.ticks; });

        // One segment per time at which something changes: the seconds and
        // the tick length that hold from there on.
        const double tickLength = 1.0 / (timeFormat & 0x7fff);
        double seconds = 0.0, lastTicks = 0.0, secondsPerTick = 0.5 * tickLength;
        segments.push_back ({ 0.0, seconds, lastTicks, secondsPerTick });
        for (size_t i = 0; i < changes.size();)
        {
            const double ticks = changes[i].ticks;
            seconds += (ticks - lastTicks) * secondsPerTick;
            lastTicks = ticks;
            for (; i < changes.size() && changes[i].ticks == ticks; ++i)
                if (changes[i].tempo)
                    secondsPerTick = tickLength * changes[i].secondsPerQuarterNote;
            segments.push_back ({ ticks, seconds, lastTicks, secondsPerTick });
        }
    }

    double seconds (double ticks) const
    {
        if (timeFormat < 0)
            return ticks / (-(timeFormat >> 8) * (timeFormat & 0xff));
        // The last segment whose change lies before ticks; the first one
        // holds from the start.
        auto after = std::lower_bound (segments.begin() + 1, segments.end(), ticks,
                                       [] (const Segment& s, double t) { return s.startTicks < t; });
        const auto& s = *(after - 1);
        return s.seconds + (ticks - s.lastTicks) * s.secondsPerTick;
    }

private:
    struct Segment
    {
        double startTicks, seconds, lastTicks, secondsPerTick;
    };

    short timeFormat;
    std::vector<Segment> segments;
};
} // namespace

juce::String readMidiInput (const void* data, size_t size, double sampleRate, MidiInput& result)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile file;
    if (! file.readFrom (stream, false))
        return "not a Standard MIDI File";
    if (! hasUsableTimeDivision (file.getTimeFormat()))
        return "the MIDI file's time division is zero";

    // Every track's events in seconds, merged in time order; events at one
    // time keep the order of their tracks and within them.
    const TempoMap tempo (file);
    struct Timed
    {
        double seconds;
        const juce::MidiMessage* message;
    };
    std::vector<Timed> merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            merged.push_back ({ tempo.seconds (holder->message.getTimeStamp()), &holder->message });
    std::stable_sort (merged.begin(), merged.end(),
                      [] (const Timed& a, const Timed& b) { return a.seconds < b.seconds; });

    MidiInput input;
    double lastSeconds = 0.0;
    for (const auto& e : merged)
    {
        if (! std::isfinite (e.seconds) || e.seconds < 0.0 || e.seconds > maxRenderSeconds)
            return "the MIDI file has an event at " + juce::String (e.seconds) + " s, beyond the limit of " +
                   juce::String (maxRenderSeconds) + " s";
        lastSeconds = std::max (lastSeconds, e.seconds);
        if (! e.message->isMetaEvent())
            input.events.push_back ({ std::llround (e.seconds * sampleRate), *e.message });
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
    // MidiBuffer::addEvent looks for an event's place from the buffer's
    // start, which takes quadratic time for many events in one block. The
    // events come in time order, so into an empty buffer each one is
    // appended to the buffer's data as a one-event buffer encodes it.
    const bool append = midi.isEmpty();
    const juce::int64 end = start + length;
    while (next < events.size() && events[next].sample < end)
    {
        const auto& e = events[next++];
        if (e.sample < start)
            continue;
        if (! append)
        {
            midi.addEvent (e.message, (int) (e.sample - start));
            continue;
        }
        single.clear();
        single.addEvent (e.message, (int) (e.sample - start));
        midi.data.addArray (single.data);
    }
}
} // namespace render
