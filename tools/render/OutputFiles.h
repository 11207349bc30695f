#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
// Why target cannot be written (no folder to hold it, or a folder by that
// name); empty when it can.
juce::String outputPathProblem (const juce::File& target, const char* what);

// A file written beside its target under a hidden temporary name and moved
// over the target only by commit, so that an existing file is never left
// half written. Dropped without commit, the temporary file is deleted.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);

    const juce::File& file() const { return temporary.getFile(); }
    const juce::File& target() const { return temporary.getTargetFile(); }
    juce::String write (const juce::MemoryBlock& content);
    juce::String commit();

private:
    juce::TemporaryFile temporary;
};

// A stereo WAV file filled block by block into a PendingFile.
class WavWriter
{
public:
    explicit WavWriter (const juce::File& target);
    ~WavWriter();

    juce::String open (double sampleRate, SampleFormat format);
    bool write (const juce::AudioBuffer<float>& buffer, int numSamples);
    // Closes the file and reads its header back: the frames, channels and bit
    // depth must be the ones written.
    juce::String finish (juce::int64 expectedSamples);
    juce::String commit() { return pending.commit(); }

private:
    PendingFile pending;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int bitsPerSample = 32;
};
} // namespace render
