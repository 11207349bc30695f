#pragma once

#include "RenderOptions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PluginProcessor;

namespace render
{
// Why a block is no state block the processor restores from (the
// copyXmlToBinary wrapper around a "MYPLUGINSETTINGS" document); empty when
// it is one.
juce::String stateBlockProblem (const uint8_t* data, size_t size);

// Restores the state, loads the patch, imports the SysEx file and applies the
// settings of options, in that order. Returns an error text, empty on
// success; on error the processor may hold part of the inputs.
juce::String applySoundInputs (PluginProcessor& processor, const RenderOptions& options);

// Reads a whole file of at most maxBytes into bytes; an error text when it
// cannot.
juce::String readWholeFile (const juce::File& file, const char* what, size_t maxBytes, std::vector<uint8_t>& bytes);
} // namespace render
