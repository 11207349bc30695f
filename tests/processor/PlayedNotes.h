#pragma once

#include "PluginProcessor.h"

#include <algorithm>
#include <vector>

struct StereoTake
{
    std::vector<float> left, right;
};

// Plays `notes` from sample 0 through processBlock, as a host would, and
// releases them at releaseAt (never when negative), rendering total samples
// in blocks of blockSize.
inline StereoTake playNotes (PluginProcessor& p, const std::vector<int>& notes, int total, int blockSize,
                             int releaseAt = -1, int velocity = 100)
{
    StereoTake take;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        midi.clear();
        for (int note : notes)
        {
            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
            if (releaseAt >= start && releaseAt < start + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), releaseAt - start);
        }
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        p.processBlock (buffer, midi);
        take.left.insert (take.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        take.right.insert (take.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    return take;
}
