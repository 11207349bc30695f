/*
 * Holds the panel's refresh table and three lookups on it: a parameter's row kind, found by a
 * linear search of the rows, a control's choice count, taken from the parameter table's steps, and
 * a row's skin token. Rows name parameter numbers that index parameterTable, so the two tables
 * must agree.
 */
#include "PanelTable.h"

#include "ParameterTable.h"

namespace
{
constexpr PanelRow value (int parameter)
{
    return { PanelRowKind::value, parameter };
}

constexpr PanelRow lamp (int parameter)
{
    return { PanelRowKind::switchLamp, parameter };
}
} // namespace

// There is one row per control, in refresh order. The LED's -1 is never used as an index into
// parameterTable.
const PanelRow panelRows[numPanelRows] = {
    value (43),
    value (26),
    value (27),
    value (6),
    value (7),
    value (8),
    value (9),
    value (10),
    value (11),
    value (12),
    value (0),
    value (3),
    value (2),
    value (1),
    value (5),
    value (36),
    value (13),
    value (14),
    value (15),
    value (17),
    value (16),
    value (18),
    value (19),
    value (21),
    value (22),
    value (28),
    value (29),
    value (30),
    value (31),
    value (32),
    value (33),
    value (34),
    value (35),
    value (20),
    value (23),
    value (4),
    value (25),
    lamp (24),
    lamp (38),
    lamp (37),
    lamp (47),
    lamp (46),
    { PanelRowKind::pitchWheel, 44 },
    { PanelRowKind::modWheel, 45 },
    { PanelRowKind::midiLed, -1 },
};

// A parameter that no row names, such as 39 or 48, falls through to value. A search for -1 finds
// the LED row.
PanelRowKind panelRowKind (int parameter)
{
    for (const auto& row : panelRows)
        if (row.parameter == parameter)
            return row.kind;
    return PanelRowKind::value;
}

// For example, DCO Range's 3 steps give 3, while chord count (raw) and VCF Freq (1 step) give 0.
int panelChoiceSteps (int parameter)
{
    const int steps = parameterSteps (parameter);
    return steps > 1 && ! isRawParameter (parameter) ? steps : 0;
}

// The LED is handled first because its parameter of -1 would index outside parameterTable.
const char* panelRowToken (const PanelRow& row)
{
    if (row.kind == PanelRowKind::midiLed)
        return midiLedToken;
    return parameterTable[row.parameter].identifier;
}
