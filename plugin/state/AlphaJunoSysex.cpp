/*
 * Converts between Alpha Juno SysEx bytes and the processor's row values, with sysex_map giving
 * each row's divisor and parameter index. Incoming messages go through decodeMessage, which reads
 * only up to the first F7 and hands IPRs and APRs to separate decoders that fill a
 * ReceivedMessage. Outgoing changes start from toneImage; encodeToneChanges compares that image
 * with the lastToneBytes the caller passes in, then writes an IPR for one changed row or a whole
 * APR for more. readAprFile turns a stored .syx APR back into row values.
 */
#include "AlphaJunoSysex.h"

#include <cmath>
#include <cstring>

namespace alphajuno
{
namespace
{
constexpr uint8_t sysexStart = 0xF0;
constexpr uint8_t sysexEnd = 0xF7;
constexpr uint8_t roland = 0x41;
constexpr uint8_t allParameters = 0x35;
constexpr uint8_t individualParameter = 0x36;
constexpr uint8_t deltaParameter = 0x30;
// 43: the seven header bytes plus the 36 tone bytes; a named APR's ten name codes start here.
constexpr int nameOffset = toneOffset + numToneBytes;

// Channel 0, then the tone format, level and group bytes.
void writeHeader (uint8_t* message, uint8_t operation)
{
    const uint8_t header[toneOffset] = { sysexStart, roland, operation, 0x00, 0x23, 0x20, 0x01 };
    std::memcpy (message, header, sizeof (header));
}

// The instrument's 6-bit character code of tone names; codes from 64 up
// stand for themselves.
char nameCharacter (uint8_t code)
{
    // Worked: 0 gives 'A', 30 gives 30 + 71 = 'e', and 55 gives 55 - 4 = '3'.
    if (code < 26)
        return (char) ('A' + code);
    if (code < 52)
        return (char) (code + 71);
    if (code < 62)
        return (char) (code - 4);
    if (code == 62)
        return ' ';
    if (code == 63)
        return '-';
    return (char) code;
}

void decodeIndividualParameter (const uint8_t* data, ReceivedMessage& r)
{
    // Byte 7 is the parameter number and byte 8 its value; decodeMessage has checked that both
    // come before the F7.
    const int p = data[toneOffset];
    const int v = data[toneOffset + 1];
    if (p < numToneBytes)
    {
        r.kind = ReceivedMessage::Kind::parameter;
        r.row = p;
        // v x 128/127: a stepped value decodes back to step v, and 127 of a
        // continuous parameter gives 128/127.
        r.value = std::ceil ((float) v * 128.0f) / 127.0f / (float) sysex_map[p].divisor;
    }
    else if (p == deltaParameter && (v <= 0x03 || (v >= 0x10 && v <= 0x13)))
    {
        // Parameter 0x30 carries a delta step: values 0x00 to 0x03 move counters 0 to 3 up, and
        // 0x10 to 0x13 move them down, so 0x12 gives counter 2, step -1. Any other parameter
        // number leaves the message ignored.
        r.kind = ReceivedMessage::Kind::deltaStep;
        r.counter = v & 0x03;
        r.step = v < 0x10 ? 1 : -1;
    }
}

void decodeAllParameters (const uint8_t* data, int end, ReceivedMessage& r)
{
    r.kind = ReceivedMessage::Kind::tone;
    // The counts come from where the F7 was found. A 44-byte APR has its F7 at index 43, which
    // gives 36 tone bytes and no name. A named one has it at 53, which gives a nameLength of 10.
    r.toneCount = end > toneOffset ? end - toneOffset : 0;
    if (r.toneCount > numToneBytes)
        r.toneCount = numToneBytes;
    for (int i = 0; i < r.toneCount; ++i)
        r.toneValues[i] = (float) data[toneOffset + i] / (float) sysex_map[i].divisor;

    r.nameLength = end > nameOffset ? end - nameOffset : 0;
    if (r.nameLength > toneNameLength)
        r.nameLength = toneNameLength;
    for (int k = 0; k < r.nameLength; ++k)
        r.name[k] = nameCharacter (data[nameOffset + k]);
    r.name[r.nameLength] = '\0';
}
} // namespace

ReceivedMessage decodeMessage (const uint8_t* data, int size)
{
    ReceivedMessage r;
    if (data == nullptr || size < 3)
        return r;

    // The 44-byte APR this system sends ends where a name would begin, and a
    // cut-off message may end anywhere: read only what precedes the first F7.
    int end = 1;
    while (end < size && data[end] != sysexEnd)
        ++end;

    // A message whose second byte is F7 stops with end at 1 and is ignored, as is one not from
    // Roland.
    if (end < 3 || data[1] != roland)
        return r;
    // end must be at least 9 so that the parameter and value bytes both come before the F7.
    if (data[2] == individualParameter && end >= toneOffset + 2)
        decodeIndividualParameter (data, r);
    else if (data[2] == allParameters)
        decodeAllParameters (data, end, r);
    return r;
}

uint8_t toneByte (const SysexMapRow& row, float value)
{
    const float scaled = (float) row.divisor * value;
    // The negated test makes NaN, which fails every comparison, give 0. Worked: 63.7 truncates to
    // 63, and 130.0 is held at 127.
    if (! (scaled >= 1.0f))
        return 0;
    if (scaled >= 127.0f)
        return 127;
    return (uint8_t) scaled;
}

void toneImage (const float* params, uint8_t (&toneBytes)[numToneBytes])
{
    for (int i = 0; i < numToneBytes; ++i)
        toneBytes[i] = toneByte (sysex_map[i], params[sysex_map[i].paramIndex]);
}

int encodeToneChanges (const float* params, const uint8_t* lastToneBytes, uint8_t (&nextToneBytes)[numToneBytes],
                       uint8_t (&message)[aprSize])
{
    toneImage (params, nextToneBytes);
    int changed = 0;
    int lastChanged = 0;
    for (int i = 0; i < numToneBytes; ++i)
    {
        if (nextToneBytes[i] != lastToneBytes[i])
        {
            ++changed;
            lastChanged = i;
        }
    }

    if (changed == 0)
        return 0;
    if (changed == 1)
    {
        // The seven header bytes, the row, the value and the F7 fill the first 10 bytes (iprSize)
        // of message.
        writeHeader (message, individualParameter);
        message[toneOffset] = (uint8_t) lastChanged;
        message[toneOffset + 1] = nextToneBytes[lastChanged];
        message[toneOffset + 2] = sysexEnd;
        return iprSize;
    }
    writeApr (nextToneBytes, message);
    return aprSize;
}

void writeApr (const uint8_t* toneBytes, uint8_t (&message)[aprSize])
{
    writeHeader (message, allParameters);
    std::memcpy (message + toneOffset, toneBytes, numToneBytes);
    message[aprSize - 1] = sysexEnd;
}

bool readAprFile (const uint8_t* data, size_t size, float (&values)[numToneBytes])
{
    // The size check asks for the header and all 36 tone bytes (43 in all); the F7 need not be
    // there.
    if (data == nullptr || size < (size_t) nameOffset)
        return false;
    if (data[0] != sysexStart || data[1] != roland || data[2] != allParameters)
        return false;
    for (int t = 0; t < numToneBytes; ++t)
        values[t] = (float) data[toneOffset + t] / (float) sysex_map[t].divisor;
    return true;
}
} // namespace alphajuno
