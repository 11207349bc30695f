#include "RenderCheck.h"

#include <benchmark/benchmark.h>

// The library's own main, but a benchmark whose output check failed fails
// the run.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::checkFailed ? 1 : 0;
}
