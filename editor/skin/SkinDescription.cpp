/*
 * Reads the skin description token by token: comments are skipped, keywords change the reader's
 * state or call the handler, and any other token starts a control line. OFFSET, INVERTED and SNAP
 * stay in force until changed and are copied into each later control line. A line without an
 * opening quote reuses the last quoted name. The handler is called from run, in file order.
 */
#include "SkinDescription.h"

#include "GuiIni.h"
#include "state/TokenScanner.h"

#include <cstring>

namespace
{
constexpr size_t tokenLimit = 255;
constexpr size_t nameLimit = 255;

class DescriptionReader
{
public:
    DescriptionReader (const uint8_t* data, size_t size, SkinDescriptionHandler& h)
        : scanner (data, size)
        , handler (h)
    {
    }

    void run()
    {
        // The buffer is one byte over the limit, for the terminating zero.
        char token[tokenLimit + 1];
        bool cut = false;
        while (scanner.readToken (token, sizeof (token), TokenScanner::Overflow::drop, &cut))
        {
            scanner.skipWhitespace();
            // Any token starting with ';' opens a comment, such as ';foo'.
            if (token[0] == ';')
                skipComment();
            else if (cut || ! keyword (token))
                controlLine (token, cut);
        }
    }

private:
    void skipComment()
    {
        // The loop ends at either line-end byte or at the end of the data, where get is negative.
        for (int c = scanner.get(); c >= 0 && c != '\n' && c != '\r'; c = scanner.get())
        {
        }
    }

    // A quoted string: a double quote opens it; any other character is taken
    // and stands for the last quoted string read.
    SkinImageName quoted()
    {
        // The character is taken even when it is not a quote; lastQuoted then stays as it was.
        if (scanner.get() == '"')
        {
            // An over-long name is stored empty and flagged, and lines that reuse it see the same.
            lastQuoted.tooLong = ! scanner.readUntil ('"', lastQuoted.text, nameLimit);
            if (lastQuoted.tooLong)
                lastQuoted.text.clear();
        }
        return lastQuoted;
    }

    // A comma directly where scanf's format has one.
    bool comma()
    {
        // peek comes first, so a missing comma stays for the next read.
        if (scanner.peek() != ',')
            return false;
        scanner.get();
        return true;
    }

    // " , %d,%d,..." into `numbers`; the count read.
    int numbers (int32_t* numbers, int count, bool& inRange)
    {
        if (! scanner.match (','))
            return 0;
        int read = 0;
        for (; read < count; ++read)
        {
            // Reading stops at the first missing comma or number, so '1,2 ,3' gives 2.
            if (read > 0 && ! comma())
                break;
            bool fits = true;
            if (! scanner.readInt (numbers[read], &fits))
                break;
            inRange = inRange && fits;
        }
        return read;
    }

    bool keyword (const char* token)
    {
        const auto is = [token] (const char* word) { return std::strcmp (token, word) == 0; };
        if (is ("NAME"))
            quoted();
        else if (is ("OFFSET"))
        {
            // Without the comma, only offsetX changes.
            if (scanner.readInt (offsetX) && comma())
                scanner.readInt (offsetY);
        }
        else if (is ("INVERTED"))
            scanner.readInt (inverted);
        else if (is ("SNAP"))
            scanner.readInt (snap);
        else if (is ("RANGE"))
        {
            double ignored = 0.0;
            // RANGE's values are read and not used.
            if (scanner.readFloat (ignored) && comma())
                scanner.readFloat (ignored);
        }
        else if (is ("PIXELDENSITY"))
        {
            int32_t ignored = 0;
            scanner.readInt (ignored);
        }
        else if (is ("SKIN_SCALE"))
        {
            double scale = 0.0;
            if (scanner.readFloat (scale) && isUsableSkinScale (scale))
                handler.skinScale ((float) scale);
        }
        else if (is ("BACKGROUND"))
            background();
        else
            return false;
        scanner.skipWhitespace();
        return true;
    }

    void background()
    {
        SkinBackgroundLine line;
        line.image = quoted();
        int32_t n[4] = { 0, 0, 0, 0 };
        // The line is passed on however many numbers were read; unread ones stay 0.
        line.converted = numbers (n, 4, line.inRange);
        line.x = n[0];
        line.y = n[1];
        line.width = n[2];
        line.height = n[3];
        handler.background (line);
    }

    void controlLine (const char* token, bool tokenTooLong)
    {
        SkinControlLine line;
        line.image = quoted();
        int32_t n[5] = { 0, 0, 0, 0, 0 };
        // The image and numbers are consumed, and lastQuoted is updated, even when the line is
        // dropped.
        if (numbers (n, 5, line.inRange) < 5 || tokenTooLong)
            return;
        line.token = token;
        // The offset is added in 64 bits, so 2147483647 plus an offset of 20 does not wrap.
        line.x = (int64_t) n[0] + offsetX;
        line.y = (int64_t) n[1] + offsetY;
        line.width = n[2];
        line.height = n[3];
        line.type = n[4];
        line.invertedFlag = inverted;
        line.snap = snap;
        handler.control (line);
    }

    TokenScanner scanner;
    SkinDescriptionHandler& handler;
    int32_t offsetX = 0, offsetY = 0, inverted = 0, snap = 0;
    SkinImageName lastQuoted;
};
} // namespace

void parseSkinDescription (const uint8_t* data, size_t size, SkinDescriptionHandler& handler)
{
    DescriptionReader (data, size, handler).run();
}
