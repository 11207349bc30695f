/*
 * Builds the front panel layout once. Each section gets a grid of fixed-size knob cells, and the
 * sections sit left to right in two bands under the header. Each control is made from a parameter
 * index in the parameter table, which gives its token and, for stepped parameters, the selector
 * look and the text of each position. panelSections caches the result for the skin description,
 * the image drawing and the preview. imageNameFor maps a control to an image file that it shares
 * with every control of the same look and, for selectors, the same position count.
 */
#include "PanelLayout.h"

#include "tables/PanelTable.h"
#include "tables/ParameterTable.h"

namespace
{
// Sections lie in two bands under the header, on a grid of knob cells.
constexpr int columnWidth = 124;
// A cell is 124 units wide and 150 tall, and a knob's centre sits 64 units below the top of its
// row. Under the 30-unit title, two rows end 330 units into a 340-unit band.
constexpr int rowHeight = 150;
constexpr int sectionPadding = 14;
constexpr int titleHeight = 30;
constexpr int bandHeight = 340;
// The top band runs from y 72 to 412. The bottom band starts 10 units lower, at 422, and ends at
// 762, inside the panel height of 777.
constexpr int topBand = 72;
constexpr int bottomBand = 422;
constexpr int sectionGap = 10;
constexpr int leftMargin = 16;
constexpr int knobCentreInRow = 64;

// A lamp switch is 40 by 24 units. A wheel's bounds are 30 wide and 216 tall, covering the
// handle's whole travel.
constexpr int lampWidth = 40;
constexpr int lampHeight = 24;
constexpr int wheelWidth = 30;
constexpr int wheelTravel = 216;

// Only the ASCII letters a to z become capitals; every other byte passes through unchanged.
std::string upperCase (std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = (char) (c - 'a' + 'A');
    return text;
}

// The text of each position of a stepped parameter, as its text form
// prints it.
std::vector<std::string> choiceTexts (const ParameterInfo& info)
{
    // Makes steps + 1 texts, one for each position from 0 to steps. A list form with no name for a
    // position falls through to the plain position number. The scaled forms use integer division:
    // with 4 steps, times12 gives 0, 3, 6, 9, 12 and times15 gives 0, 3, 7, 11, 15.
    std::vector<std::string> texts;
    for (int k = 0; k <= info.steps; ++k)
    {
        if (info.text == TextForm::list && k < info.choiceCount)
            texts.push_back (upperCase (info.choices[k]));
        else if (info.text == TextForm::times12)
            texts.push_back (std::to_string (k * 12 / info.steps));
        else if (info.text == TextForm::times15)
            texts.push_back (std::to_string (k * 15 / info.steps));
        else
            texts.push_back (std::to_string (k));
    }
    return texts;
}

juce::Rectangle<int> centredOn (juce::Point<int> centre, int w, int h)
{
    // Integer halving puts any odd extra unit right and below the centre. A 64-unit knob centred
    // at x 100 spans 68 to 132.
    return { centre.x - w / 2, centre.y - h / 2, w, h };
}

// A knob for a parameter: a selector when the parameter is stepped.
PanelControl knob (int parameter, const char* label, juce::Point<int> centre)
{
    // The table is indexed directly, so `parameter` must be a valid index into it.
    const auto& info = parameterTable[parameter];
    PanelControl c {
        info.identifier, ControlLook::knob, 0, centredOn (centre, panel::knobSize, panel::knobSize), label, {}
    };
    // Only more than one step makes a selector, so a two-position parameter keeps the knob look.
    // With 3 steps the control gets 4 positions, 4 legends and the image Skin/selector4.png.
    if (info.steps > 1)
    {
        c.look = ControlLook::selector;
        c.choices = info.steps + 1;
        c.legends = choiceTexts (info);
    }
    return c;
}

PanelControl lampSwitch (int parameter, const char* label, juce::Point<int> centre)
{
    return { parameterTable[parameter].identifier,
             ControlLook::lampSwitch,
             0,
             centredOn (centre, lampWidth, lampHeight),
             label,
             {} };
}

// Unlike knobs and switches, a wheel is placed by its top-left corner, and its slot runs
// wheelTravel down from there.
PanelControl wheel (int parameter, const char* label, juce::Point<int> topLeft)
{
    return { parameterTable[parameter].identifier,
             ControlLook::wheel,
             0,
             { topLeft.x, topLeft.y, wheelWidth, wheelTravel },
             label,
             {} };
}

// A section on the grid: `columns` knob cells wide plus `extraWidth`.
struct Grid
{
    // The whole section plate: the band's full height and the padded width of the cells plus any
    // extra width.
    juce::Rectangle<int> bounds;
    int firstColumnX; // left edge of the first cell

