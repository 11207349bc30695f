#pragma once

#include <cmath>
#include <cstdint>

// xoshiro256** seeded through splitmix64: the same seed and stream give the
// same numbers on every platform and standard library, which the standard
// distributions do not promise.
class StressRandom
{
public:
    // `stream` keeps the threads of one run apart: each draws its own sequence.
    explicit StressRandom (uint64_t seed, uint64_t stream = 0)
    {
        uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
        for (auto& s : state)
            s = splitmix (x);
    }

    uint64_t next()
    {
        const uint64_t result = rotl (state[1] * 5, 7) * 9;
        const uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = rotl (state[3], 45);
        return result;
    }

    // Whole number in lo..hi, both included.
    int between (int lo, int hi) { return lo + (int) (next() % (uint64_t) (hi - lo + 1)); }

    // 0 <= x < 1.
    double unit() { return (double) (next() >> 11) * 0x1.0p-53; }

    // 0 <= x <= 1 as a parameter value, the ends included now and then.
    float parameterValue()
    {
        const int pick = between (0, 19);
        if (pick == 0)
            return 0.0f;
        if (pick == 1)
            return 1.0f;
        return (float) unit();
    }

    bool chance (double p) { return unit() < p; }

    uint8_t dataByte() { return (uint8_t) between (0, 127); }

    // Spread evenly over the logarithm: short and long blocks alike.
    int logBetween (int lo, int hi)
    {
        const double x = std::exp (std::log ((double) lo) + unit() * (std::log ((double) hi + 1.0) - std::log (lo)));
        const int n = (int) x;
        return n < lo ? lo : (n > hi ? hi : n);
    }

private:
    static uint64_t rotl (uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    static uint64_t splitmix (uint64_t& x)
    {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint64_t state[4];
};
