#include "PatchFile.h"

#include "TokenScanner.h"
#include "engine/Truncate.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t tokenCapacity = 256; // 255 bytes and the NUL
constexpr size_t keyCapacity = 64;    // 63 bytes and the NUL

// Up to 2^22 every whole k is within one float step of a value that the
// writer's product truncates back to k, whatever the row's maximum (up to
// 127); far beyond any file value the writer produces.
constexpr float largestStepped = 4194304.0f;

// The key of a property token: after `property=` and the one byte behind it
// (the opening quote), up to the next quote or the end of the token.
void keyOfProperty (const char* token, const char* property, char* key)
{
    const size_t tokenLength = std::strlen (token);
    size_t start = (size_t) (property - token) + std::strlen ("property=") + 1;
    size_t length = 0;
    for (size_t i = start; i < tokenLength && token[i] != '"' && length + 1 < keyCapacity; ++i)
        key[length++] = token[i];
    key[length] = '\0';
}

void storeValue (const char* key, double fileValue, PatchFileValues& result)
{
    for (const auto& row : reparameters)
    {
        if (std::strcmp (row.name, key) != 0)
            continue;
        if (row.index >= 0 && row.index < numParameters)
        {
            result.values[row.index] = patchValueFromFile (fileValue, row.max);
            result.present[row.index] = true;
        }
    }
}
} // namespace

float patchValueFromFile (double fileValue, int max)
{
    if (! std::isfinite (fileValue) || fileValue == 0.0)
        return 0.0f; // also turns -0 into 0
    const float value = (float) std::fmax (-FLT_MAX, std::fmin (FLT_MAX, fileValue));
    const float scale = (float) (max > 0 ? max : 1);

    if (value != std::floor (value) || std::fabs (value) > largestStepped)
        return value / scale;

    const int k = (int) value;
    float loaded = value / scale;
    for (int step = 0; step < 8; ++step)
    {
        const float written = scale * loaded; // the writer's float product
        if (truncToInt (written) == k)
            break;
        loaded = std::nextafter (loaded, k > 0 ? FLT_MAX : -FLT_MAX);
    }
    return loaded;
}

bool parsePatchFile (const uint8_t* data, size_t size, PatchFileValues& result)
{
    result = PatchFileValues {};
    TokenScanner scanner (data, size);
    char token[tokenCapacity];
    char key[keyCapacity];
    const auto next = [&] { return scanner.readToken (token, sizeof (token), TokenScanner::Overflow::drop); };

    while (next())
    {
        if (std::strcmp (token, "<Value") != 0)
            continue;
        if (! next())
            break;
        const char* property = std::strstr (token, "property=");
        if (property == nullptr)
            continue;
        keyOfProperty (token, property, key);

        if (! next() || ! next() || ! next())
            break;
        const double fileValue = std::atof (token);
        next(); // the closing "</Value>"

        storeValue (key, fileValue, result);
        result.valueSeen = true;
    }
    return result.valueSeen;
}

void patchNameFromPath (const char* path, char* name, size_t capacity)
{
    if (capacity == 0)
        return;
    name[0] = '\0';
    if (path == nullptr)
        return;
    const char* slash = std::strrchr (path, '/');
    if (slash == nullptr)
        return;

    const char* start = slash + 1;
    const char* dot = std::strrchr (start, '.');
    size_t length = dot != nullptr ? (size_t) (dot - start) : std::strlen (start);
    if (length > capacity - 1)
    {
        // Cut before the character that does not fit, never inside it.
        length = capacity - 1;
        while (length > 0 && ((unsigned char) start[length] & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (name, start, length);
    name[length] = '\0';
}
