#include "MTSClient.h"

#include "MTSLibrary.h"
#include "TuningSysex.h"
#include "threads/LatestValue.h"

namespace
{
constexpr size_t scaleNameSize = 17;
const char* const defaultScaleName = "12-TET";
} // namespace

// One processor's client. The table and the names belong to the record's own
// tuning, used while no MTS-ESP master answers.
struct MTSClient
{
    // Hz per MIDI note; written and read on the audio thread only.
    double frequencies[128];

    // The scale name: written by the SysEx parser (audio thread), read by the
    // menu (message thread), which holds a copy of its own until its next
    // read, however often the name changes meanwhile. Reading moves the
    // reader's slot, which changes nothing the record's users see.
    struct ScaleName
    {
        char text[scaleNameSize] = {};
    };
    mutable LatestValue<ScaleName> scaleName;
};

namespace mts
{
namespace
{
void publishScaleName (MTSClient& client, const char* name)
{
    char* target = client.scaleName.writeSlot().text;
    size_t length = 0;
    for (; length < scaleNameSize - 1 && name[length] != '\0'; ++length)
        target[length] = name[length];
    for (; length < scaleNameSize; ++length)
        target[length] = '\0';
    client.scaleName.publish();
}

bool masterConnected (const Library& lib)
{
    return lib.hasMaster != nullptr && lib.hasMaster();
}

// The master's table for a channel number 1..16 (0: none), or null.
const double* masterTable (const Library& lib, int channel)
{
    const bool channelTuned = channel >= 1 && channel <= 16 && lib.useMultiChannelTuning != nullptr &&
                              lib.multiChannelTuningTable != nullptr &&
                              lib.useMultiChannelTuning ((char) (channel - 1));
    if (channelTuned)
        return lib.multiChannelTuningTable ((char) (channel - 1));
    if (lib.tuningTable != nullptr)
        return lib.tuningTable();
    return nullptr;
}
} // namespace

MTSClient* registerClient()
{
    auto* client = new MTSClient();
    for (int note = 0; note < 128; ++note)
        client->frequencies[note] = equalTemperedFrequency (note);
    publishScaleName (*client, defaultScaleName);

    const Library& lib = library();
    if (lib.registerClient != nullptr)
        lib.registerClient();
    return client;
}

void deregisterClient (MTSClient* client)
{
    if (client == nullptr)
        return;
    const Library& lib = library();
    if (lib.deregisterClient != nullptr)
        lib.deregisterClient();
    delete client;
}

bool hasMaster (const MTSClient* client)
{
    return client != nullptr && masterConnected (library());
}

double noteFrequency (const MTSClient* client, int note, int channel)
{
    note &= 127;
    if (client == nullptr)
        return equalTemperedFrequency (note);

    const Library& lib = library();
    if (masterConnected (lib))
        if (const double* table = masterTable (lib, channel))
            return table[note];
    return client->frequencies[note];
}

const char* scaleName (const MTSClient* client)
{
    if (client == nullptr)
        return defaultScaleName;

    const Library& lib = library();
    if (masterConnected (lib) && lib.scaleName != nullptr)
        if (const char* name = lib.scaleName())
            return name;
    client->scaleName.fetch();
    return client->scaleName.readSlot().text;
}

void parseSysex (MTSClient* client, const uint8_t* data, size_t size)
{
    if (client == nullptr)
        return;

    TuningChange change;
    if (! readTuningSysex (data, size, change))
        return;
    for (int note = 0; note < 128; ++note)
        if (change.changes[note])
            client->frequencies[note] = change.frequencies[note];
    if (change.renames)
        publishScaleName (*client, change.name);
}
} // namespace mts
