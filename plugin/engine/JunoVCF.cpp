#include "JunoVCF.h"

#include <atomic>
#include <cstdio>

namespace
{
// Process-wide: a second processor continues the numbering.
std::atomic<int> vcfcount { 0 };
} // namespace

JunoVCF::JunoVCF()
{
    std::printf ("JUNOVCF %d\n", vcfcount.fetch_add (1));
}

int JunoVCF::builtCount()
{
    return vcfcount.load();
}
