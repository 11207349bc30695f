/*
 * Compares fastmath::floor, exp2 and tanh with the standard library. floor must match exactly on
 * edge values and 100000 random inputs. exp2 must stay within one ulp of long-double references,
 * and tanh within three. Each must give the tested results for signed zero, overflow, infinities
 * and NaN. Fixed seeds make every random run repeat exactly.
 */
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// Distance from the long-double reference in units of the last place of the
// double result.
double ulps (double x, long double reference)
{
    const double r = (double) reference;
    // The ulp is the gap from the reference's magnitude to the next double above it. At a power of
    // two this is the wider of the two neighbouring gaps.
    const double ulp = std::nextafter (std::fabs (r), std::numeric_limits<double>::max()) - std::fabs (r);
    return (double) (std::fabs ((long double) x - reference) / ulp);
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST (VoiceFastMath, floorMatchesTheLibrary)
{
    // 4503599627370496 is 2^52, from which doubles have no fraction bits. The values half below it
    // check the last place where floor still has something to drop.
    for (double x : { 0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 1.5 - 1e-16, -1e-300, 2.5, -2.5, 4503599627370495.5,
                      -4503599627370495.5, 4503599627370496.0, 1e300, -1e300, infinity, -infinity })
        EXPECT_EQ (fastmath::floor (x), std::floor (x)) << x;
    EXPECT_TRUE (std::isnan (fastmath::floor (notANumber)));

    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> spread (-1e6, 1e6);
    for (int i = 0; i < 100000; ++i)
    {
        const double x = spread (random);
        ASSERT_EQ (fastmath::floor (x), std::floor (x)) << x;
    }
}

TEST (VoiceFastMath, exp2WithinOneUlp)
{
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> octaves (-60.0, 60.0);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        // Odd steps spread over plus and minus 60 octaves. Even steps scale a unit value by 2^0
        // down to 2^-48 to probe small arguments.
        const double x = i % 2 ? octaves (random) : std::ldexp (unit (random), -(i % 50));
        worst = std::max (worst, ulps (fastmath::exp2 (x), exp2l ((long double) x)));
    }
    EXPECT_LE (worst, 1.0);

    for (double x : { 0.0, -0.0, 1.0, -1.0, 10.0, 999.9, -999.9, 1000.0, -1075.0, -infinity })
        EXPECT_NEAR (fastmath::exp2 (x), std::exp2 (x), std::exp2 (x) * 1e-15) << x;
    // 2^1024 is past the largest double, so the result must overflow to infinity.
    EXPECT_EQ (fastmath::exp2 (1024.0), infinity);
    EXPECT_EQ (fastmath::exp2 (infinity), infinity);
    EXPECT_TRUE (std::isnan (fastmath::exp2 (notANumber)));
}

TEST (VoiceFastMath, tanhWithinThreeUlps)
{
    std::mt19937_64 random (13);
    std::uniform_real_distribution<double> wide (-25.0, 25.0);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double x = i % 3 == 0   ? wide (random)
                         : i % 3 == 1 ? unit (random)
                                      : std::ldexp (unit (random), -(i % 40));
        if (x == 0.0)
            continue;
        worst = std::max (worst, ulps (fastmath::tanh (x), tanhl ((long double) x)));
    }
    EXPECT_LE (worst, 3.0);

    EXPECT_EQ (fastmath::tanh (0.0), 0.0);
    EXPECT_TRUE (std::signbit (fastmath::tanh (-0.0)));
    // tanh(30) must round to exactly 1, and tanh(1e-300) must return its argument unchanged, since
    // tanh x equals x to double precision there.
    EXPECT_EQ (fastmath::tanh (30.0), 1.0);
    EXPECT_EQ (fastmath::tanh (-infinity), -1.0);
    EXPECT_EQ (fastmath::tanh (infinity), 1.0);
    EXPECT_EQ (fastmath::tanh (1e-300), 1e-300);
    EXPECT_TRUE (std::isnan (fastmath::tanh (notANumber)));
}
