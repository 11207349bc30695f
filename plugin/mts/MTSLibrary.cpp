/*
 * Loads the installed MTS-ESP shared library with dlopen, trying each fixed path in order and
 * keeping the first that opens, then looks up each exported entry point by name with dlsym. The
 * result is one Library record in a function-local static, filled before main through a
 * namespace-scope reference and handed out read-only by library(). The test hooks close and
 * replace that same record.
 */
#include "MTSLibrary.h"

#include <dlfcn.h>

namespace mts
{
namespace
{
#if defined(__APPLE__)
const char* const installedPaths[] = { "/Library/Application Support/MTS-ESP/libMTS.dylib",
                                       "/usr/local/lib/libMTS.dylib" };
#else
const char* const installedPaths[] = { "/usr/local/lib/libMTS.so" };
#endif

template <typename Function> void resolve (void* handle, const char* name, Function& entryPoint)
{
    entryPoint = reinterpret_cast<Function> (dlsym (handle, name));
}

Library open (const char* path)
{
    Library lib;
    // RTLD_NOW resolves the library's symbols at load, so a missing dependency fails here rather
    // than on a later call.
    lib.handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr)
        return lib;

    // A name dlsym cannot find leaves its pointer null, and the client checks each pointer before
    // calling it.
    resolve (lib.handle, "MTS_RegisterClient", lib.registerClient);
    resolve (lib.handle, "MTS_DeregisterClient", lib.deregisterClient);
    resolve (lib.handle, "MTS_HasMaster", lib.hasMaster);
    resolve (lib.handle, "MTS_GetTuningTable", lib.tuningTable);
    resolve (lib.handle, "MTS_GetMultiChannelTuningTable", lib.multiChannelTuningTable);
    resolve (lib.handle, "MTS_UseMultiChannelTuning", lib.useMultiChannelTuning);
    resolve (lib.handle, "MTS_GetScaleName", lib.scaleName);
    return lib;
}

Library openInstalled()
{
    // On Apple systems, the Application Support path is tried before /usr/local/lib.
    for (const char* path : installedPaths)
    {
        Library lib = open (path);
        if (lib.handle != nullptr)
            return lib;
    }
    return {};
}

// A function-local static: initialised once, thread-safe, and lock-free to
// read afterwards.
Library& state()
{
    static Library lib = openInstalled();
    return lib;
}

// Loads the library before main, so no audio or message thread pays for it.
[[maybe_unused]] const Library& loadedAtStartUp = state();
} // namespace

const Library& library()
{
    return state();
}

void unloadLibraryForTests()
{
    Library& lib = state();
    if (lib.handle != nullptr)
        dlclose (lib.handle);
    // The empty record nulls the handle and every entry point, so library() then reports no
    // library.
    lib = {};
}

bool loadLibraryForTests (const char* path)
{
    unloadLibraryForTests();
    state() = open (path);
    return state().handle != nullptr;
}
} // namespace mts
