#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The scanf-style token rules of the system's own text files (Config.ini,
// .repatch, Gui.ini, skin and map files), over bytes held in memory.
//
// White space is the C locale's isspace set: blank, tab, line feed,
// vertical tab, form feed and carriage return. A token is a run of other
// bytes, as "%s" reads it. Nothing here reads past the data or writes past
// a destination buffer.
class TokenScanner
{
public:
    TokenScanner (const uint8_t* data, size_t size);

    bool atEnd() const { return position >= size; }

    // The next byte without taking it, or -1 at the end.
    int peek() const;

    // Takes the next byte, or returns -1 at the end.
    int get();

    // The " " directive: skips any white space.
    void skipWhitespace();

    // Drops bytes up to and including the next `terminator`, or to the end.
    void skipPast (uint8_t terminator);

    // The " c" directive: skips white space, then takes `c` if it comes next.
    // False (with only the white space taken) when something else comes.
    bool match (char c);

    // What happens to a run longer than the destination holds.
    enum class Overflow
    {
        split, // "%Ns": the rest of the run is the next token
        drop   // the rest of the run is skipped, so token counts stay aligned
    };

    // The " %Ns" conversion: skips white space and copies the next run into
    // dst, NUL-terminated, at most capacity - 1 bytes. False, with dst empty,
    // when the data ends before a token starts. capacity must be at least 1.
    // `cut`, when given, tells whether the run was longer than dst holds.
    bool readToken (char* dst, size_t capacity, Overflow overflow = Overflow::split, bool* cut = nullptr);

    // The " %d" conversion: white space, an optional sign, decimal digits.
    // False when no digit follows (a sign before a non-digit is taken, as
    // scanf takes it). Values beyond the int32 range saturate, and `inRange`,
    // when given, is cleared.
    bool readInt (int32_t& value, bool* inRange = nullptr);

    // The " %f" conversion: white space, then the longest prefix that is a
    // decimal or hexadecimal floating-point number, "inf", "infinity" or
    // "nan" (any case), with an optional sign. False when none starts here.
    bool readFloat (double& value);

    // Takes bytes up to the next `terminator` (taken too, not kept) or the
    // end, into `text`. Past `limit` bytes the rest is taken but not kept and
    // the result is false.
    bool readUntil (char terminator, std::string& text, size_t limit);

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

bool isScanfSpace (int c);

// strtol (token, nullptr, 0) on a NUL-terminated token, stored as an int32:
// optional sign, then "0x"/"0X" and hex digits, a leading "0" and octal
// digits, or decimal digits; conversion stops at the first byte that does not
// fit, and a token without digits gives 0. Values beyond the int32 range
// saturate at INT32_MIN or INT32_MAX.
int32_t parseInteger (const char* token);
