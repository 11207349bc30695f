#pragma once

// Stored parameter values are not range checked: a patch file or a state
// block may hold any finite value. The decoders whose formulas turn such a
// value into an unstable filter, an infinite rate or an infinite output level
// take it within 0 and 128/127, the largest value the system stores itself (a
// received SysEx byte of 127, a patch file value at its row's maximum). NaN
// gives 0.
inline float withinStoredRange (float value)
{
    constexpr float largest = 128.0f / 127.0f;
    if (! (value > 0.0f))
        return 0.0f;
    return value < largest ? value : largest;
}
