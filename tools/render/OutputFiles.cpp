#include "OutputFiles.h"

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

bool WavWriter::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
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
