/*
 * Saves a processor's state block to a file and restores it: restoreStateFile reads a regular file
 * of at most maxStateFileBytes whole and passes it to setStateInformation, and saveStateFile
 * writes getStateInformation's block through replaceFileWith.
 */
#include "StateFile.h"

#include "FileBytes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

bool restoreStateFile (juce::AudioProcessor& processor, const char* path)
{
    std::vector<uint8_t> bytes;
    if (! readRegularFile (path, maxStateFileBytes, bytes).ok())
        return false;
    processor.setStateInformation (bytes.data(), (int) bytes.size());
    return true;
}

FileWrite saveStateFile (juce::AudioProcessor& processor, const char* path)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return replaceFileWith (path, block.getData(), block.getSize());
}
