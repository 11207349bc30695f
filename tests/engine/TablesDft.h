#pragma once

#include <cmath>
#include <complex>
#include <vector>

constexpr double dftPi = 3.14159265358979323846;

// Plain discrete Fourier transform, the reference for the wavetable and FFT
// tests: X[k] = sum over m of x[m] e^(-2 pi i k m / N), for k = 0..lastBin.
inline std::vector<std::complex<double>> naiveDft (const std::vector<std::complex<double>>& x, int lastBin)
{
    const int n = (int) x.size();
    std::vector<std::complex<double>> unit ((size_t) n);
    for (int m = 0; m < n; ++m)
        unit[(size_t) m] = std::polar (1.0, -2.0 * dftPi * m / n);
    std::vector<std::complex<double>> out ((size_t) lastBin + 1);
    for (int k = 0; k <= lastBin; ++k)
    {
        std::complex<double> sum;
        for (int m = 0; m < n; ++m)
            sum += x[(size_t) m] * unit[(size_t) (((long) k * m) % n)];
        out[(size_t) k] = sum;
    }
    return out;
}

// Harmonics of a real cycle up to its Nyquist bin.
inline std::vector<std::complex<double>> harmonicsOf (const float* cycle, int n)
{
    std::vector<std::complex<double>> x ((size_t) n);
    for (int m = 0; m < n; ++m)
        x[(size_t) m] = cycle[m];
    return naiveDft (x, n / 2);
}
