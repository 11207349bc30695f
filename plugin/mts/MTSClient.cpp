#include "MTSClient.h"

#include <cmath>
#include <cstring>

struct MTSClient
{
    double frequencies[128];
    char scaleName[17];
};

namespace mts
{
MTSClient* registerClient()
{
    auto* client = new MTSClient();
    for (int n = 0; n < 128; ++n)
        client->frequencies[n] = 440.0 * std::exp2 ((n - 69) / 12.0);
    std::strcpy (client->scaleName, "12-TET");
    return client;
}

void deregisterClient (MTSClient* client)
{
    delete client;
}

bool hasMaster (const MTSClient*)
{
    return false;
}

double noteFrequency (const MTSClient* client, int note, int)
{
    return client->frequencies[note & 127];
}

const char* scaleName (const MTSClient* client)
{
    return client->scaleName;
}

void parseSysex (MTSClient*, const uint8_t*, size_t) {}
} // namespace mts
