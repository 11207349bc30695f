#pragma once

// The panel's side of the parameters: which controls follow which processor
// value at every refresh, and how each kind answers a press. A control is
// found by its skin token, the parameter's identifier (ParameterTable.h).
enum class PanelRowKind
{
    value,      // the control shows the parameter's value
    switchLamp, // a momentary button: a press toggles the parameter, the lamp shows it
    pitchWheel, // the wheel shows and sets pitchBend; no parameter is set
    modWheel,   // the wheel shows and sets modWheel; no parameter is set
    midiLed     // lit while MIDI arrives
};

struct PanelRow
{
    PanelRowKind kind;
    int parameter; // -1 for the LED
};

// In refresh order: the 37 parameter controls, the five switches, the two
// wheels and the MIDI LED.
constexpr int numPanelRows = 45;
extern const PanelRow panelRows[numPanelRows];

// The row kind of a parameter's control: value for every parameter the
// table does not name otherwise.
PanelRowKind panelRowKind (int parameter);

// The choices a control of the parameter stands on: the steps of a stepped
// 0..1 parameter, whose control holds only the positions k / steps; 0 for
// every other parameter, whose control moves freely.
int panelChoiceSteps (int parameter);

// The wheels' parameters: their controls show and set the processor's wheel
// positions, not these parameters.
constexpr int pitchWheelParameter = 44;
constexpr int modWheelParameter = 45;

// Skin tokens that name no parameter.
constexpr const char* midiLedToken = "kWidgetMidiLed";
constexpr const char* patchOpenToken = "kWidgetPatchOpen";
constexpr const char* patchSaveToken = "kWidgetPatchSave";
constexpr const char* patchUpDownToken = "kWidgetPatchUpDown";

// The token of a row: the parameter's identifier, or the LED's token.
const char* panelRowToken (const PanelRow& row);
