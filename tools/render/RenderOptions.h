#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace render
{
enum class SampleFormat
{
    float32,
    int24
};

// Everything one render needs. Files left empty are not used.
struct RenderOptions
{
    juce::File midiInput;
    juce::File wavOutput;

    // Sound sources, applied in this order after the processor's own start-up.
    juce::File stateFile;
    juce::File patchFile;
    juce::File sysexFile;

    // Settings applied last; unset keeps what the processor and the loaded
    // state or patch hold.
    std::optional<bool> transmitSysex;
    std::optional<bool> receiveSysex;
    std::optional<int> filterType; // 0 Halvorn, 1 Alpha Juno / MKS-50

    double sampleRate = 44100.0; // Hz
    int blockSize = 512;         // samples per processBlock call
    double tailSeconds = 2.0;    // rendered after the last MIDI event
    SampleFormat format = SampleFormat::float32;

    // MIDI the processor sends: .mid or .midi for a Standard MIDI File, .syx
    // for the raw messages back to back.
    juce::File midiOutput;

    // Set as HALVORN1X_DATA_DIR before the processor is built; empty keeps the
    // environment as it is.
    juce::String dataDir;
};

// Limits of the values above, checked by the command line and the renderer.
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 384000.0;
constexpr int maxBlockSize = 65536;
constexpr double maxRenderSeconds = 3600.0; // MIDI plus tail
} // namespace render
