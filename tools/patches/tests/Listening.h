#pragma once

#include "PlayedNotes.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Playing a patch through processBlock and measuring what comes out.
namespace listening
{
constexpr double sampleRate = 44100.0;

using Take = StereoTake;

// Holds `notes` from sample 0 for holdSeconds, then lets go and renders
// tailSeconds more, in blocks of 256 samples.
inline Take play (PluginProcessor& p, const std::vector<int>& notes, double holdSeconds, double tailSeconds,
                  int velocity = 100)
{
    const int total = (int) ((holdSeconds + tailSeconds) * sampleRate);
    const int release = (int) (holdSeconds * sampleRate);
    return playNotes (p, notes, total, 256, release, velocity);
}

inline bool allFinite (const Take& t)
{
    auto finite = [] (float x) { return std::isfinite (x); };
    return std::all_of (t.left.begin(), t.left.end(), finite) && std::all_of (t.right.begin(), t.right.end(), finite);
}

inline float peak (const Take& t)
{
    float p = 0.0f;
    for (const auto* channel : { &t.left, &t.right })
        for (float x : *channel)
            p = std::max (p, std::fabs (x));
    return p;
}

inline double decibels (double amplitude)
{
    return 20.0 * std::log10 (amplitude + 1e-12);
}

// RMS level of the left channel in dBFS over 10 ms from `seconds`.
inline double levelAt (const Take& t, double seconds)
{
    const size_t begin = (size_t) (seconds * sampleRate);
    const size_t end = std::min (t.left.size(), begin + (size_t) (0.01 * sampleRate));
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += (double) t.left[i] * t.left[i];
    return decibels (end > begin ? std::sqrt (sum / (double) (end - begin)) : 0.0);
}

// Loudest RMS level in dBFS of the left channel over windows of the given
// length, a quarter window apart.
inline double loudestLevel (const Take& t, double windowSeconds)
{
    const size_t n = (size_t) (windowSeconds * sampleRate);
    double loudest = 0.0;
    for (size_t begin = 0; n > 0 && begin + n <= t.left.size(); begin += n / 4)
    {
        double sum = 0.0;
        for (size_t i = begin; i < begin + n; ++i)
            sum += (double) t.left[i] * t.left[i];
        loudest = std::max (loudest, sum / (double) n);
    }
    return decibels (std::sqrt (loudest));
}

// Loudest 10 ms level between two times, and when it first comes within
// `below` dB of that.
struct Envelope
{
    double loudest = -240.0;
    double reachedAt = 0.0; // seconds
};

inline Envelope envelope (const Take& t, double from, double to, double below)
{
    Envelope e;
    for (double s = from; s < to; s += 0.01)
        e.loudest = std::max (e.loudest, levelAt (t, s));
    for (double s = from; s < to; s += 0.01)
    {
        if (levelAt (t, s) >= e.loudest - below)
        {
            e.reachedAt = s;
            break;
        }
    }
    return e;
}

// Level in dB of frequency f in the left channel, 8192 Hann-windowed samples
// from `seconds` (Goertzel).
inline double partialLevel (const Take& t, double seconds, double f)
{
    constexpr int n = 8192;
    const size_t begin = (size_t) (seconds * sampleRate);
    const double w = 2.0 * M_PI * f / sampleRate;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n && begin + (size_t) i < t.left.size(); ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / (n - 1));
        const double s = t.left[begin + (size_t) i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return decibels (std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / n);
}

inline double noteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace listening
