#pragma once

// One-pole smoother state. The offset is a tiny anti-denormal constant whose
// sign flips every time it is added.
struct Smoother
{
    double state = 0.0;
    double offset = 1e-5;

    // Adds the offset to x and flips its sign for the next use.
    double withOffset (double x)
    {
        const double y = x + offset;
        offset = -offset;
        return y;
    }
};
