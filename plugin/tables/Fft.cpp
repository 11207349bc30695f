/*
 * Sets up bit-reversal swap pairs and per-pass twiddle tables once in the constructor; transform
 * then runs the FFT in place. It swaps the data into bit-reversed order, does the first two
 * radix-2 stages together as 4-point butterflies, runs radix-4 passes, and finishes with one
 * radix-2 stage when the stage count is odd. forward and inverse share transform and differ only
 * in the twiddle table and in sign, which picks the factor -i or +i.
 */
#include "Fft.h"

#include <cmath>
#include <utility>

namespace
{
inline Fft::Complex times (Fft::Complex a, Fft::Complex b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}
} // namespace

Fft::Fft (int size)
    : n (size)
{
    const double pi = 3.14159265358979323846;
    auto addTwiddle = [this, pi] (int j, int span)
    {
        const double angle = 2.0 * pi * j / span;
        forwardTwiddles.push_back ({ std::cos (angle), -std::sin (angle) });
        inverseTwiddles.push_back ({ std::cos (angle), std::sin (angle) });
    };
    // This loop mirrors the pass loop in transform, so the tables are stored in the order
    // transform reads them. n = 32: one radix-4 pass over spans of 16 with 12 twiddles, then a
    // radix-2 stage with 16. n = 16: one radix-4 pass only. n = 8: a radix-2 stage with 4. n = 4:
    // no tables.
    int half = 4;
    for (; 4 * half <= n; half *= 4)
    {
        for (int j = 0; j < half; ++j)
        {
            // Stored in the order transform reads them: W^2j becomes w[0] for x1, W^j becomes w[1]
            // for x2, and W^3j becomes w[2] for x3.
            addTwiddle (2 * j, 4 * half);
            addTwiddle (j, 4 * half);
            addTwiddle (3 * j, 4 * half);
        }
    }
    if (2 * half == n)
        for (int j = 0; j < half; ++j)
            addTwiddle (j, 2 * half);

    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        // Only the i < r half of each pair is stored, so each exchange happens once. With n = 8, 1
        // (001) pairs with 4 (100).
        if (i < r)
        {
            swaps.push_back (i);
            swaps.push_back (r);
        }
    }
}

void Fft::transform (Complex* data, const Complex* twiddles, double sign) const
{
    for (size_t s = 0; s < swaps.size(); s += 2)
        std::swap (data[swaps[s]], data[swaps[s + 1]]);

    // The first two stages: their twiddles are 1 and -+i.
    for (int i = 0; i < n; i += 4)
    {
        Complex* x = data + i;
        const Complex a { x[0].re + x[1].re, x[0].im + x[1].im };
        const Complex b { x[0].re - x[1].re, x[0].im - x[1].im };
        const Complex c { x[2].re + x[3].re, x[2].im + x[3].im };
        const Complex d { x[2].re - x[3].re, x[2].im - x[3].im };
        // sign is -1 for forward and +1 for inverse, so this multiplies d by -i or by +i.
        const Complex dt { -sign * d.im, sign * d.re }; // d times -+i
        x[0] = { a.re + c.re, a.im + c.im };
        x[2] = { a.re - c.re, a.im - c.im };
        x[1] = { b.re + dt.re, b.im + dt.im };
        x[3] = { b.re - dt.re, b.im - dt.im };
    }

    int half = 4;
    for (; 4 * half <= n; half *= 4)
    {
        for (int start = 0; start < n; start += 4 * half)
        {
            Complex* x0 = data + start;
            Complex* x1 = x0 + half;
            Complex* x2 = x1 + half;
            Complex* x3 = x2 + half;
            const Complex* w = twiddles;
            for (int j = 0; j < half; ++j, w += 3)
            {
                const Complex b1 = times (x1[j], w[0]);
                const Complex b2 = times (x2[j], w[1]);
                const Complex b3 = times (x3[j], w[2]);
                const Complex p0 { x0[j].re + b1.re, x0[j].im + b1.im };
                const Complex p1 { x0[j].re - b1.re, x0[j].im - b1.im };
                const Complex q2 { b2.re + b3.re, b2.im + b3.im };
                const Complex d { b2.re - b3.re, b2.im - b3.im };
                const Complex q3 { -sign * d.im, sign * d.re }; // d times -+i
                x0[j] = { p0.re + q2.re, p0.im + q2.im };
                x2[j] = { p0.re - q2.re, p0.im - q2.im };
                x1[j] = { p1.re + q3.re, p1.im + q3.im };
                x3[j] = { p1.re - q3.re, p1.im - q3.im };
            }
        }
        // Moves on to the next pass's table, which starts 3 * half entries further on.
        twiddles += 3 * half;
    }
    // Reached when the stage count is odd. half has grown to n / 2, and twiddles now point at that
    // stage's half entries.
    if (2 * half == n)
    {
        Complex* a = data;
        Complex* b = data + half;
        for (int j = 0; j < half; ++j)
        {
            const Complex t = times (b[j], twiddles[j]);
            b[j] = { a[j].re - t.re, a[j].im - t.im };
            a[j] = { a[j].re + t.re, a[j].im + t.im };
        }
    }
}
