/*
 * Reads a skin description into a ScannedDescription in one pass of a small cursor, Scanner, over
 * the text. scanDescription reads one word at a time and decides from it whether the rest is a
 * comment, a keyword with arguments, the background line or a control line. The Scanner helpers
 * then read the quoted name and the comma-separated numbers in place. Three things carry across
 * lines: the last quoted string, the current image, and the OFFSET added to every later control.
 */
#include "DescriptionScanner.h"

#include <cctype>
#include <cstdlib>

namespace
{
// Holds only a reference to the text, so the text must outlive it; i is the read position and only
// ever moves forward.
struct Scanner
{
    const std::string& s;
    size_t i = 0;

    bool atEnd() const { return i >= s.size(); }
    void skipSpace()
    {
        while (! atEnd() && std::isspace ((unsigned char) s[i]))
            ++i;
    }
    // " %s ": a word, then the white space after it.
    std::string word()
    {
        skipSpace();
        const size_t start = i;
        while (! atEnd() && ! std::isspace ((unsigned char) s[i]))
            ++i;
        std::string w = s.substr (start, i - start);
        skipSpace();
        return w;
    }
    void skipLine()
    {
        while (! atEnd() && s[i] != '\n' && s[i] != '\r')
            ++i;
        if (! atEnd())
            ++i;
    }
    // "%d": white space, then an optionally signed decimal number.
    bool number (int& out)
    {
        skipSpace();
        size_t j = i;
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            ++j;
        if (j >= s.size() || ! std::isdigit ((unsigned char) s[j]))
            return false;
        while (j < s.size() && std::isdigit ((unsigned char) s[j]))
            ++j;
        out = std::atoi (s.substr (i, j - i).c_str());
        i = j;
        return true;
    }
    // A literal character of a format: matched exactly, no white space.
    bool literal (char c)
    {
        if (atEnd() || s[i] != c)
            return false;
        ++i;
        return true;
    }
    // One character; a double quote opens a string up to the next one,
    // anything else stands for the last string read.
    std::string quoted (std::string& last)
    {
        if (atEnd())
            return last;
        // The character is consumed whether or not it is a quote.
        if (s[i++] != '"')
            return last;
        const size_t start = i;
        while (! atEnd() && s[i] != '"')
            ++i;
        last = s.substr (start, i - start);
        if (! atEnd())
            ++i;
        return last;
    }
    // Numbers separated by commas, each comma right after its number.
    int numbers (int* out, int count)
    {
        int n = 0;
        for (; n < count; ++n)
        {
            // Stops at the first missing comma or number and returns how many were read; entries
            // past that keep what the caller put there.
            if (n > 0 && ! literal (','))
                break;
            if (! number (out[n]))
                break;
        }
        return n;
    }
};
} // namespace

ScannedDescription scanDescription (const std::string& text)
{
    ScannedDescription d;
    Scanner in { text };
    std::string lastQuoted;
    std::string current;
    int offsetX = 0;
    int offsetY = 0;
    while (true)
    {
        in.skipSpace();
        if (in.atEnd())
            break;
        const std::string token = in.word();
        // word() has already passed the white space after the ";" word, newlines included, so when
        // nothing follows it on its line skipLine swallows the next line.
        if (token[0] == ';')
        {
            in.skipLine();
            continue;
        }
        if (token == "OFFSET")
        {
            d.keywords.push_back (token);
            // Starts from the offsets in force, so a missing second number keeps the old y: OFFSET
            // 10 after OFFSET 4,7 gives 10,7.
            int xy[2] = { offsetX, offsetY };
            in.numbers (xy, 2);
            offsetX = xy[0];
            offsetY = xy[1];
            in.skipSpace();
            continue;
        }
        if (token == "INVERTED" || token == "SNAP" || token == "PIXELDENSITY" || token == "SKIN_SCALE" ||
            token == "RANGE" || token == "NAME")
        {
            d.keywords.push_back (token);
            if (token == "NAME")
            {
                in.quoted (lastQuoted);
                continue;
            }
            int ignored[2];
            in.numbers (ignored, token == "RANGE" ? 2 : 1);
            in.skipSpace();
            continue;
        }
        const std::string name = in.quoted (lastQuoted);
        in.skipSpace();
        const bool comma = in.literal (',');
        int v[5] = {};
        if (token == "BACKGROUND")
        {
            d.keywords.push_back (token);
            if (comma)
                in.numbers (v, 4);
            d.background = name;
            // Without the comma v stays all zero, so the background's width and height read 0.
            d.backgroundWidth = v[2];
            d.backgroundHeight = v[3];
            d.imageLoads.push_back (name);
            current = name;
            continue;
        }
        // A broken line records only its token, and the scan resumes at the next word, not at the
        // next line.
        if (! comma || in.numbers (v, 5) < 5)
        {
            d.brokenLines.push_back (token);
            continue;
        }
        // An empty name, from "", loads nothing and leaves the control the current image.
        if (! name.empty())
        {
            d.imageLoads.push_back (name);
            current = name;
        }
        // Offsets apply to x and y only: after OFFSET 10,20 a control at 5,6 lands at 15,26.
        d.controls.push_back ({ token, current, ! name.empty(), v[0] + offsetX, v[1] + offsetY, v[2], v[3], v[4] });
    }
    return d;
}
