#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <string>

namespace bench
{
// Set by any check that fails; main() then fails the run.
inline bool checkFailed = false;

// What a benchmark renders must be sound: finite, and within a bound that
// only a runaway (a buffer summed onto itself block after block) exceeds.
class RenderCheck
{
public:
    explicit RenderCheck (float bound)
        : bound (bound)
    {
    }

    // False, with the reason in problem(), at the first bad sample.
    bool take (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const float* x = buffer.getReadPointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (! (std::fabs (x[i]) <= bound))
                {
                    why = "block " + std::to_string (blocks) + ", channel " + std::to_string (ch) + ": sample " +
                          std::to_string (x[i]) + " beyond +-" + std::to_string (bound);
                    checkFailed = true;
                    return false;
                }
            }
        }
        ++blocks;
        return true;
    }

    const std::string& problem() const { return why; }

private:
    float bound;
    long blocks = 0;
    std::string why;
};
} // namespace bench
