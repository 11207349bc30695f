#pragma once

#include <vector>

// In-place complex FFT of one power-of-two size, in double precision: radix-2
// decimation in time, its stages taken two at a time as radix-4 steps. Used
// while the wavetables are built, never on the audio thread.
class Fft
{
public:
    struct Complex
    {
        double re;
        double im;
    };

    // size: a power of two, at least 4.
    explicit Fft (int size);

    int size() const { return n; }

    // X[k] = sum over m of x[m] e^(-2 pi i k m / N).
    void forward (Complex* data) const { transform (data, forwardTwiddles.data(), -1.0); }

    // x[m] = sum over k of X[k] e^(+2 pi i k m / N), without the factor 1 / N.
    void inverse (Complex* data) const { transform (data, inverseTwiddles.data(), 1.0); }

private:
    void transform (Complex* data, const Complex* twiddles, double sign) const;

    int n;
    // Per pass after the first two stages, with W = e^(-+2 pi i / span):
    // a radix-4 pass over spans of 4h holds W^2j, W^j, W^3j for each j < h; a
    // last radix-2 stage over spans of 2h holds W^j for each j < h.
    std::vector<Complex> forwardTwiddles;
    std::vector<Complex> inverseTwiddles;
    std::vector<int> swaps; // pairs of bit-reversed positions to exchange
};
