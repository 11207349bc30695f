#pragma once

// Where the editor puts the patch display, in skin units (pixels at the
// scale 1.0); the skin draws the window behind it. The text stops
// `patchDisplayMarkWidth` short of the display's right end, where the skin
// marks that a press opens the patch menu: a press on the mark is a press on
// the display.
struct PanelUnitsRect
{
    int x, y, width, height;
};

constexpr PanelUnitsRect patchDisplayArea { 316, 21, 292, 16 };
constexpr int patchDisplayMarkWidth = 16;
