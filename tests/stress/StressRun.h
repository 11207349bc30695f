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

// Largest |sample| the output may hold: the product of each stage's largest
// gain, so that no legitimate sound, however loud, comes near it, while a
// filter or smoother that runs away passes it within a few samples. A voice's
// oscillator mix stays below about 1.7 (the waveform peaks with the tables'
// overshoot, the Juno PWM saw reaching about 5, weighted 1.5, 1, 1.5 and 2
// and scaled by 0.1); the bass boost multiplies the lows by at most 5, the
// drive by 2.5, the filters by about 2.5 (the Halvorn model's make-up gain;
// tanh holds the resonant states), the VCA by its clamp of 2, the output
// stage by 0.2 x Master Volume (at most 128/127) and its DC blocker a step
// by at most 2: about 43 per voice, 690 for sixteen voices in phase, and
// with the chorus's 1.5 about 1000.
//
// What drives the peaks of long runs is Alpha Juno SysEx whose data value
// lies above its parameter's steps: the receiver stores value / steps as it
// comes, so a 127 sets a level of four steps (DCO Sub Level, DCO Noise
// Level) to 42 times its top step, and the voices' mix grows with it. The
// random MIDI sends such values; the highest peaks seen were 110 (seed 11,
// 9,000 s threaded) and 77 (seed 7, 600 s serial: sixteen chord voices, the
// sub level at 31 times its top step, the filter bypassed by filter type 2).
// With every SysEx value kept within its parameter's range, runs of 600 to
// 1,800 s peak below 6.
constexpr float outputBound = 1024.0f;

// Output level that counts as silence once every voice is idle (-60 dBFS):
// voice 0 still runs, but its VCA sits at the +-1e-5 denormal offsets.
constexpr float silenceLevel = 1e-3f;

StressReport runStress (const StressOptions& options);
