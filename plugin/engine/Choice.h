#pragma once

#include "Truncate.h"

#include <algorithm>

// Choice number of a stepped parameter: value x steps in single precision,
// truncated toward zero. Values outside 0..1, huge ones and NaN included, give
// numbers outside the choices, never undefined behaviour.
inline int choiceOf (float value, int steps)
{
    const float x = value * (float) steps;
    return x >= 0.0f && x < 128.0f ? (int) x : truncToInt (x);
}

// The value a stepped parameter holds for choice k, as patch files, .syx
// tones and the init patch store it: k / steps in single precision, which
// choiceOf decodes back to k.
inline float valueOfChoice (int choice, int steps)
{
    return (float) choice / (float) steps;
}

// The choice a stepped control shows: choiceOf held within 0..steps, so a
// value beyond the choices shows the nearest end.
inline int shownChoiceOf (float value, int steps)
{
    return std::clamp (choiceOf (value, steps), 0, steps);
}
