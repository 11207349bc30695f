#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace render
{
// Ticks to seconds as JUCE's MidiFile::convertTimestampTicksToSeconds gives
// them, bit for bit, but built as the changes come and looked up in
// O(log n): JUCE walks every tempo event before each event. Time signature
// events change no tempo, but JUCE's sums are cut at them, and so are these.
class TempoMap
{
public:
    // timeFormat: ticks per quarter note, or negative for SMPTE time, where
    // tempo changes do not count. It must not be zero.
    explicit TempoMap (short timeFormat);

    // Changes come in order of ticks; tempos at equal ticks in the order they
    // apply, the last one holding.
    void addTempo (double ticks, uint32_t microsecondsPerQuarterNote);
    void addCut (double ticks);

    // The time of ticks by the changes added so far that lie before them.
    // hint is where the last lookup through it ended: rising ticks take
    // constant time within a segment and a binary search beyond it.
    double seconds (double ticks, size_t& hint) const;

private:
    // From ticks on, seconds plus the ticks after them at the segment's tempo.
    struct Segment
    {
        double ticks;
        double seconds;
    };

    double secondsPerTick (size_t segment) const;

    short timeFormat;
    double tickLength = 0.0; // of a quarter note
    // Deques, not vectors: a file of 200 MB can hold 50 million changes,
    // which a vector would copy as it grows.
    std::deque<Segment> segments; // the first holds from the start
    std::deque<uint32_t> tempos;  // microseconds per quarter note, by segment
};
} // namespace render
