/*
 * Tests that the editor, opened on the installed data folder, builds the panel the shipped files
 * describe. Each test picks a scale through Gui.ini, reopens the editor through the harness, and
 * checks the controls' kinds and frame counts, their bounds at each scale, or the painted pixels.
 * The harness is shared by the fixture's helper and the tests, which reach the controls by token.
 */
#include "EditorHarness.h"

#include "controls/CBitmapRocker.h"
#include "controls/CIlluButton.h"
#include "controls/CMovieBitmap.h"
#include "tables/PanelTable.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace panel_test;

namespace
{
// The editor on the data folder as installed.
class ShippedPanel : public ::testing::Test
{
protected:
    // Copying the whole data folder into the harness's folder lets each test read the shipped
    // description and images while writing its own Gui.ini.
    ShippedPanel() { juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (harness.data.file ("")); }

    // Closes any editor that is open first, so that writing Gui.ini comes before the next open and
    // that open takes up the new scale.
    PluginEditor& openAt (const char* scale)
    {
        harness.close();
        harness.writeText ("Gui.ini", std::string ("SKIN_SCALE = ") + scale + "\n");
        return harness.open();
    }

    EditorHarness harness;
};
} // namespace

TEST_F (ShippedPanel, EveryTokenBecomesItsControl)
{
    auto& editor = openAt ("1.25");
    // Every row of the panel table must yield a control; ASSERT stops at a missing one because the
    // checks below dereference it.
    for (const auto& row : panelRows)
    {
        auto* control = harness.control (panelRowToken (row));
        ASSERT_NE (control, nullptr) << panelRowToken (row);
        EXPECT_TRUE (control->image->isValid()) << panelRowToken (row);
        switch (row.kind)
        {
            case PanelRowKind::value:
                EXPECT_EQ (typeid (*control), typeid (CBitmapSlider)) << panelRowToken (row);
                EXPECT_EQ (control->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
                EXPECT_GE (control->numFrames, 61);
                break;
            case PanelRowKind::switchLamp:
                EXPECT_EQ (typeid (*control), typeid (CIlluButton)) << panelRowToken (row);
                EXPECT_EQ (control->numFrames, 4);
                break;
            case PanelRowKind::pitchWheel:
            case PanelRowKind::modWheel:
                EXPECT_EQ (control->paintMode, CBitmapSlider::handleMode);
                EXPECT_EQ (control->handleScale, 1.25f);
                break;
            case PanelRowKind::midiLed:
                EXPECT_EQ (typeid (*control), typeid (CMovieBitmap));
                EXPECT_EQ (control->numFrames, 2);
                break;
        }
    }
    // The patch rocker and its open and save buttons are the only controls beyond the table's
    // rows, hence numPanelRows + 3 widgets.
    EXPECT_EQ (typeid (*harness.control (patchUpDownToken)), typeid (CBitmapRocker));
    EXPECT_EQ (typeid (*harness.control (patchOpenToken)), typeid (CIlluButton));
    EXPECT_EQ (typeid (*harness.control (patchSaveToken)), typeid (CIlluButton));
    EXPECT_EQ (editor.numWidgets, numPanelRows + 3);
}

TEST_F (ShippedPanel, SizesAtEachScale)
{
    struct Case
    {
        const char* scale;
        int width, height;
    };
    // Each size is the 1.0 size times the scale, truncated: 1501 × 1.25 = 1876.25 gives 1876, and
    // 777 × 1.5 = 1165.5 gives 1165.
    for (const auto& c : { Case { "1.0", 1501, 777 }, Case { "1.25", 1876, 971 }, Case { "1.5", 2251, 1165 } })
    {
        auto& editor = openAt (c.scale);
        EXPECT_EQ (editor.getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor.getHeight(), c.height) << c.scale;
        // Every control lies inside the panel, clear of the hot spot and the
        // resize corner.
        const juce::Rectangle<int> hotSpot (0, 0, 64, 64);
        // The 16 × 16 square at the bottom right corner of the panel.
        const juce::Rectangle<int> corner (c.width - 16, c.height - 16, 16, 16);
        for (int i = 0; i < editor.numWidgets; ++i)
        {
            const auto bounds = editor.widgets[i]->getBounds();
            EXPECT_TRUE (editor.gui->getLocalBounds().contains (bounds)) << editor.widgets[i]->getName() << c.scale;
            EXPECT_FALSE (bounds.intersects (hotSpot)) << editor.widgets[i]->getName();
            EXPECT_FALSE (bounds.intersects (corner)) << editor.widgets[i]->getName();
        }
    }
}

TEST_F (ShippedPanel, PaintsThePanelAndItsDisplay)
{
    auto& editor = openAt ("1.0");
    // Ninety timer ticks run before the display is expected to show the hint text.
    for (int i = 0; i < 90; ++i)
        editor.timerCallback();
    EXPECT_EQ (editor.patchDisplay->text, "Hint (Chord 0 4 7 )");
    const auto painted = snapshot (editor);
    // The display window is light, the panel around it dark.
    EXPECT_GT (painted.getPixelAt (316 + 150, 21 + 2).getBrightness(), 0.7f);
    EXPECT_LT (painted.getPixelAt (700, 300).getBrightness(), 0.3f);
}
