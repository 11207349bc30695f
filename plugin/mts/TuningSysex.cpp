#include "TuningSysex.h"

#include <cmath>

namespace mts
{
namespace
{
constexpr uint8_t sysexStart = 0xF0;
constexpr uint8_t sysexEnd = 0xF7;
constexpr uint8_t nonRealTime = 0x7E;
constexpr uint8_t realTime = 0x7F;
constexpr uint8_t tuningStandard = 0x08;

enum : uint8_t
{
    bulkDump = 0x01,
    singleNoteChange = 0x02,
    keyBasedDump = 0x04,
    singleNoteChangeWithBank = 0x07,
    scaleOctaveOneByte = 0x08,
    scaleOctaveTwoBytes = 0x09
};

// F0, universal ID, device ID, 08, message kind ... F7.
constexpr size_t headerSize = 5;
constexpr size_t framingSize = headerSize + 1;

constexpr size_t nameSize = 16;
constexpr size_t wordSize = 3;
constexpr size_t noteChangeSize = 1 + wordSize;
constexpr size_t channelMaskSize = 3;
constexpr int pitchClasses = 12;

bool isDataBytes (const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] > 0x7F)
            return false;
    return true;
}

// Tuning word xx yy zz: semitone xx plus (yy * 128 + zz) / 16384 of a
// semitone above it; 7F 7F 7F leaves the note alone.
void readTuningWord (const uint8_t* word, int note, TuningChange& change)
{
    if (word[0] == 0x7F && word[1] == 0x7F && word[2] == 0x7F)
        return;
    const double fraction = (word[1] * 128 + word[2]) / 16384.0;
    change.changes[note] = true;
    change.frequencies[note] = equalTemperedFrequency (word[0] + fraction);
}

void readName (const uint8_t* bytes, TuningChange& change)
{
    size_t length = 0;
    while (length < nameSize && bytes[length] != 0)
    {
        change.name[length] = (char) bytes[length];
        ++length;
    }
    while (length > 0 && change.name[length - 1] == ' ')
        --length;
    change.name[length] = '\0';
    change.renames = true;
}

// Dumps: [bank] program name[16] word*128 checksum. The checksum is not
// checked: senders disagree on which bytes it covers.
bool readDump (const uint8_t* body, size_t bodySize, size_t prefixSize, TuningChange& change)
{
    if (bodySize != prefixSize + nameSize + 128 * wordSize + 1 || ! isDataBytes (body, bodySize))
        return false;
    readName (body + prefixSize, change);
    const uint8_t* words = body + prefixSize + nameSize;
    for (int note = 0; note < 128; ++note)
        readTuningWord (words + note * wordSize, note, change);
    return true;
}

// Single note changes: [bank] program count (key word)*count.
bool readNoteChanges (const uint8_t* body, size_t bodySize, size_t prefixSize, TuningChange& change)
{
    if (bodySize < prefixSize + 1)
        return false;
    const size_t count = body[prefixSize];
    if (bodySize != prefixSize + 1 + count * noteChangeSize || ! isDataBytes (body, bodySize))
        return false;
    const uint8_t* entry = body + prefixSize + 1;
    for (size_t i = 0; i < count; ++i, entry += noteChangeSize)
        readTuningWord (entry + 1, entry[0], change);
    return true;
}

// Cents offset of one pitch class: one byte with 40 = 0 (-64 .. +63), or two
// bytes as 14 bits with 2000 hex = 0 over -100 .. +100.
double scaleOffsetCents (const uint8_t* bytes, size_t bytesPerClass)
{
    if (bytesPerClass == 1)
        return bytes[0] - 64.0;
    return ((bytes[0] * 128 + bytes[1]) - 8192) * 100.0 / 8192.0;
}

// Scale/octave tuning: channel mask ff gg hh, then an offset for each pitch
// class C .. B from its 12-TET frequency, applied to every octave.
bool readScaleOctave (const uint8_t* body, size_t bodySize, size_t bytesPerClass, TuningChange& change)
{
    if (bodySize != channelMaskSize + pitchClasses * bytesPerClass || ! isDataBytes (body, bodySize))
        return false;
    if (body[0] == 0 && body[1] == 0 && body[2] == 0)
        return false; // addressed to no channel

    double cents[pitchClasses];
    for (int pc = 0; pc < pitchClasses; ++pc)
        cents[pc] = scaleOffsetCents (body + channelMaskSize + pc * bytesPerClass, bytesPerClass);
    for (int note = 0; note < 128; ++note)
    {
        change.changes[note] = true;
        change.frequencies[note] = equalTemperedFrequency (note + cents[note % pitchClasses] / 100.0);
    }
    return true;
}
} // namespace

double equalTemperedFrequency (double note)
{
    return 440.0 * std::exp2 ((note - 69.0) / 12.0);
}

bool readTuningSysex (const uint8_t* data, size_t size, TuningChange& change)
{
    if (data == nullptr || size < framingSize)
        return false;
    if (data[0] != sysexStart || data[size - 1] != sysexEnd)
        return false;
    const uint8_t universalId = data[1];
    const uint8_t deviceId = data[2];
    if ((universalId != nonRealTime && universalId != realTime) || deviceId > 0x7F || data[3] != tuningStandard)
        return false;

    // Each kind checks the body's length before it scans it for data bytes,
    // so an oversized message costs no more than a well-formed one.
    const uint8_t* body = data + headerSize;
    const size_t bodySize = size - framingSize;

    for (int note = 0; note < 128; ++note)
        change.changes[note] = false;
    change.renames = false;
    change.name[0] = '\0';

    switch (data[4])
    {
        case bulkDump:
            return universalId == nonRealTime && readDump (body, bodySize, 1, change);
        case keyBasedDump:
            return universalId == nonRealTime && readDump (body, bodySize, 2, change);
        case singleNoteChange:
            return universalId == realTime && readNoteChanges (body, bodySize, 1, change);
        case singleNoteChangeWithBank:
            return readNoteChanges (body, bodySize, 2, change);
        case scaleOctaveOneByte:
            return readScaleOctave (body, bodySize, 1, change);
        case scaleOctaveTwoBytes:
            return readScaleOctave (body, bodySize, 2, change);
        default:
            return false;
    }
}
} // namespace mts
