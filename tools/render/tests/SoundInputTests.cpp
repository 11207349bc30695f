#include "RenderTestSupport.h"
#include "SoundInputs.h"

namespace render
{
namespace
{
std::vector<uint8_t> validState()
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.setAttribute ("transmitSysex", 1);
    return test::stateBlock (root);
}

TEST (StateBlockCheck, acceptsWhatTheProcessorRestores)
{
    const auto block = validState();
    EXPECT_TRUE (stateBlockProblem (block.data(), block.size()).isEmpty());

    juce::XmlElement lower ("mypluginsettings"); // the root tag is compared without case
    const auto other = test::stateBlock (lower);
    EXPECT_TRUE (stateBlockProblem (other.data(), other.size()).isEmpty());
}

TEST (StateBlockCheck, rejectsWhatTheProcessorIgnores)
{
    const auto good = validState();
    auto badMagic = good;
    badMagic[0] ^= 1;
    auto noText = good;
    noText[4] = noText[5] = noText[6] = noText[7] = 0;
    // The wrapper around a text that is no XML.
    const std::string prose = "settings: none";
    std::vector<uint8_t> brokenXml = { 0x56, 0x43, 0x32, 0x21, (uint8_t) prose.size(), 0, 0, 0 };
    brokenXml.insert (brokenXml.end(), prose.begin(), prose.end());
    brokenXml.push_back (0);
    std::vector<uint8_t> eightBytes (good.begin(), good.begin() + 8);
    juce::XmlElement foreign ("OTHERPLUGIN");
    const std::string text = "<MYPLUGINSETTINGS transmitSysex=\"1\"/>";

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "wrong magic", badMagic },
        { "no document", noText },
        { "broken XML", brokenXml },
        { "other root", test::stateBlock (foreign) },
        { "bare XML text", std::vector<uint8_t> (text.begin(), text.end()) },
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (stateBlockProblem (bytes.data(), bytes.size()).isNotEmpty());
    }
}

// Any prefix of a good block, and any damaged byte, is judged without a read
// past its end (run under the sanitizers).
TEST (StateBlockCheck, survivesDamagedBlocks)
{
    const auto good = validState();
    for (size_t n = 0; n < good.size(); ++n)
    {
        std::vector<uint8_t> prefix (good.begin(), good.begin() + (long) n);
        (void) stateBlockProblem (prefix.data(), prefix.size());
    }
    for (size_t i = 4; i < 8; ++i)
    {
        auto bytes = good;
        bytes[i] = 0xFF; // text length far beyond the block
        (void) stateBlockProblem (bytes.data(), bytes.size());
    }
}
} // namespace
} // namespace render
