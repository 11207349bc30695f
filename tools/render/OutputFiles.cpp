/*
 * Writes the render's outputs as new files beside their targets and swaps them in only on commit.
 * A PendingFile wraps the ReplacementFile and hands out a DescriptorOutputStream over its
 * descriptor. WavWriter gives that stream to a JUCE WAV writer, then fills it block by block.
 * finish closes the writer and reads the header back from the same descriptor through
 * DescriptorInputStream. The calls run in order: open, write for each block, finish, then commit.
 */
#include "OutputFiles.h"

#include "state/StaleTemporaries.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace render
{
namespace
{
juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

// Reads an open file descriptor from its start, leaving the descriptor's
// own position alone.
class DescriptorInputStream : public juce::InputStream
{
public:
    explicit DescriptorInputStream (int descriptor)
        : fd (descriptor)
    {
    }

    juce::int64 getTotalLength() override
    {
        struct stat info;
        // A failed fstat gives -1, so isExhausted then reports true at any position.
        return fstat (fd, &info) == 0 ? (juce::int64) info.st_size : -1;
    }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override
    {
        // Negative positions clamp to 0. A position past the end is accepted, and read then
        // returns 0.
        position = std::max<juce::int64> (0, newPosition);
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        if (maxBytes <= 0)
            return 0;
        ssize_t got = 0;
        // pread takes an explicit offset, so the descriptor's own offset is not moved. That offset
        // is the one DescriptorOutputStream seeks. A call interrupted by a signal is retried.
        do
            got = pread (fd, destination, (size_t) maxBytes, (off_t) position);
        while (got < 0 && errno == EINTR);
        // An error and the end of the file both read as 0 bytes.
        if (got <= 0)
            return 0;
        position += got;
        return (int) got;
    }

private:
    int fd;
    juce::int64 position = 0;
};

// A file name the renderer writes: .wav, .mid, .midi or .syx, in any case.
bool isOutputName (const std::string& name)
{
    // The extension is what follows the last dot, lowercased. "Take.WAV" matches, and a name
    // without a dot never does.
    const size_t dot = name.rfind ('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr (dot + 1);
    for (auto& c : extension)
        c = (char) std::tolower ((unsigned char) c);
    return extension == "wav" || extension == "mid" || extension == "midi" || extension == "syx";
}
} // namespace

juce::String writeFailed (const juce::File& target)
{
    return "cannot write " + quoted (target) + " (is the disk full?)";
}

bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    // If the seek fails, the recorded position is left as it was.
    if (lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
        return false;
    position = newPosition;
    return true;
}

bool DescriptorOutputStream::write (const void* data, size_t numBytes)
{
    // The position advances only when every byte was written.
    if (! writeAllBytes (fd, data, numBytes))
        return false;
    position += (juce::int64) numBytes;
    return true;
}

void removeStaleOutputTemporaries (const RenderOptions& options)
{
    const auto wavFolder = options.wavOutput.getParentDirectory();
    removeStaleTemporaries (wavFolder.getFullPathName().toStdString(), isOutputName);
    const auto midiFolder = options.midiOutput.getParentDirectory();
    // A MIDI output in the WAV's folder is not swept a second time. An unnamed MIDI output is not
    // swept at all.
    if (options.midiOutput != juce::File() && midiFolder != wavFolder)
        removeStaleTemporaries (midiFolder.getFullPathName().toStdString(), isOutputName);
}

juce::String outputPathProblem (const juce::File& target, const char* what)
{
    struct stat info;
    // lstat does not follow a link, so a symbolic link at the target is refused as itself rather
    // than judged by what it points to.
    if (lstat (target.getFullPathName().toRawUTF8(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return juce::String (what) + " " + quoted (target) + " is a folder";
        if (! S_ISREG (info.st_mode))
            return juce::String (what) + " " + quoted (target) +
                   " is not a regular file (a link, pipe or device); give a regular file or a new name";
    }
    if (! target.getParentDirectory().isDirectory())
        return juce::String ("the folder of the ") + what + " " + quoted (target) + " does not exist";
    return {};
}

PendingFile::PendingFile (const juce::File& target)
    : targetFile (target)
    , replacement (target.getFullPathName().toRawUTF8())
{
}

std::unique_ptr<juce::OutputStream> PendingFile::openStream (juce::String& error)
{
    if (! replacement.status().ok())
    {
        error = "cannot create a file beside " + quoted (targetFile) + ": " + replacement.status().reason;
        return nullptr;
    }
    return std::make_unique<DescriptorOutputStream> (replacement.descriptor());
}

CommitResult PendingFile::commit()
{
    const auto committed = replacement.commit();
    CommitResult result;
    // With notSynced the new file is already in place, so it counts as replaced even though an
    // error is set.
    result.replaced = committed.ok() || committed.failure == FileWrite::Failure::notSynced;
    if (committed.failure == FileWrite::Failure::notSynced)
        result.error =
            quoted (targetFile) + " was replaced, but it may not survive a power cut (" + committed.reason + ")";
    else if (! committed.ok())
        result.error = "cannot replace " + quoted (targetFile) + ": " + committed.reason;
    return result;
}

WavWriter::WavWriter (const juce::File& target)
    : pending (target)
{
}

WavWriter::~WavWriter() = default;

juce::String WavWriter::open (double sampleRate, SampleFormat format)
{
    bitsPerSample = format == SampleFormat::int24 ? 24 : 32;

    juce::String error;
    auto stream = pending.openStream (error);
    if (stream == nullptr)
        return error;

    // 32 bits are written as IEEE float, 24 as integers.
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "cannot write a WAV file at " + juce::String (sampleRate) + " Hz";
    // The JUCE writer owns the stream only once it is created. On failure, the unique_ptr still
    // owns the stream and deletes it.
    stream.release();
    return {};
}

int32_t toInt24 (float sample)
{
    constexpr double fullScale = 8388607.0;
    const double scaled = (double) sample * fullScale;
    // NaN fails both comparisons, so it reaches this branch and becomes 0. For example, -1.5 gives
    // -8388607.
    if (! (scaled > -fullScale))
        return scaled != scaled ? 0 : -8388607;
    if (! (scaled < fullScale))
        return 8388607;
    // For example, 0.5 scales to 4194303.5, which rounds to 4194304, and -1e-8 scales to -0.08,
    // which rounds to 0.
    return (int32_t) std::lround (scaled);
}

bool WavWriter::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (writer == nullptr)
        return false;
    if (bitsPerSample != 24)
        return writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);

    // The writer's own conversion keeps the top 24 bits of a 32-bit value,
    // which rounds toward minus infinity: -1e-8 would become -1.
    const int* channels[3] = {};
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& out = integers[ch];
        out.resize ((size_t) numSamples);
        // A one-channel buffer feeds its single channel to both sides.
        const float* in = buffer.getReadPointer (std::min (ch, buffer.getNumChannels() - 1));
        for (int i = 0; i < numSamples; ++i)
            out[(size_t) i] = toInt24 (in[i]) * 256;
        channels[ch] = out.data();
    }
    return writer->write (channels, numSamples);
}

juce::String WavWriter::finish (juce::int64 expectedSamples)
{
    // Destroying the writer completes the header before it is read back.
    writer.reset();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new DescriptorInputStream (pending.descriptor()), true));
    // A header that disagrees, for example after a short write, is reported as a failed write of
    // the target.
    if (reader == nullptr || reader->lengthInSamples != expectedSamples || reader->numChannels != 2 ||
        (int) reader->bitsPerSample != bitsPerSample)
        return writeFailed (pending.target());
    return {};
}
} // namespace render
