#pragma once

#include "FastMath.h"

// Fraction of a phase in cycles, s - floor(s), so 0 <= result <= 1. A phase
// plus an increment of at most half a cycle lies in 0..2, where this is s or
// s - 1. An unusable sum (an increment run off to infinity by out-of-range
// parameter values) restarts the cycle at 0, so every phase stays a valid
// table position.
inline double wrapCycle (double s)
{
    if (s >= 0.0 && s < 2.0)
        return s < 1.0 ? s : s - 1.0;
    const double phase = s - fastmath::floor (s);
    return phase == phase ? phase : 0.0;
}
