#pragma once

#include "FastMath.h"

// Fraction of a phase in cycles, 0 <= result <= 1. An unusable sum (an
// increment run off to infinity by out-of-range parameter values) restarts the
// cycle at 0, so every phase stays a valid table position.
inline double wrapCycle (double s)
{
    const double phase = s - fastmath::floor (s);
    return phase == phase ? phase : 0.0;
}
