#include "OfflineRenderer.h"

#include "MidiInput.h"
#include "NamedFiles.h"
#include "OutputFiles.h"
#include "PluginProcessor.h"
#include "SoundInputs.h"
#include "state/StaleTemporaries.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace render
{
namespace
{
juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

const char* const dumpFailed = "cannot write the dump of the MIDI the processor sent";

std::unique_ptr<PluginProcessor> makeProcessor (const RenderOptions& options, juce::String& error)
{
    if (options.dataDir.isNotEmpty())
        setenv ("HALVORN1X_DATA_DIR", options.dataDir.toRawUTF8(), 1);

    auto processor = std::make_unique<PluginProcessor>();

    // Stereo out, no audio in: the voices start from a cleared buffer.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor->setBusesLayout (layout))
    {
        error = "the processor refuses a stereo output without input";
        return nullptr;
    }
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    processor->prepareToPlay (options.sampleRate, options.blockSize);
    return processor;
}

// Where the blocks' sound and the MIDI the processor sends go.
struct BlockOutputs
{
    WavWriter& wav;
    SentMidiWriter* midiFile; // --midi-out, or null
    SentMidiWriter* dump;     // or null
};

// Runs the processor over numSamples samples, writing each block's sound and
// the MIDI it sends as it goes; midi has room for the fullest block. Returns
// an error text, empty when every write succeeded.
juce::String renderBlocks (PluginProcessor& processor, const MidiInput& input, juce::int64 numSamples,
                           const RenderOptions& options, juce::MidiBuffer& midi, BlockOutputs& outputs)
{
    const int blockSize = options.blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    BlockEvents events (input);

    for (juce::int64 start = 0; start < numSamples; start += blockSize)
    {
        const int length = (int) std::min<juce::int64> (blockSize, numSamples - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);
        block.clear();

        midi.clear();
        events.fill (start, length, midi);
        processor.processBlock (block, midi);

        for (const auto m : midi)
        {
            const juce::int64 sample = start + m.samplePosition;
            if (outputs.midiFile != nullptr && ! outputs.midiFile->add (sample, m.data, (size_t) m.numBytes))
                return writeFailed (options.midiOutput);
            if (outputs.dump != nullptr && ! outputs.dump->add (sample, m.data, (size_t) m.numBytes))
                return dumpFailed;
        }

        if (! outputs.wav.write (block, length))
            return writeFailed (options.wavOutput);
    }
    if (outputs.midiFile != nullptr && ! outputs.midiFile->finish (numSamples))
        return writeFailed (options.midiOutput);
    if (outputs.dump != nullptr && ! outputs.dump->finish (numSamples))
        return dumpFailed;
    return {};
}
} // namespace

juce::String valuesProblem (const RenderOptions& o)
{
    if (! (o.sampleRate >= minSampleRate && o.sampleRate <= maxSampleRate))
        return "the sample rate must lie between " + juce::String (minSampleRate) + " and " +
               juce::String (maxSampleRate) + " Hz";
    if (o.blockSize < 1 || o.blockSize > maxBlockSize)
        return "the block size must lie between 1 and " + juce::String (maxBlockSize) + " samples";
    if (! (o.tailSeconds >= 0.0 && o.tailSeconds <= maxRenderSeconds))
        return "the tail must lie between 0 and " + juce::String (maxRenderSeconds) + " seconds";
    if (o.filterType && *o.filterType != 0 && *o.filterType != 1)
        return "the filter type must be 0 or 1";
    if (o.midiInput == juce::File())
        return "no MIDI file to render";
    if (o.wavOutput == juce::File())
        return "no WAV file to write";
    if (! o.wavOutput.hasFileExtension ("wav"))
        return "the WAV output " + quoted (o.wavOutput) + " must end in .wav";
    if (o.midiOutput != juce::File() && midiFileKindFor (o.midiOutput) == MidiFileKind::unknown)
        return "the MIDI output " + quoted (o.midiOutput) + " must end in .mid, .midi or .syx";
    return {};
}

juce::String optionsProblem (const RenderOptions& o)
{
    if (auto problem = valuesProblem (o); problem.isNotEmpty())
        return problem;
    if (auto problem = dataDirProblem (o); problem.isNotEmpty())
        return problem;
    if (auto problem = outputPathProblem (o.wavOutput, "WAV output"); problem.isNotEmpty())
        return problem;
    if (o.midiOutput != juce::File())
        if (auto problem = outputPathProblem (o.midiOutput, "MIDI output"); problem.isNotEmpty())
            return problem;
    return clashProblem (o);
}

RenderResult renderOffline (const RenderOptions& options, SentMidiWriter* dump)
{
    RenderResult result;
    auto failed = [&result, dump] (const juce::String& error)
    {
        if (dump != nullptr)
            dump->flush();
        result.error = error;
        return result;
    };

    if (auto problem = optionsProblem (options); problem.isNotEmpty())
        return failed (problem);
    // The sweeps of the output folders and of the processor's start-up leave
    // the inputs alone, even one named like a leftover.
    const KeptFromSweeps namedInputs (
        { options.midiInput.getFullPathName().toStdString(), options.stateFile.getFullPathName().toStdString(),
          options.patchFile.getFullPathName().toStdString(), options.sysexFile.getFullPathName().toStdString() });
    removeStaleOutputTemporaries (options);

    // The file's bytes are let go once its events are placed.
    MidiInput input;
    {
        std::vector<uint8_t> midiBytes;
        if (auto error = readWholeFile (options.midiInput, "MIDI file", maxMidiFileBytes, midiBytes);
            error.isNotEmpty())
            return failed (error);
        if (auto problem = readMidiInput (midiBytes.data(), midiBytes.size(), options.sampleRate, input);
            problem.isNotEmpty())
            return failed (quoted (options.midiInput) + ": " + problem);
    }

    const juce::int64 numSamples = input.endSample + std::llround (options.tailSeconds * options.sampleRate);
    if ((double) numSamples > maxRenderSeconds * options.sampleRate)
        return failed ("the MIDI file and the tail last longer than " + juce::String (maxRenderSeconds) + " seconds");

    // Every event of a block goes into one MidiBuffer, whose storage JUCE
    // does not check once it is taken: the fullest block's is taken now.
    juce::MidiBuffer midi;
    const size_t midiBufferBytes = largestBlockBytes (input, options.blockSize);
    midi.ensureSize (midiBufferBytes);
    if (midiBufferBytes > 0 && midi.data.getRawDataPointer() == nullptr)
        return failed ("there is not enough memory for the " + juce::String ((juce::int64) midiBufferBytes) +
                       " bytes of MIDI events in one block");

    juce::String error;
    auto processor = makeProcessor (options, error);
    if (processor == nullptr)
        return failed (error);
    if (error = applySoundInputs (*processor, options); error.isNotEmpty())
        return failed (error);

    WavWriter wav (options.wavOutput);
    if (error = wav.open (options.sampleRate, options.format); error.isNotEmpty())
        return failed (error);

    // The MIDI the processor sends is written to its file as it comes.
    std::optional<PendingFile> midiFile;
    std::unique_ptr<juce::OutputStream> midiStream;
    std::unique_ptr<SentMidiWriter> midiWriter;
    if (options.midiOutput != juce::File())
    {
        midiFile.emplace (options.midiOutput);
        if (midiStream = midiFile->openStream (error); midiStream == nullptr)
            return failed (error);
        if (midiFileKindFor (options.midiOutput) == MidiFileKind::rawSysex)
            midiWriter = std::make_unique<RawSysexWriter> (*midiStream);
        else
            midiWriter = std::make_unique<StandardMidiFileWriter> (*midiStream, options.sampleRate);
    }

    BlockOutputs outputs { wav, midiWriter.get(), dump };
    if (error = renderBlocks (*processor, input, numSamples, options, midi, outputs); error.isNotEmpty())
        return failed (error);
    processor->releaseResources();
    if (error = wav.finish (numSamples); error.isNotEmpty())
        return failed (error);

    // Both outputs are complete: only now do they replace existing files,
    // the WAV first. A WAV that replaced its file but whose folder could not
    // be synced stands new: the MIDI output still follows, so that both are
    // new as asked, and the render fails saying what may not survive a
    // power cut.
    const auto wavCommitted = wav.commit();
    if (! wavCommitted.replaced)
        return failed (wavCommitted.error);
    juce::StringArray problems;
    problems.add (wavCommitted.error);
    if (midiFile)
        problems.add (midiFile->commit().error);
    problems.removeEmptyStrings();
    if (! problems.isEmpty())
        return failed (problems.joinIntoString ("; "));
    result.numSamples = numSamples;
    return result;
}
} // namespace render
