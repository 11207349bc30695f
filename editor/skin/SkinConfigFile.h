#pragma once

#include "state/TokenScanner.h"

#include <cstddef>

// The key = value text shared by "Gui.ini", the skin configuration and MIDI
// map files. Blanks, tabs, line feeds and carriage returns separate entries;
// ";" where an entry starts comments out the rest of its line (a carriage
// return does not end it). A key is a run without white space, read as
// " %s = ": "Key=1" is one key that no reader knows. The reader's own
// `onKey (key, tooLong)` then reads the value of a key it knows from the
// scanner; the value of an unknown key is read as the next key.
//
// A key longer than keyLimit bytes is consumed whole and handed on with
// tooLong set (Overflow::drop), or split, its rest read as the next key
// (Overflow::split).
template <typename OnKey>
void readConfigEntries (TokenScanner& scanner, size_t keyLimit, TokenScanner::Overflow overflow, OnKey&& onKey)
{
    constexpr size_t capacity = 256;
    char key[capacity];
    const size_t keyCapacity = keyLimit + 1 < capacity ? keyLimit + 1 : capacity;
    for (;;)
    {
        for (int c = scanner.peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = scanner.peek())
            scanner.get();
        if (scanner.atEnd())
            return;
        if (scanner.peek() == ';')
        {
            scanner.skipPast ('\n');
            continue;
        }

        bool cut = false;
        if (! scanner.readToken (key, keyCapacity, overflow, &cut))
            return;
        scanner.match ('=');
        scanner.skipWhitespace();
        onKey (static_cast<const char*> (key), cut && overflow == TokenScanner::Overflow::drop);
    }
}

// The value forms of these files, read from where the key left off.
namespace config_value
{
// One character; when it is a double quote, the text up to the next double
// quote or the end. False (the setting keeps its value) when the value is
// not quoted or is longer than `limit` bytes; the text is consumed anyway.
bool readQuoted (TokenScanner& scanner, std::string& value, size_t limit);

// The colour keys of older skins ("TextColorR" ... "UnlitColorA"): their
// integer value is read and has no effect.
bool isColourKey (const char* key);
} // namespace config_value
