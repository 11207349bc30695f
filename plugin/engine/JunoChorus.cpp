#include "JunoChorus.h"

#include "Cycle.h"
#include "FastMath.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double quarterCycle = 1.5707963267948966; // the right line leads by pi / 2
constexpr double tuningRate = 44100.0;              // centre and depth are in samples at this rate
constexpr double outputGain = 1.5;

// Writes one sample into a line; returns the position written.
int writeSample (JunoChorus& c, int line, float x)
{
    int& w = c.writeIndex[line];
    if (w >= c.length || w < 0)
        w = 0;
    const int written = w;
    c.delayLines[line][written] = (float) (x * c.inputGain);
    w = written + 1;
    return written;
}

// The line's signal delay - 1 samples behind the newest one, interpolated
// linearly in double precision between the line's floats.
double readDelayed (const JunoChorus& c, int line, int newest, double delay)
{
    const int length = c.length;
    // Kept inside the line whatever the host rate.
    if (! (delay >= 0.0))
        delay = 0.0;
    else if (delay > length - 1)
        delay = length - 1;

    const double whole = fastmath::floor (delay); // exact, without a library call
    const int n = (int) whole;
    const float fr = (float) (delay - whole);

    // Tap a is n - 1 samples behind the newest, tap b n samples.
    int a = newest + 1 - n;
    int b = newest - n;
    if (a < 0)
        a += length;
    else if (a >= length)
        a -= length;
    if (b < 0)
        b += length;

    const float* samples = c.delayLines[line].get();
    return (1.0 - fr) * samples[a] + (double) fr * samples[b];
}
} // namespace

JunoChorus::JunoChorus()
{
    for (auto& line : delayLines)
        line.reset (new float[lineLength]());
}

void JunoChorus::setup (float chorusRate, double hostSampleRate)
{
    // 0.0504 Hz at 0 to 10.444 Hz at 1.
    rate = 2.0 * (std::pow (chorusRate, 4.1f) * 5.1968174263409725 + 0.025182573659027953);
    sampleRate = hostSampleRate;
    lfoStep = rate / sampleRate;
}

void JunoChorus::process (float* left, float* right, int start, int numSamples)
{
    const double scale = sampleRate / tuningRate;
    const double wet = 1.0 - dry;
    float* channels[2] = { left + start, right != nullptr ? right + start : nullptr };

    for (int i = 0; i < numSamples; ++i)
    {
        phase = wrapCycle (phase + lfoStep);
        const double angle = twoPi * phase;
        const double delays[2] = { (std::sin (angle) * depth + centre) * scale,
                                   (std::sin (angle + quarterCycle) * depth + centre) * scale };

        for (int c = 0; c < 2; ++c)
        {
            if (channels[c] == nullptr)
                continue;
            float& sample = channels[c][i];
            const int newest = writeSample (*this, c, sample);
            const double delayed = readDelayed (*this, c, newest, delays[c]);
            sample = (float) ((wet * delayed + dry * sample) * outputGain);
        }
    }
}
