#pragma once

#include <cstddef>
#include <cstdint>

// Reader of MIDI Tuning Standard SysEx messages (universal sub-ID 08):
//   01 bulk tuning dump               F0 7E dd 08 01 pp name[16] (xx yy zz)*128 cs F7
//   02 single note tuning change      F0 7F dd 08 02 pp ll (kk xx yy zz)*ll F7
//   04 key-based tuning dump          F0 7E dd 08 04 bb pp name[16] (xx yy zz)*128 cs F7
//   07 single note change with bank   F0 7E|7F dd 08 07 bb pp ll (kk xx yy zz)*ll F7
//   08 scale/octave tuning, 1 byte    F0 7E|7F dd 08 08 ff gg hh ss*12 F7
//   09 scale/octave tuning, 2 bytes   F0 7E|7F dd 08 09 ff gg hh (ss tt)*12 F7
// Any device ID dd is accepted; tuning programs and banks are not kept apart.
namespace mts
{
// 12-TET frequency in Hz of a fractional MIDI note number, A4 (69) = 440 Hz.
double equalTemperedFrequency (double note);

// What one message asks of a tuning table.
struct TuningChange
{
    bool changes[128];       // per MIDI note: false keeps its frequency
    double frequencies[128]; // Hz, where changes is set
    bool renames;            // the dumps carry a name
    char name[17];           // NUL-terminated, trailing blanks trimmed
};

// Reads a whole SysEx message, F0 through F7. True when it is a complete,
// well-formed tuning message of a kind above; change is then filled.
// Anything else (other SysEx, wrong length, a byte above 7F inside) gives
// false. Reads no byte outside data[0 .. size - 1].
bool readTuningSysex (const uint8_t* data, size_t size, TuningChange& change);
} // namespace mts
