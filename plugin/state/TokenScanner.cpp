#include "TokenScanner.h"

#include <cstring>

bool isScanfSpace (int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

TokenScanner::TokenScanner (const uint8_t* bytes, size_t byteCount)
    : data (bytes)
    , size (bytes != nullptr ? byteCount : 0)
{
}

int TokenScanner::peek() const
{
    return atEnd() ? -1 : data[position];
}

int TokenScanner::get()
{
    return atEnd() ? -1 : data[position++];
}

void TokenScanner::skipWhitespace()
{
    while (! atEnd() && isScanfSpace (data[position]))
        ++position;
}

void TokenScanner::skipPast (uint8_t terminator)
{
    while (! atEnd())
        if (data[position++] == terminator)
            return;
}

bool TokenScanner::match (char c)
{
    skipWhitespace();
    if (peek() != (uint8_t) c)
        return false;
    ++position;
    return true;
}

bool TokenScanner::readToken (char* dst, size_t capacity, Overflow overflow)
{
    dst[0] = '\0';
    skipWhitespace();
    if (atEnd())
        return false;

    size_t length = 0;
    while (! atEnd() && ! isScanfSpace (data[position]) && length + 1 < capacity)
        dst[length++] = (char) data[position++];
    dst[length] = '\0';

    if (overflow == Overflow::drop)
        while (! atEnd() && ! isScanfSpace (data[position]))
            ++position;
    return true;
}

namespace
{
int digitValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}
} // namespace

int32_t parseInteger (const char* s)
{
    while (isScanfSpace ((unsigned char) *s))
        ++s;

    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';

    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && digitValue (s[2]) < 16)
    {
        base = 16;
        s += 2;
    }
    else if (s[0] == '0')
        base = 8;

    // Magnitude in 64 bits, held just past the int32 range once it gets there.
    constexpr int64_t limit = int64_t (INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; digitValue (*s) < base; ++s)
    {
        magnitude = magnitude * base + digitValue (*s);
        if (magnitude > limit)
            magnitude = limit;
    }

    if (negative)
        return (int32_t) (-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : (int32_t) magnitude;
}
