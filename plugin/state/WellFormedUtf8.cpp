/*
 * Copies text up to a 0 or a length, keeping each well-formed UTF-8 sequence as it is and passing
 * every other byte to a replacement: wellFormedUtf8 writes '?', and pathBytesAsUtf8 writes the
 * byte's own value encoded as two-byte UTF-8. sequenceLength decides, from the lead byte and the
 * range the second byte must fall in.
 */
#include "WellFormedUtf8.h"

#include <cstdint>

namespace
{
bool isContinuation (uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed sequence at s (of available bytes), or 0.
size_t sequenceLength (const uint8_t* s, size_t available)
{
    const uint8_t lead = s[0];
    if (lead < 0x80)
        return 1;

    size_t length;
    // These bounds exclude overlong forms and out-of-range values. After E0 the second byte must
    // be A0..BF, after ED at most 9F (no surrogates), after F0 at least 90, and after F4 at most
    // 8F (nothing above U+10FFFF). C0, C1 and F5..FF begin nothing.
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;

    // A sequence cut short by the end is malformed. Only its lead byte is replaced; the bytes
    // after it are then judged one at a time.
    if (available < length || s[1] < low || s[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
    {
        if (! isContinuation (s[i]))
            return 0;
    }
    return length;
}
} // namespace

namespace
{
// Copies the well-formed sequences of the bytes up to the first 0 or length,
// appending `malformed (byte)` for each byte that begins none.
template <typename Malformed> std::string copyWellFormed (const char* bytes, size_t length, Malformed malformed)
{
    std::string text;
    if (bytes == nullptr)
        return text;
    const auto* s = reinterpret_cast<const uint8_t*> (bytes);
    size_t end = 0;
    while (end < length && s[end] != 0)
        ++end;

    text.reserve (end);
    for (size_t i = 0; i < end;)
    {
        const size_t n = sequenceLength (s + i, end - i);
        if (n == 0)
        {
            malformed (text, s[i]);
            ++i;
            continue;
        }
        text.append (bytes + i, n);
        i += n;
    }
    return text;
}
} // namespace

std::string wellFormedUtf8 (const char* bytes, size_t length)
{
    return copyWellFormed (bytes, length, [] (std::string& text, uint8_t) { text += '?'; });
}

std::string pathBytesAsUtf8 (const char* bytes)
{
    // SIZE_MAX lets only the terminating 0 end the path.
    return copyWellFormed (bytes, SIZE_MAX,
                           [] (std::string& text, uint8_t b)
                           {
                               // Only bytes of 0x80 and above reach here, so two bytes always
                               // suffice: 0xE9 becomes C3 A9.
                               text += (char) (0xC0 | (b >> 6));
                               text += (char) (0x80 | (b & 0x3F));
                           });
}
