// Stress test of the audio path: random MIDI through the real processor's
// processBlock in random block sizes, while a second thread changes
// parameters and options and a third loads patches and restores states.
//
// Every run is seeded. The defaults are a short run for CI; a long run:
//
//   HALVORN_STRESS_SECONDS=600 HALVORN_STRESS_SEED=7 build/tests/stress_tests
//
// HALVORN_STRESS_SECONDS is the audio rendered by the threaded run (the
// serial runs take a tenth and a twentieth of it), HALVORN_STRESS_SEED the
// seed (any number). All three tests play the same blocks and MIDI from a
// seed. A threaded run's interleaving cannot be replayed; the serial run
// puts the same editor and message-thread actions between blocks, so it
// replays sample for sample.

#include "StressRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr double defaultSeconds = 60.0; // the sanitizers slow rendering down about twice
#else
constexpr double defaultSeconds = 120.0;
#endif
constexpr uint64_t defaultSeed = 20240611;

double configuredSeconds()
{
    const char* text = std::getenv ("HALVORN_STRESS_SECONDS");
    const double seconds = text != nullptr ? std::atof (text) : 0.0;
    return seconds > 0.0 ? seconds : defaultSeconds;
}

uint64_t configuredSeed()
{
    const char* text = std::getenv ("HALVORN_STRESS_SEED");
    return text != nullptr && text[0] != '\0' ? std::strtoull (text, nullptr, 0) : defaultSeed;
}

StressReport runAndPrint (const StressOptions& options, const char* what)
{
    const auto report = runStress (options);
    std::cout << "\n" << what << " (seed " << options.seed << "): " << report.summary() << std::endl;
    return report;
}
} // namespace

TEST (AudioPathStress, holdsItsInvariantsWhileThreeThreadsShareTheProcessor)
{
    StressOptions options;
    options.seed = configuredSeed();
    options.audioSeconds = configuredSeconds();
    options.threaded = true;

    const auto report = runAndPrint (options, "threaded");
    EXPECT_EQ (report.failure, "");
    EXPECT_GE (report.audioSeconds, options.audioSeconds);
    EXPECT_GT (report.patchLoads, 0);
    EXPECT_GT (report.stateRestores, 0);
    EXPECT_GT (report.parameterChanges, 0);
}

TEST (AudioPathStress, holdsItsInvariantsWithTheSameActionsBetweenBlocks)
{
    StressOptions options;
    options.seed = configuredSeed();
    options.audioSeconds = std::max (5.0, configuredSeconds() / 10.0);
    options.threaded = false;

    const auto report = runAndPrint (options, "serial");
    EXPECT_EQ (report.failure, "");
    EXPECT_GT (report.patchLoads, 0);
    EXPECT_GT (report.stateRestores, 0);
}

// A seed must replay a serial run exactly, or a failure it found could not
// be looked at again.
TEST (AudioPathStress, aSerialRunReplaysSampleForSampleFromItsSeed)
{
    StressOptions options;
    options.seed = configuredSeed();
    options.audioSeconds = std::max (2.0, configuredSeconds() / 20.0);
    options.threaded = false;

    const auto first = runStress (options);
    const auto second = runStress (options);
    ASSERT_EQ (first.failure, "");
    EXPECT_EQ (first.blocks, second.blocks);
    EXPECT_EQ (first.outputHash, second.outputHash);
    EXPECT_EQ (first.peak, second.peak);
}
