#pragma once

#include <string>
#include <utility>
#include <vector>

// The patches shipped in data/Patches, as values in patch-file units: the
// number each row holds in the file, on the row's own scale (0..127 for the
// levels and times, 0..3 or 0..5 for the choices, 0/1 for the switches).
struct FactoryPatch
{
    const char* name;                                // file name without ".repatch", and the patch name
    std::vector<std::pair<const char*, int>> values; // patch-file property and value
    std::vector<int> chord;                          // chord memory: semitones above the key, at most 6
};

const std::vector<FactoryPatch>& factoryPatches();

// Writes every factory patch into `folder` (which must exist) as
// "<name>.repatch", through the system's own patch writer. Returns the paths
// written; on a failure, `error` says what failed and the result stops there.
std::vector<std::string> writeFactoryPatches (const std::string& folder, std::string& error);
