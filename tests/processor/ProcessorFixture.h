#pragma once

#include "PluginProcessor.h"

#include <cstdlib>
#include <memory>

// Builds processors as a host does, against a scratch data folder so that no
// user file is read.
inline std::unique_ptr<PluginProcessor> makeProcessor (double sampleRate = 44100.0, int blockSize = 512)
{
    static const bool dataDirSet = []
    {
        const auto dir =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halvorn1x-test-data");
        dir.createDirectory();
        setenv ("HALVORN1X_DATA_DIR", dir.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    (void) dataDirSet;

    auto p = std::make_unique<PluginProcessor>();
    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}
