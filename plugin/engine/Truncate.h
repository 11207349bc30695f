#pragma once

#include <climits>
#include <cmath>

// Truncation toward zero that stays defined for any float: NaN gives 0 and
// values beyond the int range saturate. Stored parameter values are not range
// checked, so every decoder of a stepped value goes through here.
inline int truncToInt (double x)
{
    if (! (x == x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return (int) x;
}
