#pragma once

#include "Truncate.h"

// Choice number of a stepped parameter: value x steps in single precision,
// truncated toward zero. Values outside 0..1, huge ones and NaN included, give
// numbers outside the choices, never undefined behaviour.
inline int choiceOf (float value, int steps)
{
    const float x = value * (float) steps;
    return x >= 0.0f && x < 128.0f ? (int) x : truncToInt (x);
}
