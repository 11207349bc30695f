// make-patches FOLDER: writes the factory patches into FOLDER (created when
// missing) through the system's own patch writer, one line per file written.
// data/Patches holds its output: after changing a patch, run
//   build/tools/patches/make-patches data/Patches

#include "FactoryPatches.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main (int argc, char* argv[])
{
    if (argc != 2 || std::string (argv[1]).empty() || argv[1][0] == '-')
    {
        std::fprintf (stderr, "Usage: make-patches FOLDER\n");
        return 2;
    }

    const std::string folder = argv[1];
    std::error_code failed;
    std::filesystem::create_directories (folder, failed);
    if (failed)
    {
        std::fprintf (stderr, "make-patches: cannot create %s: %s\n", folder.c_str(), failed.message().c_str());
        return 1;
    }

    std::string error;
    for (const auto& path : writeFactoryPatches (folder, error))
        std::printf ("%s\n", path.c_str());
    if (! error.empty())
    {
        std::fprintf (stderr, "make-patches: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
