#include "MidiFileTracks.h"

#include <algorithm>

namespace render
{
namespace
{
constexpr uint32_t chunkTag (const char (&name)[5])
{
    return (uint32_t) (uint8_t) name[0] << 24 | (uint32_t) (uint8_t) name[1] << 16 | (uint32_t) (uint8_t) name[2] << 8 |
           (uint32_t) (uint8_t) name[3];
}

// Big-endian words taken from the front of what is left, as JUCE takes them.
class ByteSource
{
public:
    ByteSource (const uint8_t* bytes, size_t count)
        : data (bytes)
        , left (count)
    {
    }

    size_t remaining() const { return left; }
    const uint8_t* here() const { return data; }

    void skip (size_t count)
    {
        data += count;
        left -= count;
    }

    bool read32 (uint32_t& value)
    {
        if (left < 4)
            return false;
        value = (uint32_t) data[0] << 24 | (uint32_t) data[1] << 16 | (uint32_t) data[2] << 8 | data[3];
        skip (4);
        return true;
    }

    bool read16 (uint16_t& value)
    {
        if (left < 2)
            return false;
        value = (uint16_t) (data[0] << 8 | data[1]);
        skip (2);
        return true;
    }

private:
    const uint8_t* data;
    size_t left;
};

// A variable-length number as JUCE's MidiMessage::readVariableLengthValue
// reads it: seven bits a byte, at most four bytes and no more than available.
// False when no byte within them ends the number.
bool readVariableLength (const uint8_t* data, size_t available, uint32_t& value, uint32_t& used)
{
    const size_t limit = std::min<size_t> (available, 4);
    uint32_t v = 0;
    for (size_t i = 0; i < limit; ++i)
    {
        v = (v << 7) + (data[i] & 0x7f);
        if ((data[i] & 0x80) == 0)
        {
            value = v;
            used = (uint32_t) i + 1;
            return true;
        }
    }
    return false;
}
} // namespace

bool readMidiFileLayout (const uint8_t* data, size_t size, MidiFileLayout& layout)
{
    ByteSource in (data, size);
    uint32_t chunk = 0;
    if (! in.read32 (chunk))
        return false;
    // A RIFF file (RMID) holds the header among its next eight words.
    if (chunk != chunkTag ("MThd"))
    {
        if (chunk != chunkTag ("RIFF"))
            return false;
        bool found = false;
        for (int i = 0; i < 8 && ! found; ++i)
        {
            if (! in.read32 (chunk))
                return false;
            found = chunk == chunkTag ("MThd");
        }
        if (! found)
            return false;
    }

    // The header's length is checked, not followed: the chunks start after
    // its three words.
    uint32_t headerLength = 0;
    uint16_t fileType = 0, numChunks = 0, timeFormat = 0;
    if (! in.read32 (headerLength) || headerLength > in.remaining())
        return false;
    if (! in.read16 (fileType) || fileType > 2)
        return false;
    if (! in.read16 (numChunks) || (fileType == 0 && numChunks != 1))
        return false;
    if (! in.read16 (timeFormat))
        return false;

    MidiFileLayout result;
    result.timeFormat = (short) timeFormat;
    // JUCE counts the chunks in a short: above 32767 it reads none.
    const int chunksToRead = (short) numChunks;
    for (int i = 0; i < chunksToRead; ++i)
    {
        uint32_t type = 0, length = 0;
        if (! in.read32 (type) || ! in.read32 (length) || length > in.remaining())
            return false;
        if (type == chunkTag ("MTrk"))
            result.tracks.push_back ({ in.here(), length });
        in.skip (length);
    }
    if (in.remaining() != 0)
        return false;

    layout = std::move (result);
    return true;
}

uint8_t TrackMessage::byte (uint32_t i) const
{
    if (i == 0)
        return status;
    return i - 1 < bodySize ? body[i - 1] : 0;
}

bool TrackMessage::isNoteOff() const
{
    return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && byte (2) == 0);
}

bool TrackMessage::isNoteOn() const
{
    return (status & 0xf0) == 0x90 && byte (2) != 0;
}

int TrackMessage::metaType() const
{
    return isMeta() && size >= 2 ? byte (1) : -1;
}

bool TrackMessage::tempo (uint32_t& microsecondsPerQuarterNote) const
{
    // FF 51, the data's length, then the tempo's three bytes. JUCE reads the
    // three bytes even when the message is shorter, beyond its end.
    uint32_t length = 0, used = 0;
    if (metaType() != 0x51 || ! readVariableLength (body + 1, bodySize - 1, length, used) || bodySize < 1 + used + 3)
        return false;
    const uint8_t* d = body + 1 + used;
    microsecondsPerQuarterNote = (uint32_t) d[0] << 16 | (uint32_t) d[1] << 8 | d[2];
    return true;
}

uint32_t shortMessageLength (uint8_t status)
{
    switch (status >> 4)
    {
        case 0xc:
        case 0xd:
            return 2;
        case 0xf:
            return status == 0xf1 || status == 0xf3 ? 2 : status == 0xf2 ? 3 : 1;
        default:
            return 3;
    }
}

TrackMessage messageAt (const TrackBytes& track, uint8_t status, uint32_t bodyStart, uint32_t& end)
{
    const uint32_t available = bodyStart < track.size ? track.size - bodyStart : 0;
    const uint8_t* from = track.data + (track.size - available);

    TrackMessage m;
    m.status = status;
    if (status == 0xf0)
    {
        // The length after F0 is skipped, not followed: the message runs to
        // its F7, to the next status byte after the length, or to the end of
        // the track.
        uint32_t lengthBytes = 0, d = 0;
        bool lengthRead = false;
        for (; d < available; ++d)
        {
            const uint8_t b = from[d];
            if (b == 0xf7)
            {
                ++d;
                break;
            }
            if (b >= 0x80)
            {
                if (lengthRead)
                    break;
                ++lengthBytes;
            }
            else if (! lengthRead)
            {
                lengthRead = true;
                ++lengthBytes;
            }
        }
        m.body = from + lengthBytes;
        m.bodySize = d - lengthBytes;
        m.size = 1 + m.bodySize;
        end = bodyStart + d;
    }
    else if (status == 0xff)
    {
        // Type, length, data: as long as the length says, at most to the end
        // of the track.
        uint32_t length = 0, used = 0;
        if (available < 2 || ! readVariableLength (from + 1, available - 1, length, used))
            length = used = 0;
        m.size = (uint32_t) std::min<uint64_t> ((uint64_t) available + 1, (uint64_t) used + 2 + length);
        m.body = from;
        m.bodySize = m.size - 1;
        end = bodyStart + m.bodySize;
    }
    else
    {
        m.size = shortMessageLength (status);
        m.body = from;
        m.bodySize = std::min (m.size - 1, available);
        end = bodyStart + m.bodySize;
    }
    return m;
}

TrackReader::TrackReader (const TrackBytes& trackBytes)
    : track (trackBytes)
{
}

bool TrackReader::next()
{
    uint32_t delta = 0, used = 0;
    if (position >= track.size || ! readVariableLength (track.data + position, track.size - position, delta, used))
    {
        position = track.size;
        return false;
    }
    position += used;
    time += delta;
    if (position >= track.size)
        return false;

    uint8_t status = track.data[position];
    start = position + 1;
    if (status < 0x80)
    {
        if (runningStatus == 0)
        {
            position = track.size;
            return false;
        }
        status = runningStatus;
        start = position;
    }
    current = messageAt (track, status, start, position);
    if ((status & 0xf0) != 0xf0)
        runningStatus = status;
    return true;
}
} // namespace render
