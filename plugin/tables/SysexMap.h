#pragma once

#include <cstdint>

// The Alpha Juno tone parameters in tone-byte order, shared by SysEx receive,
// transmit, import and export. A tone byte b stands for the parameter value
// b / divisor; divisor is the tone parameter's top value on the instrument.
struct SysexMapRow
{
    int32_t paramIndex;  // parameter number
    int32_t toneParamNo; // tone parameter number on the instrument, the row number
    int32_t divisor;
};

constexpr int numToneBytes = 36;

extern const SysexMapRow sysex_map[numToneBytes];
