#include "PanelTable.h"

#include "ParameterTable.h"

namespace
{
constexpr PanelRow value (int parameter, double offset = 0.0)
{
    return { PanelRowKind::value, parameter, offset };
}

constexpr PanelRow lamp (int parameter)
{
    return { PanelRowKind::switchLamp, parameter, 0.0 };
}
} // namespace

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
    // The stepped env type arrives just above each step.
    value (22, 0.001),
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
    { PanelRowKind::pitchWheel, 44, 0.0 },
    { PanelRowKind::modWheel, 45, 0.0 },
    { PanelRowKind::midiLed, -1, 0.0 },
};

PanelRowKind panelRowKind (int parameter)
{
    for (const auto& row : panelRows)
        if (row.parameter == parameter)
            return row.kind;
    return PanelRowKind::value;
}

const char* panelRowToken (const PanelRow& row)
{
    if (row.kind == PanelRowKind::midiLed)
        return midiLedToken;
    return parameterTable[row.parameter].identifier;
}
