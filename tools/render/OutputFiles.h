#pragma once

#include "RenderOptions.h"
#include "state/AtomicFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace render
{
// Why target cannot be written: no folder to hold it, or something other
// than a regular file by that name (a folder, a symbolic link, a pipe or a
// device, which a render would replace with a file); empty when it can.
juce::String outputPathProblem (const juce::File& target, const char* what);

// The error of a write to target that failed.
juce::String writeFailed (const juce::File& target);

// Writes an open file descriptor, unbuffered, from where it stands, which
// is position 0; setPosition moves the descriptor (the WAV writer goes back
// to fill in its header).
class DescriptorOutputStream : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int descriptor)
        : fd (descriptor)
    {
    }

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

private:
    int fd;
    juce::int64 position = 0;
};

// Removes from the outputs' folders what renders cut short by a kill left
// there: stale temporary files (state/StaleTemporaries.h) of .wav, .mid,
// .midi and .syx files.
void removeStaleOutputTemporaries (const RenderOptions& options);

// What the commit of a PendingFile did.
struct CommitResult
{
    bool replaced = false; // the target is the new file, whether or not it reached the disk
    juce::String error;    // empty when the new file is in place and on the disk
};

// A file written beside its target as a new file (state/AtomicFile.h), and
// moved over the target only by commit, so that an existing file is never
// left half written. Dropped without commit, the new file is deleted.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);

    const juce::File& target() const { return targetFile; }
    // The new file, open for reading and writing.
    int descriptor() const { return replacement.descriptor(); }
    // A stream over the new file, or null with the reason in `error`.
    std::unique_ptr<juce::OutputStream> openStream (juce::String& error);
    CommitResult commit();

private:
    juce::File targetFile;
    ReplacementFile replacement;
};

// A sample as a 24-bit integer: full scale 8388607 both ways, rounded half
// away from zero, so that anything under half a step (the engine's tiny
// offsets in silence) is 0 whatever its sign. Beyond full scale it clips;
// NaN gives 0.
int32_t toInt24 (float sample);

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
    CommitResult commit() { return pending.commit(); }

private:
    PendingFile pending;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int bitsPerSample = 32;
    std::vector<int> integers[2]; // a block of 24-bit samples, left-justified as the writer takes them
};
} // namespace render
