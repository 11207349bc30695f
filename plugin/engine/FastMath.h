#pragma once

// Inline replacements for the maths functions on a voice's per-sample path:
// floor, exp2 and tanh. They agree with the C library within a few units in
// the last place of a double and avoid its calls, which dominate the cost of a
// voice. Out-of-range and non-finite arguments fall back to the library.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace fastmath
{
// floor for any double: |x| >= 2^52 is already whole (and NaN stays NaN).
inline double floor (double x)
{
    if (! (std::fabs (x) < 4503599627370496.0))
        return x;
    const double t = (double) (int64_t) x;
    return t > x ? t - 1.0 : t;
}

// 2^(j / 128), j = 0..127, filled at start-up.
struct Exp2Table
{
    double values[128];
    Exp2Table()
    {
        for (int j = 0; j < 128; ++j)
            values[j] = std::exp2 (j / 128.0);
    }
};
inline const Exp2Table exp2Table;

// 2^x as 2^k x 2^(j / 128) x 2^r with |r| <= 1 / 256; 2^r by its Taylor
// polynomial (error below 1e-18).
inline double exp2 (double x)
{
    if (! (std::fabs (x) < 1000.0))
        return std::exp2 (x);

    // Round x x 128 to the nearest integer n through the 2^52 x 1.5 shifter;
    // r = x - n / 128 is exact.
    constexpr double shifter = 6755399441055744.0;
    const double shifted = x * 128.0 + shifter;
    const double n = shifted - shifter;
    const double r = x - n * (1.0 / 128.0);
    uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof bits);
    const int32_t ni = (int32_t) (uint32_t) bits; // n, two's complement in the low bits
    const int32_t j = ni & 127;
    const int32_t k = (ni - j) / 128;

    constexpr double c1 = 0.6931471805599453;   // ln 2
    constexpr double c2 = 0.2402265069591007;   // ln 2^2 / 2
    constexpr double c3 = 0.05550410866482158;  // ln 2^3 / 6
    constexpr double c4 = 0.009618129107628477; // ln 2^4 / 24
    constexpr double c5 = 0.0013333558146428443;
    const double r2 = r * r;
    const double poly = r * ((c1 + r * c2) + r2 * ((c3 + r * c4) + r2 * c5));

    const uint64_t scaleBits = (uint64_t) (k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    const double t = exp2Table.values[j];
    return (t + t * poly) * scale;
}

// tanh: an odd polynomial below 0.5, (e - 1) / (e + 1) with e = exp(2|x|) above.
inline double tanh (double x)
{
    const double a = std::fabs (x);
    double t;
    if (a < 0.5)
    {
        // Chebyshev fit of (tanh(a) / a - 1) / a^2 on a^2 in [0, 0.25], in
        // Estrin's form: a shorter dependency chain than Horner's.
        const double z = a * a;
        const double z2 = z * z;
        const double z4 = z2 * z2;
        const double p01 = -0.3333333333333333 + z * 0.13333333333329825;
        const double p23 = -0.05396825396361009 + z * 0.021869488297234514;
        const double p45 = -0.008863229270067843 + z * 0.0035920334653723926;
        const double p67 = -0.001454959384380466 + z * 0.0005849653729022644;
        const double p89 = -0.00022107222975864633 + z * 5.946956589774769e-05;
        const double p03 = p01 + z2 * p23;
        const double p47 = p45 + z2 * p67;
        const double p = (p03 + z4 * p47) + (z4 * z4) * p89;
        t = a + a * (z * p);
    }
    else if (a < 22.0)
    {
        constexpr double twoLog2e = 2.8853900817779268; // 2 / ln 2
        const double e = exp2 (a * twoLog2e);
        t = (e - 1.0) / (e + 1.0);
    }
    else if (a == a)
        t = 1.0;
    else
        return x;
    return std::copysign (t, x);
}
} // namespace fastmath
