#pragma once

// The front panel's fixed bindings: what the editor's timer copies from the
// processor into the panel on every tick, and the tokens of the panel
// controls that no parameter names. Controls are found by these tokens,
// which are the parameter identifiers of ParameterTable.

// A parameter whose value a panel control shows: the control's value is the
// parameter's value plus `offset`.
struct RefreshedValue
{
    int parameter;
    double offset;
};

constexpr int numRefreshedValues = 37;
extern const RefreshedValue refreshedValues[numRefreshedValues];

// The switches, shown by the lamps of their buttons, in refresh order.
constexpr int numRefreshedLamps = 5;
extern const int refreshedLamps[numRefreshedLamps];

// The on-screen wheels follow the processor's wheel positions, not these
// parameters' values.
constexpr int pitchWheelParameter = 44;
constexpr int modWheelParameter = 45;

constexpr const char* midiLedToken = "kWidgetMidiLed";
constexpr const char* patchOpenToken = "kWidgetPatchOpen";
constexpr const char* patchSaveToken = "kWidgetPatchSave";
constexpr const char* patchUpDownToken = "kWidgetPatchUpDown";
