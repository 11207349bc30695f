// The MIDI Tuning Standard reader and mts::parseSysex on a registered client
// record. The input is the whole SysEx message. A message the reader rejects
// must leave the record's tuning and scale name as they were; an accepted one
// must leave every note a finite, positive frequency.

#include "FuzzSupport.h"
#include "mts/MTSClient.h"
#include "mts/TuningSysex.h"

#include <string>

namespace
{
struct Tuning
{
    explicit Tuning (const MTSClient* client)
        : name (mts::scaleName (client))
    {
        for (int note = 0; note < 128; ++note)
            frequencies[note] = mts::noteFrequency (client, note, 1 + note % 16);
    }

    bool operator== (const Tuning& other) const
    {
        return std::memcmp (frequencies, other.frequencies, sizeof (frequencies)) == 0 && name == other.name;
    }

    double frequencies[128];
    std::string name;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One record for the run: the tuning an input leaves is where the next
    // one starts, as on a long-running processor.
    static MTSClient* const client = mts::registerClient();

    mts::TuningChange change;
    const bool accepted = mts::readTuningSysex (data, size, change);
    if (accepted)
    {
        FUZZ_CHECK (size >= 6 && data[0] == 0xF0 && data[size - 1] == 0xF7);
        for (int note = 0; note < 128; ++note)
            if (change.changes[note])
                FUZZ_CHECK (std::isfinite (change.frequencies[note]) && change.frequencies[note] > 0.0);
        FUZZ_CHECK (fuzz::terminatedWithin (change.name, sizeof (change.name)));
    }

    const Tuning before (client);
    mts::parseSysex (client, data, size);
    const Tuning after (client);
    if (! accepted)
        FUZZ_CHECK (after == before);
    for (const double f : after.frequencies)
        FUZZ_CHECK (std::isfinite (f) && f > 0.0);
    FUZZ_CHECK (after.name.size() <= 16);
    return 0;
}
