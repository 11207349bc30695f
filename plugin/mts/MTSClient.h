#pragma once

#include <cstddef>
#include <cstdint>

// Our client layer for MTS-ESP microtuning. A process-wide part loads the
// MTS-ESP library when it is installed; each processor holds one client
// record. Without a library or a connected master, a record answers from its
// own table: 12-TET at A4 = 440 Hz, named "12-TET", until MIDI Tuning
// Standard SysEx changes it.
struct MTSClient;

namespace mts
{
// Creates a client record and registers it with the library when present.
// Message thread.
MTSClient* registerClient();

// Deregisters the record from the library when present, then frees it.
void deregisterClient (MTSClient* client);

// True when the library is present and reports a connected master.
bool hasMaster (const MTSClient* client);

// Frequency in Hz of MIDI note 0..127; channel is the message's channel
// number 1..16, or 0 for none. Audio thread: no allocation, no lock.
double noteFrequency (const MTSClient* client, int note, int channel);

// Name of the scale in use, for one reader thread (the message thread). The
// text stays valid and whole until the next call, however often the SysEx
// parser renames the scale meanwhile.
const char* scaleName (const MTSClient* client);

// Hands a whole SysEx message (F0 .. F7) to the client. MIDI Tuning Standard
// messages change the record's own table; everything else is ignored.
// Audio thread: no allocation, no lock; never reads past size bytes.
void parseSysex (MTSClient* client, const uint8_t* data, size_t size);
} // namespace mts
