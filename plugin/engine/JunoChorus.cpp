#include "JunoChorus.h"

#include "Cycle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double quarterCycle = 1.5707963267948966; // the right line leads by pi / 2
constexpr double tuningRate = 44100.0;              // centre and depth are in samples at this rate
constexpr double outputGain = 1.5;

// One channel's delay line through a segment, its write position held
// locally and stored back at the end.
struct Channel
{
    float* samples; // the channel's samples of the segment, read and written
    float* line;
    int32_t& writeIndex;
    int32_t position;
    int32_t length;
    double inputGain;

    Channel (JunoChorus& c, int index, float* channelSamples)
        : samples (channelSamples)
        , line (c.delayLines[index].get())
        , writeIndex (c.writeIndex[index])
        , position (c.writeIndex[index])
        , length (c.length)
        , inputGain (c.inputGain)
    {
    }

    ~Channel() { writeIndex = position; }

    // Writes one sample into the line; returns the position written.
    int32_t write (float x)
    {
        if (position >= length || position < 0)
            position = 0;
        const int32_t written = position;
        line[written] = (float) (x * inputGain);
        position = written + 1;
        return written;
    }

    // The line's signal delay - 1 samples behind the newest one, interpolated
    // linearly in double precision between the line's floats.
    double read (int32_t newest, double delay) const
    {
        // Kept inside the line whatever the host rate.
        if (! (delay >= 0.0))
            delay = 0.0;
        else if (delay > length - 1)
            delay = length - 1;

        const int32_t n = (int32_t) delay; // the floor: the delay is not negative
        const float fr = (float) (delay - n);

        // Tap a is n - 1 samples behind the newest, tap b n samples.
        int32_t a = newest + 1 - n;
        int32_t b = newest - n;
        if (a < 0)
            a += length;
        else if (a >= length)
            a -= length;
        if (b < 0)
            b += length;
        return (1.0 - fr) * line[a] + (double) fr * line[b];
    }

    // Sample i through the line, mixed with its dry self.
    void process (int i, double delay, double wet, double dry)
    {
        float& sample = samples[i];
        const double delayed = read (write (sample), delay);
        sample = (float) ((wet * delayed + dry * sample) * outputGain);
    }
};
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
    Channel l (*this, 0, left + start);
    Channel r (*this, 1, right != nullptr ? right + start : nullptr);

    // The LFO's sines for a run of samples first, then the lines: apart from
    // the library calls, the lines' loop keeps its values in registers.
    constexpr int run = 64;
    double sines[2][run];
    for (int done = 0; done < numSamples; done += run)
    {
        const int n = std::min (run, numSamples - done);
        for (int i = 0; i < n; ++i)
        {
            phase = wrapCycle (phase + lfoStep);
            const double angle = twoPi * phase;
            sines[0][i] = std::sin (angle);
            sines[1][i] = std::sin (angle + quarterCycle);
        }
        for (int i = 0; i < n; ++i)
        {
            l.process (done + i, (sines[0][i] * depth + centre) * scale, wet, dry);
            if (right != nullptr)
                r.process (done + i, (sines[1][i] * depth + centre) * scale, wet, dry);
        }
    }
}
