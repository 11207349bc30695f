#pragma once

#include "TokenScanner.h"

#include <cstddef>

// The key = value text shared by Config.ini, "Gui.ini", the skin
// configuration and MIDI map files. White space separates entries; ";" where
// an entry starts comments out the rest of its line (a carriage return does
// not end it). A key is a run without white space, read as " %s = ":
// "Key=1" is one key that no reader knows. The reader's own
// `onKey (key, tooLong)` then reads the value of a key it knows from the
// scanner; the value of an unknown key is read as the next key.
struct KeyValueSyntax
{
    size_t keyLimit; // bytes
    // A key longer than keyLimit is consumed whole and handed on with tooLong
    // set (drop), or split, its rest read as the next key (split).
    TokenScanner::Overflow overflow;
    // Where a comment may start: after any white space (Config.ini), or only
    // after blanks, tabs, line feeds and carriage returns (the editor's files).
    bool commentAfterAnySpace;
};

template <typename OnKey> void readKeyValueEntries (TokenScanner& scanner, const KeyValueSyntax& syntax, OnKey&& onKey)
{
    constexpr size_t capacity = 256;
    char key[capacity];
    const size_t keyCapacity = syntax.keyLimit + 1 < capacity ? syntax.keyLimit + 1 : capacity;
    for (;;)
    {
        if (syntax.commentAfterAnySpace)
            scanner.skipWhitespace();
        else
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
        if (! scanner.readToken (key, keyCapacity, syntax.overflow, &cut))
            return;
        scanner.match ('=');
        scanner.skipWhitespace();
        onKey (static_cast<const char*> (key), cut && syntax.overflow == TokenScanner::Overflow::drop);
    }
}