    // Column 0, row 0 is centred 62 units right of firstColumnX and 94 below the section top; each
    // further column adds 124 and each further row adds 150. In the top band the two rows centre
    // at y 166 and 316.
    juce::Point<int> cell (int column, int row) const
    {
        return { firstColumnX + column * columnWidth + columnWidth / 2,
                 bounds.getY() + titleHeight + row * rowHeight + knobCentreInRow };
    }
    // Halfway between the two rows of a column.
    juce::Point<int> between (int column) const { return (cell (column, 0) + cell (column, 1)) / 2; }
};

Grid grid (int x, int band, int columns, int extraWidth = 0)
{
    // The extra width goes left of the first cell, where the performance wheels stand. For
    // example, grid (16, 72, 1) spans x 16 to 168, and its cell starts at 30.
    const int w = 2 * sectionPadding + columns * columnWidth + extraWidth;
    return { { x, band, w, bandHeight }, x + sectionPadding + extraWidth };
}

std::vector<PanelSection> makeSections()
{
    std::vector<PanelSection> s;

    // Header: the patch display window, then its buttons, the rocker and the
    // MIDI lamp.
    const int load = panel::displayWindow.getRight() + 19;
    // The buttons are 44 wide with 8 units between them, the rocker starts 14 units after the save
    // button, and the lamp starts 85 after the rocker. The header section starts at x 236, ends 51
    // units right of the lamp's left edge, and is 48 tall from y 5.
    const int save = load + 52;
    const int rocker = save + 58;
    const int led = rocker + 85;
    s.push_back ({ "PATCH",
                   { 236, 5, led + 51 - 236, 48 },
                   {
                       { midiLedToken, ControlLook::midiLed, 0, { led, 23, 12, 12 }, "MIDI", {} },
                       { patchOpenToken, ControlLook::loadButton, 0, { load, 19, 44, 20 }, "", {} },
                       { patchSaveToken, ControlLook::saveButton, 0, { save, 19, 44, 20 }, "", {} },
                       { patchUpDownToken, ControlLook::patchRocker, 0, { rocker, 9, 20, 40 }, "", {} },
                   } });

    // The resulting spans in the top band are LFO 16–168, DCO 178–950 and VCF 960–1484. In the
    // bottom band they are performance 16–402 (widened to 502 below), VCA 512–788, ENV 798–1322
    // and CHORUS 1332–1484. Both bands end 17 units short of the 1501-unit width.
    const auto lfo = grid (leftMargin, topBand, 1);
    const auto dco = grid (lfo.bounds.getRight() + sectionGap, topBand, 6);
    const auto vcf = grid (dco.bounds.getRight() + sectionGap, topBand, 4);
    const int wheelArea = 110;
    const int switchColumn = 100;
    const auto performance = grid (leftMargin, bottomBand, 2, wheelArea);
    // VCA is pushed past the switch column as well as the performance grid, because the widened
    // performance plate covers that column.
    const auto vca = grid (performance.bounds.getRight() + switchColumn + sectionGap, bottomBand, 2);
    const auto env = grid (vca.bounds.getRight() + sectionGap, bottomBand, 4);
    const auto chorus = grid (env.bounds.getRight() + sectionGap, bottomBand, 1);

    s.push_back ({ "LFO", lfo.bounds, { knob (26, "RATE", lfo.cell (0, 0)), knob (27, "DELAY", lfo.cell (0, 1)) } });

    s.push_back ({ "ENV",
                   env.bounds,
                   {
                       knob (28, "T1", env.cell (0, 0)),
                       knob (29, "L1", env.cell (0, 1)),
                       knob (30, "T2", env.cell (1, 0)),
                       knob (31, "L2", env.cell (1, 1)),
                       knob (32, "T3", env.cell (2, 0)),
                       knob (33, "L3", env.cell (2, 1)),
                       knob (34, "T4", env.cell (3, 0)),
                       knob (35, "KEY FOLLOW", env.cell (3, 1)),
                   } });

    // Control order matters to the description, which names an image only when it differs from the
    // previous line's. CHORUS lists its switch last, so the first PERFORMANCE switch reuses
    // switch.png, and the two wheels next to each other share one load.
    s.push_back ({ "CHORUS",
                   chorus.bounds,
                   { knob (25, "RATE", chorus.cell (0, 1)), lampSwitch (24, "ON", chorus.cell (0, 0)) } });

    // The wheels stand left of the knob grid, the playing-mode switches in a
    // column right of it.
    auto performanceBounds = performance.bounds.withWidth (performance.bounds.getWidth() + switchColumn);
    // The last cell's right edge is 402 − 14 = 388, and half the 100-unit column puts the switches
    // at x 438. Consecutive switch rows are half a row apart, at y 516, 591 and 666.
    const int switchX = performance.bounds.getRight() - sectionPadding + switchColumn / 2;
    // The wheel slots start 26 units below the title, at y 478, and end at 694.
    const int wheelTop = bottomBand + titleHeight + 26;
    const auto switchRow = [&] (int i)
    { return juce::Point<int> (switchX, performance.cell (0, 0).y + i * rowHeight / 2); };
    s.push_back ({ "PERFORMANCE",
                   performanceBounds,
                   {
                       lampSwitch (37, "PORTA", performance.cell (1, 1)),
                       lampSwitch (38, "POLY", switchRow (0)),
                       lampSwitch (47, "CHORD", switchRow (1)),
                       lampSwitch (46, "CHORD MEM", switchRow (2)),
                       knob (5, "BEND RANGE", performance.cell (0, 1)),
                       wheel (pitchWheelParameter, "PITCH", { leftMargin + 26, wheelTop }),
                       wheel (modWheelParameter, "MOD", { leftMargin + 74, wheelTop }),
                       knob (43, "VOLUME", performance.cell (0, 0)),
                       knob (36, "PORTA TIME", performance.cell (1, 0)),
                   } });

    // ENV MODE sits in column 1 halfway between the rows, at y 591, level with the second
    // playing-mode switch.
    s.push_back ({ "VCA",
                   vca.bounds,
                   {
                       knob (21, "LEVEL", vca.cell (0, 0)),
                       knob (23, "AFTER", vca.cell (0, 1)),
                       knob (22, "ENV MODE", vca.between (1)),
                   } });

    s.push_back ({ "VCF",
                   vcf.bounds,
                   {
                       knob (13, "HPF", vcf.cell (0, 0)),
                       knob (17, "ENV MODE", vcf.cell (1, 1)),
                       knob (14, "FREQ", vcf.cell (1, 0)),
                       knob (15, "RES", vcf.cell (2, 0)),
                       knob (19, "KEY", vcf.cell (3, 0)),
                       knob (16, "ENV", vcf.cell (0, 1)),
                       knob (18, "LFO", vcf.cell (2, 1)),
                       knob (20, "AFTER", vcf.cell (3, 1)),
                   } });

    s.push_back ({ "DCO",
                   dco.bounds,
                   {
                       knob (11, "PWM", dco.cell (0, 1)),
                       knob (12, "PWM RATE", dco.cell (1, 1)),
                       knob (2, "ENV", dco.cell (2, 1)),
                       knob (1, "LFO", dco.cell (4, 1)),
                       knob (4, "AFTER", dco.cell (5, 1)),
                       knob (7, "SAW", dco.cell (2, 0)),
                       knob (8, "SUB", dco.cell (3, 0)),
                       knob (0, "RANGE", dco.cell (0, 0)),
                       knob (6, "PULSE", dco.cell (1, 0)),
                       knob (9, "SUB LEVEL", dco.cell (4, 0)),
                       knob (10, "NOISE", dco.cell (5, 0)),
                       knob (3, "ENV MODE", dco.cell (3, 1)),
                   } });
    return s;
}
} // namespace

const std::vector<PanelSection>& panelSections()
{
    // Built on the first call and kept from then on. Every caller gets the same vector, so the
    // description, the images and the preview all use one layout.
    static const std::vector<PanelSection> sections = makeSections();
    return sections;
}

std::string imageNameFor (const PanelControl& control)
{
    switch (control.look)
    {
        case ControlLook::knob:
            return "Skin/knob.png";
        case ControlLook::selector:
            return "Skin/selector" + std::to_string (control.choices) + ".png";
        case ControlLook::lampSwitch:
            return "Skin/switch.png";
        case ControlLook::wheel:
            return "Skin/wheel.png";
        case ControlLook::midiLed:
            return "Skin/led.png";
        case ControlLook::loadButton:
            return "Skin/load.png";
        case ControlLook::saveButton:
            return "Skin/save.png";
        case ControlLook::patchRocker:
            return "Skin/rocker.png";
    }
    // Reached only for a look outside the listed values, and gives an empty name.
    return {};
}
