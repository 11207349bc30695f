#include "MidiInput.h"

#include "MidiFileTracks.h"
#include "RenderOptions.h"
#include "StableSortSteps.h"
#include "TempoMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <queue>

namespace render
{
namespace
{
constexpr uint32_t longMessageFlag = 0x80000000u;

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

// Visits the events of all tracks in the order of a key that never falls
// within a track, at equal keys in track order: the order of JUCE's stable
// sort of the tracks one after another. key (t) is the key of track t's
// current event; visit (t, key) returns false to stop.
template <typename Key, typename Visit>
void visitInMergedOrder (std::vector<TrackReader>& readers, Key key, Visit visit)
{
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (size_t t = 0; t < readers.size(); ++t)
        if (readers[t].next())
            queue.push ({ key (t), t });
    while (! queue.empty())
    {
        const auto [k, t] = queue.top();
        queue.pop();
        if (! visit (t, k))
            return;
        if (readers[t].next())
            queue.push ({ key (t), t });
    }
}

// JUCE sorts each track it reads with std::stable_sort, by time and with a
// note-off before a note-on at the same time. That comparison is no strict
// weak order (other events at that time compare equal to both), so the
// result depends on the sort's own steps: the same steps over the same
// comparisons give the same order, and those std::stable_sort takes with
// its whole buffer are taken here whatever memory is free (a track whose
// buffer cannot be had is refused). A track's events are sorted as keys of
// 64 bits: their time as their rank among the track's distinct times, the
// note-off/note-on kind, the status byte without its top bit and where the
// message's body starts.
constexpr int bodyBits = 28, statusShift = bodyBits, kindShift = statusShift + 7, groupShift = kindShift + 2;
constexpr uint64_t noteOffKind = 1, noteOnKind = 2;
static_assert (maxMidiFileBytes < (size_t) 1 << bodyBits, "a body's start fits in its bits");
static_assert (maxMidiFileBytes / 2 < (size_t) 1 << (64 - groupShift), "an event at each time fits");

uint64_t sortKey (uint64_t group, const TrackMessage& m, uint32_t bodyStart)
{
    const uint64_t kind = m.isNoteOff() ? noteOffKind : m.isNoteOn() ? noteOnKind : 0;
    return group << groupShift | kind << kindShift | (uint64_t) (m.status & 0x7f) << statusShift | bodyStart;
}

bool sortsBefore (uint64_t a, uint64_t b)
{
    if (a >> groupShift != b >> groupShift)
        return a >> groupShift < b >> groupShift;
    return (a >> kindShift & 3) == noteOffKind && (b >> kindShift & 3) == noteOnKind;
}

TrackMessage messageOfKey (const TrackBytes& track, uint64_t key)
{
    uint32_t end = 0;
    const auto status = (uint8_t) (0x80 | (key >> statusShift & 0x7f));
    return messageAt (track, status, (uint32_t) (key & (((uint64_t) 1 << bodyBits) - 1)), end);
}

// What a first pass over the file finds, in the tracks' merged order of
// ticks, without keeping the events.
struct Survey
{
    size_t numEvents = 0;        // without meta events
    size_t longMessageBytes = 0; // what MidiInput::longMessages takes
    double lastTicks = 0.0;      // of the last event, meta events included
    bool anyEvent = false;
    std::vector<bool> reordered; // by track: JUCE's sort may change its order
};

// Builds the tempo map, checks every event's time against the render
// limit, and counts. Returns an error text, empty when the file can be
// rendered.
juce::String survey (const MidiFileLayout& layout, TempoMap& tempo, Survey& result)
{
    std::vector<TrackReader> readers (layout.tracks.begin(), layout.tracks.end());
    result.reordered.assign (readers.size(), false);

    // Only a note-off after a note-on at the same time is moved: the sort
    // leaves a track in which none comes after one as it is.
    struct SameTime
    {
        double ticks = -1.0;
        bool noteOn = false;
    };
    std::vector<SameTime> sameTime (readers.size());

    double checkedTicks = -1.0;
    size_t hint = 0;
    juce::String problem;
    auto take = [&] (size_t t, double ticks)
    {
        // Every change before these ticks is in the map: their time is final.
        if (ticks != checkedTicks)
        {
            const double seconds = tempo.seconds (ticks, hint);
            if (! (seconds >= 0.0 && seconds <= maxRenderSeconds))
            {
                problem = "the MIDI file has an event at " + juce::String (seconds) + " s, beyond the limit of " +
                          juce::String (maxRenderSeconds) + " s";
                return false;
            }
            checkedTicks = ticks;
        }

        const auto& m = readers[t].message();
        uint32_t microseconds = 0;
        if (m.tempo (microseconds))
            tempo.addTempo (ticks, microseconds);
        else if (m.metaType() == 0x58)
            tempo.addCut (ticks);
        else if (! m.isMeta())
        {
            ++result.numEvents;
            if (! MidiInput::isShort (m.status, m.size))
                result.longMessageBytes += 4 + (size_t) m.size;
        }

        auto& same = sameTime[t];
        if (ticks != same.ticks)
            same = { ticks, false };
        if (same.noteOn && m.isNoteOff())
            result.reordered[t] = true;
        same.noteOn = same.noteOn || m.isNoteOn();

        result.lastTicks = ticks;
        result.anyEvent = true;
        return true;
    };
    auto ticksOf = [&readers] (size_t t) { return readers[t].ticks(); };
    visitInMergedOrder (readers, ticksOf, take);
    return problem;
}

// JUCE's order of a track's events, as sort keys.
std::deque<uint64_t> sortedTrack (const TrackBytes& track)
{
    std::deque<uint64_t> keys;
    TrackReader reader (track);
    uint64_t group = 0;
    double lastTicks = 0.0;
    while (reader.next())
    {
        if (! keys.empty() && reader.ticks() != lastTicks)
            ++group;
        lastTicks = reader.ticks();
        keys.push_back (sortKey (group, reader.message(), reader.bodyStart()));
    }
    stableSortSteps::stableSort (keys.begin(), keys.end(), sortsBefore);
    return keys;
}

// Places every event, tracks merged in time order as JUCE's stable sort by
// seconds merges them. orders holds the sorted keys of the tracks whose
// order the sort changes, null for the others; they are used up.
using TrackOrders = std::vector<std::unique_ptr<std::deque<uint64_t>>>;
void placeEvents (const MidiFileLayout& layout, const TempoMap& tempo, TrackOrders& orders, double sampleRate,
                  MidiInput& input)
{
    std::vector<TrackReader> readers (layout.tracks.begin(), layout.tracks.end());
    std::vector<size_t> hints (readers.size(), 0);
    auto place = [&] (size_t t, double seconds)
    {
        // Where the sort moved an event, the sorted track holds another one
        // of the same time.
        auto m = readers[t].message();
        if (auto& order = orders[t])
        {
            m = messageOfKey (layout.tracks[t], order->front());
            order->pop_front();
        }
        if (! m.isMeta())
            input.add (std::llround (seconds * sampleRate), m.status, m.body, m.bodySize, m.size);
        return true;
    };
    auto secondsOf = [&] (size_t t) { return tempo.seconds (readers[t].ticks(), hints[t]); };
    visitInMergedOrder (readers, secondsOf, place);
}
} // namespace

bool MidiInput::isShort (uint8_t status, size_t size)
{
    return status != 0xf0 && size >= 1 && size <= 3 && size == shortMessageLength (status);
}

void MidiInput::add (juce::int64 sample, uint8_t status, const uint8_t* body, size_t bodySize, size_t size)
{
    jassert (sample >= 0 && sample <= (juce::int64) UINT32_MAX && bodySize < size);
    if (isShort (status, size))
    {
        uint32_t packed = status;
        for (size_t i = 0; i < bodySize; ++i)
            packed |= (uint32_t) body[i] << (8 * (i + 1));
        events.push_back ({ (uint32_t) sample, packed });
        return;
    }

    const size_t offset = longMessages.size();
    jassert (offset < longMessageFlag && size <= UINT32_MAX);
    const auto length = (uint32_t) size;
    longMessages.insert (longMessages.end(), reinterpret_cast<const uint8_t*> (&length),
                         reinterpret_cast<const uint8_t*> (&length) + sizeof (length));
    longMessages.push_back (status);
    longMessages.insert (longMessages.end(), body, body + bodySize);
    longMessages.resize (longMessages.size() + (size - 1 - bodySize), 0);
    events.push_back ({ (uint32_t) sample, longMessageFlag | (uint32_t) offset });
}

const uint8_t* MidiInput::bytesOf (const PlacedEvent& event, uint8_t (&shortMessage)[3], size_t& size) const
{
    if ((event.message & longMessageFlag) == 0)
    {
        for (size_t i = 0; i < 3; ++i)
            shortMessage[i] = (uint8_t) (event.message >> (8 * i));
        size = shortMessageLength (shortMessage[0]);
        return shortMessage;
    }
    const size_t offset = event.message & ~longMessageFlag;
    uint32_t length = 0;
    std::memcpy (&length, longMessages.data() + offset, sizeof (length));
    size = length;
    return longMessages.data() + offset + sizeof (length);
}

juce::MidiMessage MidiInput::message (size_t index) const
{
    uint8_t shortMessage[3];
    size_t size = 0;
    const auto* bytes = bytesOf (events[index], shortMessage, size);
    return juce::MidiMessage (bytes, (int) size);
}

juce::String readMidiInput (const void* data, size_t size, double sampleRate, MidiInput& result)
{
    if (size > maxMidiFileBytes)
        return "the MIDI file is larger than " + juce::String (maxMidiFileBytes / (1024 * 1024)) + " MB";
    if (! (sampleRate > 0.0 && sampleRate <= maxSampleRate))
        return "the sample rate is out of range";

    MidiFileLayout layout;
    if (! readMidiFileLayout (static_cast<const uint8_t*> (data), size, layout))
        return "not a Standard MIDI File";
    if (! hasUsableTimeDivision (layout.timeFormat))
        return "the MIDI file's time division is zero";

    // Everything taken here is let go before the message is made.
    Survey counts;
    try
    {
        TempoMap tempo (layout.timeFormat);
        if (auto problem = survey (layout, tempo, counts); problem.isNotEmpty())
            return problem;

        MidiInput input;
        input.longMessages.reserve (counts.longMessageBytes);
        TrackOrders orders (layout.tracks.size());
        for (size_t t = 0; t < layout.tracks.size(); ++t)
            if (counts.reordered[t])
                orders[t] = std::make_unique<std::deque<uint64_t>> (sortedTrack (layout.tracks[t]));
        placeEvents (layout, tempo, orders, sampleRate, input);

        size_t hint = 0;
        input.endSample = counts.anyEvent ? std::llround (tempo.seconds (counts.lastTicks, hint) * sampleRate) : 0;
        result = std::move (input);
        return {};
    }
    catch (const std::bad_alloc&)
    {
        if (counts.numEvents == 0)
            return "there is not enough memory to read the MIDI file";
        return "there is not enough memory for the MIDI file's " + juce::String ((juce::int64) counts.numEvents) +
               " events";
    }
}

BlockEvents::BlockEvents (const MidiInput& eventsInOrder)
    : input (eventsInOrder)
    , next (input.events.begin())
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
    uint8_t shortMessage[3];
    size_t size = 0;
    for (; next != input.events.end() && next->sample < end; ++next)
    {
        const auto& e = *next;
        if (e.sample < start)
            continue;
        const auto* bytes = input.bytesOf (e, shortMessage, size);
        const auto offset = (int) (e.sample - start);
        if (! append)
        {
            midi.addEvent (bytes, (int) size, offset);
            continue;
        }
        single.clear();
        single.addEvent (bytes, (int) size, offset);
        midi.data.addArray (single.data);
    }
}

size_t largestBlockBytes (const MidiInput& input, int blockSize)
{
    size_t largest = 0, bytes = 0;
    juce::int64 block = -1;
    uint8_t shortMessage[3];
    size_t size = 0;
    for (const auto& e : input.events)
    {
        if (e.sample / blockSize != block)
        {
            block = e.sample / blockSize;
            bytes = 0;
        }
        // A MidiBuffer holds the position (4 bytes), the size (2) and the
        // bytes of each message that fits.
        input.bytesOf (e, shortMessage, size);
        if (size <= 65535)
            bytes += 6 + size;
        largest = std::max (largest, bytes);
    }
    return largest;
}
} // namespace render
