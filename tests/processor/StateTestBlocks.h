/*
 * Moves a processor's state in and out as byte vectors, wraps XML text in the binary block form
 * that the state reader takes, and reads a block back as XML or as its bare text.
 */
#pragma once

#include "ProcessorFixture.h"

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes stateOf (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto* b = static_cast<const uint8_t*> (block.getData());
    return Bytes (b, b + block.getSize());
}

inline void restore (PluginProcessor& p, const Bytes& block)
{
    p.setStateInformation (block.data(), (int) block.size());
}

// JUCE's binary XML wrapper around a text: magic, length, text, 0.
inline Bytes blockOf (const std::string& xml)
{
    const auto n = (uint32_t) xml.size();
    // The length goes lowest byte first, so a 300-character text gives 2C 01 00 00.
    Bytes b = { 0x56, 0x43, 0x32, 0x21, (uint8_t) n, (uint8_t) (n >> 8), (uint8_t) (n >> 16), (uint8_t) (n >> 24) };
    for (const char c : xml)
        b.push_back ((uint8_t) c);
    b.push_back (0);
    return b;
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const Bytes& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.data(), (int) block.size());
}

inline std::string textOf (const Bytes& block)
{
    // Skips the 8 header bytes and the closing 0, so the block needs at least 9 bytes.
    return std::string (block.begin() + 8, block.end() - 1);
}
