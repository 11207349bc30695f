#pragma once

#include <cstdint>

// The 60 host parameters and the 55 patch-file records. The parameter number
// is the same everywhere: host index, engine params slot, reparameters index,
// sysex_map row target and MIDI map entry.

constexpr int numParameters = 60;
constexpr int numReparameters = 55;

enum class TextForm
{
    list,    // one of the choice texts
    times15, // "%2d" of (int)(v x 15)
    times12, // "%2d" of (int)(v x 12)
    onOff,   // "On" when v > 0
    raw,     // "%3d" of (int)v
    times127 // "%3d" of (int)(v x 127)
};

struct ParameterInfo
{
    const char* identifier; // also the component name of the editor's control
    const char* name;
    int steps; // a stepped value holds k / steps
    TextForm text;
    const char* const* choices; // for TextForm::list
    int choiceCount;
    float hostDefault;
};

extern const ParameterInfo parameterTable[numParameters];

// Steps of a parameter number: 1 for every number without a table row.
int parameterSteps (int index);

// The raw parameters: chord count and chord notes, held as numbers, not 0..1.
inline bool isRawParameter (int index)
{
    return index >= 48 && index <= 54;
}

struct ReParameter
{
    const char* name; // property key in patch files
    const char* label;
    int32_t index; // parameter number
    int32_t min;
    int32_t max; // full scale in patch files
    int32_t def; // init value in units of max
    int32_t group;
};

extern const ReParameter reparameters[numReparameters];

// Init-patch value of a row: default / max, except the raw chord rows, which
// keep their raw default so that a chord recompute after an init patch still
// gives a sounding chord.
float initPatchValue (const ReParameter& row);

// Host default values: 0..59 from the table, 1.0 at 73..83, 0 elsewhere.
constexpr int numDefaultValues = 256;
float hostDefaultValue (int index);
