#include "OutputFiles.h"

#include <algorithm>
#include <cmath>

namespace render
{
namespace
{
juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::String writeFailed (const juce::File& target)
{
    return "cannot write " + quoted (target) + " (is the disk full?)";
}
} // namespace

juce::String outputPathProblem (const juce::File& target, const char* what)
{
    if (target.isDirectory())
        return juce::String (what) + " " + quoted (target) + " is a folder";
    if (! target.getParentDirectory().isDirectory())
        return juce::String ("the folder of the ") + what + " " + quoted (target) + " does not exist";
    return {};
}

PendingFile::PendingFile (const juce::File& target)
    : temporary (target, juce::TemporaryFile::useHiddenFile)
{
}

juce::String PendingFile::write (const juce::MemoryBlock& content)
{
    {
        juce::FileOutputStream out (file());
        if (out.failedToOpen())
            return "cannot create a file beside " + quoted (target()) + ": " + out.getStatus().getErrorMessage();
        if (content.getSize() > 0 && ! out.write (content.getData(), content.getSize()))
            return writeFailed (target());
        out.flush();
        if (out.getStatus().failed())
            return writeFailed (target());
    }
    if (file().getSize() != (juce::int64) content.getSize())
        return writeFailed (target());
    return {};
}

juce::String PendingFile::commit()
{
    if (! temporary.overwriteTargetFileWithTemporary())
        return "cannot replace " + quoted (target());
    return {};
}

WavWriter::WavWriter (const juce::File& target)
    : pending (target)
{
}

WavWriter::~WavWriter() = default;

juce::String WavWriter::open (double sampleRate, SampleFormat format)
{
    bitsPerSample = format == SampleFormat::int24 ? 24 : 32;

    auto stream = std::make_unique<juce::FileOutputStream> (pending.file());
    if (stream->failedToOpen())
        return "cannot create a file beside " + quoted (pending.target()) + ": " +
               stream->getStatus().getErrorMessage();

    // 32 bits are written as IEEE float, 24 as integers.
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return "cannot write a WAV file at " + juce::String (sampleRate) + " Hz";
    stream.release();
    return {};
}

int32_t toInt24 (float sample)
{
    constexpr double fullScale = 8388607.0;
    const double scaled = (double) sample * fullScale;
    if (! (scaled > -fullScale))
        return scaled != scaled ? 0 : -8388607;
    if (! (scaled < fullScale))
        return 8388607;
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
        const float* in = buffer.getReadPointer (std::min (ch, buffer.getNumChannels() - 1));
        for (int i = 0; i < numSamples; ++i)
            out[(size_t) i] = toInt24 (in[i]) * 256;
        channels[ch] = out.data();
    }
    return writer->write (channels, numSamples);
}

juce::String WavWriter::finish (juce::int64 expectedSamples)
{
    writer.reset();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (pending.file()), true));
    if (reader == nullptr || reader->lengthInSamples != expectedSamples || reader->numChannels != 2 ||
        (int) reader->bitsPerSample != bitsPerSample)
        return writeFailed (pending.target());
    return {};
}
} // namespace render
