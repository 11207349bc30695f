#pragma once

#include <dlfcn.h>

// The controls of a fake MTS-ESP library (FakeMtsMaster.cpp). Opening it by
// the same path as the kit's loader gives the same loaded library, so the
// controls act on the master the kit talks to.
class FakeMaster
{
public:
    explicit FakeMaster (const char* path)
        : handle (dlopen (path, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        resolve ("fakeMtsReset", reset);
        resolve ("fakeMtsSetConnected", setConnected);
        resolve ("fakeMtsSetNullTables", setNullTables);
        resolve ("fakeMtsSetMultiChannel", setMultiChannel);
        resolve ("fakeMtsSetScaleName", setScaleName);
        resolve ("fakeMtsRegistrations", registrations);
        resolve ("fakeMtsDeregistrations", deregistrations);
        if (complete)
            reset();
    }

    ~FakeMaster()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    // False when the library or one of its controls is missing.
    bool isComplete() const { return handle != nullptr && complete; }

    FakeMaster (const FakeMaster&) = delete;
    FakeMaster& operator= (const FakeMaster&) = delete;

    void (*reset)() = nullptr;
    void (*setConnected) (bool) = nullptr;
    void (*setNullTables) (bool) = nullptr;
    void (*setMultiChannel) (int channelIndex, bool) = nullptr;
    void (*setScaleName) (const char*) = nullptr;
    int (*registrations)() = nullptr;
    int (*deregistrations)() = nullptr;

    // What the fake's tables hold.
    static double singleTable (int note) { return 1000.0 + note; }
    static double channelTable (int channelIndex, int note) { return 2000.0 + 100.0 * channelIndex + note; }

private:
    template <typename Function> void resolve (const char* name, Function& control)
    {
        control = reinterpret_cast<Function> (dlsym (handle, name));
        complete = complete && control != nullptr;
    }

    void* handle;
    bool complete = true;
};
