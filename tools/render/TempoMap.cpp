/*
 * Maps MIDI ticks to seconds piecewise: each segment records the ticks and seconds where it
 * starts, and the parallel tempos deque holds its tempo. addCut closes the current segment by
 * extending its tempo up to the cut, and addTempo cuts and then replaces the new segment's tempo.
 * seconds finds the segment holding a tick and extrapolates from its start; SMPTE formats keep no
 * segments.
 */
#include "TempoMap.h"

#include <algorithm>

namespace render
{
TempoMap::TempoMap (short format)
    : timeFormat (format)
{
    if (timeFormat < 0)
        return;
    // The low 15 bits are ticks per quarter note: 480 makes a tick 1/480 of a quarter note.
    tickLength = 1.0 / (timeFormat & 0x7fff);
    // 120 bpm until the first tempo event.
    segments.push_back ({ 0.0, 0.0 });
    tempos.push_back (500000);
}

void TempoMap::addCut (double ticks)
{
    // A cut at the last segment's start would add an empty segment, so it is skipped. addTempo
    // then overwrites that same segment's tempo, which is why the last of several tempos at equal
    // ticks holds.
    if (timeFormat < 0 || ticks == segments.back().ticks)
        return;
    const size_t last = segments.size() - 1;
    segments.push_back ({ ticks, segments[last].seconds + (ticks - segments[last].ticks) * secondsPerTick (last) });
    tempos.push_back (tempos[last]);
}

void TempoMap::addTempo (double ticks, uint32_t microsecondsPerQuarterNote)
{
    if (timeFormat < 0)
        return;
    addCut (ticks);
    tempos.back() = microsecondsPerQuarterNote;
}

double TempoMap::secondsPerTick (size_t segment) const
{
    // As JUCE's tick length times getTempoSecondsPerQuarterNote.
    return tickLength * (tempos[segment] / 1000000.0);
}

double TempoMap::seconds (double ticks, size_t& hint) const
{
    if (timeFormat < 0)
        return ticks / (-(timeFormat >> 8) * (timeFormat & 0xff));

    // The last segment that starts before ticks, or the first.
    size_t s = hint < segments.size() ? hint : 0;
    // A hint at or past ticks, as when ticks go backward, is dropped and the search restarts from
    // the first segment.
    if (s > 0 && ! (segments[s].ticks < ticks))
        s = 0;
    if (s + 1 < segments.size() && segments[s + 1].ticks < ticks)
    {
        const auto after = std::partition_point (segments.begin() + (std::ptrdiff_t) s + 1, segments.end(),
                                                 [ticks] (const Segment& segment) { return segment.ticks < ticks; });
        s = (size_t) (after - segments.begin()) - 1;
    }
    hint = s;
    return segments[s].seconds + (ticks - segments[s].ticks) * secondsPerTick (s);
}
} // namespace render
