// A stand-in for the MTS-ESP library, built as a shared library and loaded by
// the kit's tests in its place. It exports the library's C entry points, with
// a master whose state the tests set through the fakeMts* controls.
// Built with FAKE_MTS_PARTIAL it exports only the master test, the single
// tuning table and deregistration, like an older or incomplete library.

#include <cstring>

#define FAKE_MTS_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
struct Master
{
    bool connected = false;
    bool nullTables = false;
    bool multiChannel[16] = {};
    double table[128] = {};
    double channelTables[16][128] = {};
    bool hasScaleName = true;
    char scaleName[64] = {};
    int registrations = 0;
    int deregistrations = 0;
};

Master master;

bool isChannelIndex (char channel)
{
    return channel >= 0 && channel < 16;
}
} // namespace

FAKE_MTS_EXPORT void MTS_DeregisterClient()
{
    ++master.deregistrations;
}

FAKE_MTS_EXPORT bool MTS_HasMaster()
{
    return master.connected;
}

FAKE_MTS_EXPORT const double* MTS_GetTuningTable()
{
    return master.nullTables ? nullptr : master.table;
}

#ifndef FAKE_MTS_PARTIAL
FAKE_MTS_EXPORT void MTS_RegisterClient()
{
    ++master.registrations;
}

FAKE_MTS_EXPORT const double* MTS_GetMultiChannelTuningTable (char channel)
{
    if (master.nullTables || ! isChannelIndex (channel))
        return nullptr;
    return master.channelTables[(int) channel];
}

FAKE_MTS_EXPORT bool MTS_UseMultiChannelTuning (char channel)
{
    return isChannelIndex (channel) && master.multiChannel[(int) channel];
}

FAKE_MTS_EXPORT const char* MTS_GetScaleName()
{
    return master.hasScaleName ? master.scaleName : nullptr;
}
#endif

// Controls for the tests. Frequencies start at 1000 Hz + note in the single
// table and 2000 Hz + 100 * channel index + note in the channel tables, so a
// test sees which table answered.
FAKE_MTS_EXPORT void fakeMtsReset()
{
    master = Master();
    for (int note = 0; note < 128; ++note)
    {
        master.table[note] = 1000.0 + note;
        for (int channel = 0; channel < 16; ++channel)
            master.channelTables[channel][note] = 2000.0 + 100.0 * channel + note;
    }
    std::strcpy (master.scaleName, "Fake Scale");
}

FAKE_MTS_EXPORT void fakeMtsSetConnected (bool connected)
{
    master.connected = connected;
}

FAKE_MTS_EXPORT void fakeMtsSetNullTables (bool nullTables)
{
    master.nullTables = nullTables;
}

FAKE_MTS_EXPORT void fakeMtsSetMultiChannel (int channelIndex, bool enabled)
{
    master.multiChannel[channelIndex] = enabled;
}

// Null gives the library's answer "no name".
FAKE_MTS_EXPORT void fakeMtsSetScaleName (const char* name)
{
    master.hasScaleName = name != nullptr;
    if (name != nullptr)
    {
        std::strncpy (master.scaleName, name, sizeof (master.scaleName) - 1);
        master.scaleName[sizeof (master.scaleName) - 1] = '\0';
    }
}

FAKE_MTS_EXPORT int fakeMtsRegistrations()
{
    return master.registrations;
}

FAKE_MTS_EXPORT int fakeMtsDeregistrations()
{
    return master.deregistrations;
}
