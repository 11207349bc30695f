/*
 * Implements TokenScanner, a cursor over bytes in memory that follows scanf's conversions. Each
 * read skips white space, takes what it can at position and advances, never beyond size. peek and
 * get return -1 at the end, so any loop that stops on an unwanted byte also stops there.
 * parseInteger works apart from the scanner, on a NUL-terminated token.
 */
#include "TokenScanner.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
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
    // The byte is compared as unsigned, so bytes above 0x7F can match; the -1 returned at the end
    // never matches.
    if (peek() != (uint8_t) c)
        return false;
    ++position;
    return true;
}

bool TokenScanner::readToken (char* dst, size_t capacity, Overflow overflow, bool* cut)
{
    dst[0] = '\0';
    if (cut != nullptr)
        *cut = false;
    skipWhitespace();
    if (atEnd())
        return false;

    size_t length = 0;
    // length + 1 < capacity keeps room for the NUL. Example: capacity 4 on "abcdef" gives "abc"
    // with cut set; split leaves "def" as the next token, and drop skips it.
    while (! atEnd() && ! isScanfSpace (data[position]) && length + 1 < capacity)
        dst[length++] = (char) data[position++];
    dst[length] = '\0';

    if (cut != nullptr)
        *cut = ! atEnd() && ! isScanfSpace (data[position]);
    if (overflow == Overflow::drop)
        while (! atEnd() && ! isScanfSpace (data[position]))
            ++position;
    return true;
}

bool TokenScanner::readInt (int32_t& value, bool* inRange)
{
    skipWhitespace();
    bool negative = false;
    // The sign is taken even when no digit follows.
    if (peek() == '+' || peek() == '-')
        negative = get() == '-';
    if (! (peek() >= '0' && peek() <= '9'))
        return false;

    // Clamping the magnitude at 2^31 keeps it within 64 bits however many digits follow, and still
    // lets "-2147483648" fit exactly.
    constexpr int64_t limit = int64_t (INT32_MAX) + 1;
    int64_t magnitude = 0;
    bool fits = true;
    while (peek() >= '0' && peek() <= '9')
    {
        magnitude = magnitude * 10 + (get() - '0');
        if (magnitude > limit)
        {
            magnitude = limit;
            fits = false;
        }
    }
    // "2147483648" gives INT32_MAX with fits cleared; "-99999999999" gives INT32_MIN.
    if (! negative && magnitude > INT32_MAX)
    {
        magnitude = INT32_MAX;
        fits = false;
    }
    value = negative ? (int32_t) -magnitude : (int32_t) magnitude;
    if (inRange != nullptr)
        *inRange = fits;
    return true;
}

namespace
{
bool isDigitIn (int c, bool hex)
{
    if (c >= '0' && c <= '9')
        return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

bool startsWithWord (const uint8_t* data, size_t size, const char* word)
{
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
        if (i >= size || std::tolower (data[i]) != word[i])
            return false;
    return true;
}
} // namespace

bool TokenScanner::readFloat (double& value)
{
    skipWhitespace();
    const size_t start = position;
    size_t p = position;
    const auto at = [&] (size_t i) { return i < size ? (int) data[i] : -1; };

    if (at (p) == '+' || at (p) == '-')
        ++p;

    // "infinity" is tried before "inf" so the longer word is taken whole: "Infinity" takes 8 bytes
    // and "infx" takes 3.
    for (const char* word : { "infinity", "inf", "nan" })
        if (startsWithWord (data + p, size - p, word))
        {
            const bool negative = at (start) == '-';
            const size_t length = std::strlen (word);
            value = word[0] == 'n' ? std::nan ("") : (negative ? -HUGE_VAL : HUGE_VAL);
            position = p + length;
            return true;
        }

    // 0x counts as hex only when a hex digit follows, or a point and then a hex digit. Otherwise
    // "0xg" reads as 0, with position left at the 'x'.
    const bool hex = at (p) == '0' && (at (p + 1) == 'x' || at (p + 1) == 'X') &&
                     (isDigitIn (at (p + 2), true) || (at (p + 2) == '.' && isDigitIn (at (p + 3), true)));
    if (hex)
        p += 2;
    size_t digits = 0;
    for (; isDigitIn (at (p), hex); ++p)
        ++digits;
    if (at (p) == '.')
    {
        ++p;
        for (; isDigitIn (at (p), hex); ++p)
            ++digits;
    }
    if (digits == 0)
        return false;

    const char exponentMark = hex ? 'p' : 'e';
    // The exponent is taken only when digits follow, so "1e+" reads as 1 and leaves "e+".
    if (std::tolower (at (p)) == exponentMark)
    {
        size_t e = p + 1;
        if (at (e) == '+' || at (e) == '-')
            ++e;
        if (isDigitIn (at (e), false))
        {
            for (p = e; isDigitIn (at (p), false); ++p)
            {
            }
        }
    }

    // The data is not NUL-terminated, so the accepted prefix is copied and strtod sees exactly
    // those bytes.
    const std::string text (reinterpret_cast<const char*> (data + start), p - start);
    value = std::strtod (text.c_str(), nullptr);
    position = p;
    return true;
}

bool TokenScanner::readUntil (char terminator, std::string& text, size_t limit)
{
    text.clear();
    bool fits = true;
    while (! atEnd())
    {
        const int c = get();
        if (c == (uint8_t) terminator)
            break;
        // The terminator is consumed but never stored. Bytes beyond limit are still taken, so the
        // scanner ends up past the terminator either way.
        if (text.size() < limit)
            text += (char) c;
        else
            fits = false;
    }
    return fits;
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
    // 99 is not below any base, so any other byte, including the NUL, ends the digit loop.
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
    // 0x selects base 16 only when a hex digit follows. Otherwise a leading 0 selects octal and
    // stops at the 'x': "0xz" gives 0, and "09" gives 0.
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

    // The magnitude is at most 2^31, so "-2147483648" and anything beyond it give INT32_MIN.
    if (negative)
        return (int32_t) (-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : (int32_t) magnitude;
}
