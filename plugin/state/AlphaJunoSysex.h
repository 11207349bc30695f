#pragma once

#include "tables/SysexMap.h"

#include <cstddef>
#include <cstdint>

// Alpha Juno tone messages: the individual-parameter message (IPR, 10 bytes:
// F0 41 36 0n 23 20 01 pp vv F7), the all-parameters message (APR, 44 bytes
// as sent: F0 41 35 0n 23 20 01, 36 tone bytes, F7; 54 bytes when a 10-byte
// tone name precedes the F7) and the .syx file, which holds one 44-byte APR.
// Everything here works on bytes in memory and touches no processor.
namespace alphajuno
{
constexpr int iprSize = 10;
constexpr int aprSize = 44;
constexpr int namedAprSize = 54;
constexpr int toneNameLength = 10;
constexpr int toneOffset = 7; // of the first tone byte, and of the IPR's parameter number

// What a received message asks of the processor.
struct ReceivedMessage
{
    enum class Kind
    {
        ignored,
        parameter, // set parameter sysex_map[row].paramIndex to value
        deltaStep, // move deltaCounters[counter] by step (+1 or -1)
        tone       // set the first toneCount rows, then the name when nameLength > 0
    };

    Kind kind = Kind::ignored;
    int row = 0;
    float value = 0.0f;
    int counter = 0;
    int step = 0;
    int toneCount = 0;
    float toneValues[numToneBytes] = {};
    int nameLength = 0;
    char name[toneNameLength + 1] = {}; // NUL-terminated
};

// Decodes a received SysEx message (data[0] is F0). Only the bytes before the
// first F7 and before size are read: a short message sets what it holds.
ReceivedMessage decodeMessage (const uint8_t* data, int size);

// Tone byte of a parameter value: divisor x value in single precision,
// truncated toward zero and limited to 0..127 (NaN gives 0).
uint8_t toneByte (const SysexMapRow& row, float value);

// The tone bytes of params (a parameter array), in sysex_map order.
void toneImage (const float* params, uint8_t (&toneBytes)[numToneBytes]);

// Computes the tone image of params (a parameter array) into nextToneBytes and
// the message that carries its difference from lastToneBytes into message.
// Returns the message's size: iprSize when one row differs, aprSize when two or
// more do, 0 when none does.
int encodeToneChanges (const float* params, const uint8_t* lastToneBytes, uint8_t (&nextToneBytes)[numToneBytes],
                       uint8_t (&message)[aprSize]);

// The 44-byte APR with channel 0 and no name: the transmitted form and the .syx file.
void writeApr (const uint8_t* toneBytes, uint8_t (&message)[aprSize]);

// Reads a .syx image: true, with the 36 row values (tone byte / divisor), when
// it starts F0 41 35 and holds every tone byte; false and values untouched
// otherwise. The channel, format, level and group bytes, a name and the F7
// are not examined.
bool readAprFile (const uint8_t* data, size_t size, float (&values)[numToneBytes]);
} // namespace alphajuno
