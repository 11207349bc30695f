#pragma once

// The process-wide part of the MTS-ESP client kit: the installed MTS-ESP
// library, when there is one, and the entry points it exports. It is loaded
// once, before main, from the library's fixed install paths; an absent
// library or entry point leaves its pointer null.
namespace mts
{
struct Library
{
    void* handle = nullptr;

    void (*registerClient)() = nullptr;
    void (*deregisterClient)() = nullptr;
    bool (*hasMaster)() = nullptr;
    // 128 frequencies in Hz, indexed by MIDI note; may be null.
    const double* (*tuningTable)() = nullptr;
    // Channel index 0..15.
    const double* (*multiChannelTuningTable) (char channel) = nullptr;
    bool (*useMultiChannelTuning) (char channel) = nullptr;
    const char* (*scaleName)() = nullptr;
};

// The loaded library. Safe from any thread; lock-free after start-up.
const Library& library();

// For the kit's tests only: replace the process-wide library by the one at
// path (false when it cannot be opened, leaving no library), or drop it.
// No client operation may run meanwhile.
bool loadLibraryForTests (const char* path);
void unloadLibraryForTests();
} // namespace mts
