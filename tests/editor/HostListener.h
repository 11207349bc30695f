/*
 * Records what a JUCE processor reports to its listeners, so that a test can check which parameter
 * changes and gesture brackets a host would see; attach it with addListener and read its two
 * vectors afterwards.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <utility>
#include <vector>

// What a host hears from the processor.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("end " + std::to_string (index));
    }

    // Each change's index and value, in the order they arrive; a test clears it before an action
    // so only that action's reports remain.
    std::vector<std::pair<int, float>> changes;
    std::vector<std::string> gestures;
};
