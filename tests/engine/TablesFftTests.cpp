/*
 * Checks Fft against the naiveDft reference on a fixed complex test signal for several sizes.
 * Forward must match every bin, and inverse after forward must give the input scaled by the size.
 * Inverse of a single bin must give a positive-frequency phasor. Both passes work in place on the
 * array handed to them, so each test copies its input first.
 */
#include "TablesDft.h"
#include "tables/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<Fft::Complex> testSignal (int n)
{
    std::vector<Fft::Complex> x ((size_t) n);
    for (int m = 0; m < n; ++m)
        x[(size_t) m] = { std::sin (m * 1.3) + (m % 7) * 0.25, std::cos (m * 0.7) - (m % 3) * 0.5 };
    return x;
}

class FftSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (FftSizes, forwardMatchesThePlainTransform)
{
    const int n = GetParam();
    const auto x = testSignal (n);
    std::vector<std::complex<double>> reference ((size_t) n);
    for (int m = 0; m < n; ++m)
        reference[(size_t) m] = { x[(size_t) m].re, x[(size_t) m].im };
    const auto expected = naiveDft (reference, n - 1);

    auto bins = x;
    Fft (n).forward (bins.data());
    for (int k = 0; k < n; ++k)
    {
        // The tolerance grows with n because each reference bin is a sum of n terms.
        EXPECT_NEAR (bins[(size_t) k].re, expected[(size_t) k].real(), 1e-9 * n) << "bin " << k;
        EXPECT_NEAR (bins[(size_t) k].im, expected[(size_t) k].imag(), 1e-9 * n) << "bin " << k;
    }
}

TEST_P (FftSizes, inverseUndoesForwardTimesTheSize)
{
    const int n = GetParam();
    const auto x = testSignal (n);
    auto y = x;
    const Fft fft (n);
    fft.forward (y.data());
    fft.inverse (y.data());
    for (int m = 0; m < n; ++m)
    {
        // Dividing by n shows that the pair is unnormalised: forward then inverse multiplies every
        // sample by the size.
        EXPECT_NEAR (y[(size_t) m].re / n, x[(size_t) m].re, 1e-12) << "sample " << m;
        EXPECT_NEAR (y[(size_t) m].im / n, x[(size_t) m].im, 1e-12) << "sample " << m;
    }
}

TEST (Fft, inverseOfOneBinIsAPositiveFrequencyPhasor)
{
    constexpr int n = 512;
    std::vector<Fft::Complex> x ((size_t) n, Fft::Complex { 0.0, 0.0 });
    x[3] = { 1.0, 0.0 };
    Fft (n).inverse (x.data());
    for (int m = 0; m < n; ++m)
    {
        // Bin 3 alone must come back as e^(+2 pi i 3 m / n), so inverse uses the opposite exponent
        // sign to naiveDft.
        EXPECT_NEAR (x[(size_t) m].re, std::cos (2.0 * dftPi * 3 * m / n), 1e-12);
        EXPECT_NEAR (x[(size_t) m].im, std::sin (2.0 * dftPi * 3 * m / n), 1e-12);
    }
}

// Every shape of pass: only the first two stages, a last radix-2 stage, and
// the sizes the wavetables use.
INSTANTIATE_TEST_SUITE_P (Sizes, FftSizes, ::testing::Values (4, 8, 16, 32, 512, 2048));
} // namespace
