#pragma once

#include <cstdint>
#include <string>

struct StressOptions
{
    uint64_t seed = 1;
    double audioSeconds = 60.0; // rendered, settling included

    // Threaded: the editor's changes and the message thread's loads run on
    // two threads of their own while the audio thread renders, as in the
    // app. Serial: the same actions run between blocks on the audio thread,
    // so that a seed replays the run sample for sample.
    bool threaded = true;
};

struct StressReport
{
    long blocks = 0;
    double audioSeconds = 0.0;
    long episodes = 0; // each ends with all notes off and the stuck-voice check
    float peak = 0.0f; // largest |sample| seen
    long midiEvents = 0;
    long parameterChanges = 0;
    long otherEditorChanges = 0;
    long patchLoads = 0;
    long stateRestores = 0;
    long stateSaves = 0;
    long sysexSent = 0;      // messages the transmitter put out
    uint64_t outputHash = 0; // of every sample rendered (meaningful in serial runs)

    std::string failure; // empty when every invariant held

    std::string summary() const;
};

// Largest |sample| the output may hold. The gain structure bounds it: the
// oscillator mix of a voice stays within about +-1 (its waveform peaks, each
// at most 2.5 with the tables' overshoot, weighted 1.5, 1, 1.5 and 2 and
// scaled by 0.1); the bass boost adds up to four times the lows; the drive
// multiplies by at most 2.5; the filters give at most a few times their input
// (the Halvorn model's 2.5 make-up gain, resonance limited by tanh on the
// states) and the bypass nothing; the VCA is clamped to 2; the output stage
// scales by 0.2 x Master Volume (at most 128/127) and its DC blocker can
// at most double a step. That leaves a voice somewhat above 10 at the very
// worst; sixteen voices and the chorus (1.3125 on a steady signal, up to
// 1.5 on transients) stay below 256 (+48 dBFS). Anything above is a gain or
// stability fault, not a loud patch.
constexpr float outputBound = 256.0f;

// Output level that counts as silence once every voice is idle (-60 dBFS):
// voice 0 still runs, but its VCA sits at the +-1e-5 denormal offsets.
constexpr float silenceLevel = 1e-3f;

StressReport runStress (const StressOptions& options);
