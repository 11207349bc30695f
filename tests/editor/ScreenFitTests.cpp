#include "EditorHarness.h"
#include "ScriptedDialogs.h"

#include "PatchMenu.h"
#include "ScreenRoom.h"
#include "tables/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace panel_test;

namespace
{
// JUCE's standalone window around the editor: its own 26-pixel title bar
// and a one-pixel border.
const juce::BorderSize<int> standaloneFrame (27, 1, 1, 1);

// One display, the main one, whose user area is all the room there is.
ScreenRoom oneScreen (juce::Rectangle<int> userArea, juce::BorderSize<int> frame = standaloneFrame)
{
    return { { { userArea, userArea, true } }, frame };
}

// The screen an editor opening now finds, until the test ends.
class ScopedScreen
{
public:
    explicit ScopedScreen (ScreenRoom room)
    {
        setScreenRoomSource ([room] { return room; });
    }
    ~ScopedScreen() { setScreenRoomSource (nullptr); }
};

int parameterIndex (const char* identifier)
{
    for (int i = 0; i < numParameters; ++i)
        if (std::strcmp (parameterTable[i].identifier, identifier) == 0)
            return i;
    return -1;
}

// The editor on the data folder as installed, on a screen of the test's size.
class ScreenFit : public ::testing::Test
{
protected:
    ScreenFit() { juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (harness.data.file ("")); }

    // Opens the editor with "Gui.ini" asking for `scale`; what it printed
    // goes to `out`.
    PluginEditor& openAt (const char* scale, std::string& out)
    {
        harness.close();
        harness.writeText ("Gui.ini", std::string ("SKIN_SCALE = ") + scale + "\n");
        std::fflush (stdout);
        testing::internal::CaptureStdout();
        auto& editor = harness.open();
        std::fflush (stdout);
        out = testing::internal::GetCapturedStdout();
        editor.dialogs = &dialogs;
        return editor;
    }

    // The size items of the patch menu that are ticked.
    std::vector<std::string> tickedSizes (PluginEditor& editor)
    {
        dialogs.menus.clear();
        editor.showPatchMenuHalvorn (0, &editor);
        std::vector<std::string> ticked;
        for (const auto& item : dialogs.menus.at (0))
            if (item.subMenuOf == "GUI SIze" && item.ticked)
                ticked.push_back (item.text);
        return ticked;
    }

    EditorHarness harness;
    ScriptedDialogs dialogs;
};

// The printed line that says the panel was made smaller.
std::string fitLine (const std::string& out)
{
    const auto start = out.find ("Panel scale ");
    if (start == std::string::npos)
        return {};
    return out.substr (start, out.find ('\n', start) - start);
}
} // namespace

TEST_F (ScreenFit, APanelLargerThanTheScreenOpensAtTheLargestScaleThatFits)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> userArea;
        const char* chosen;
        float scale;
        int width, height;
        const char* ticked;
    };
    const Case cases[] = {
        // A 1366 x 768 laptop with a 27-pixel panel at the top.
        { "laptop, Medium", { 0, 27, 1366, 741 }, "1.25", 0.9f, 1350, 699, "Medium" },
        { "laptop, Small", { 0, 27, 1366, 741 }, "1.0", 0.9f, 1350, 699, "Small" },
        { "laptop, Large", { 0, 27, 1366, 741 }, "1.5", 0.9f, 1350, 699, "Large" },
        // A 1920 x 1080 screen: Medium fits to its last row, Large does not.
        { "full HD, Medium", { 0, 0, 1920, 1080 }, "1.25", 1.25f, 1876, 971, "Medium" },
        { "full HD, Large", { 0, 0, 1920, 1080 }, "1.5", 1.25f, 1876, 971, "Large" },
        { "full HD with a panel, Large", { 0, 27, 1920, 1053 }, "1.5", 1.25f, 1876, 971, "Large" },
        // Exactly the window's size fits; a pixel less does not.
        { "exact", { 1920, 0, 1878, 999 }, "1.25", 1.25f, 1876, 971, "Medium" },
        { "a pixel narrower", { 1920, 0, 1877, 999 }, "1.25", 1.2f, 1801, 932, "Medium" },
        { "a pixel lower", { 0, 0, 1878, 998 }, "1.25", 1.2f, 1801, 932, "Medium" },
        { "room enough for Large", { 0, 0, 2560, 1440 }, "1.5", 1.5f, 2251, 1165, "Large" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedScreen screen (oneScreen (c.userArea));
        std::string out;
        auto& editor = openAt (c.chosen, out);

        EXPECT_EQ (editor.skinScale, c.scale);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (editor.gui->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_LE (c.width + 2, c.userArea.getWidth());
        EXPECT_LE (c.height + 28, c.userArea.getHeight());
        EXPECT_EQ (editor.patchDisplay->skinScale, c.scale);
        EXPECT_EQ (editor.resizeLimits.getMaximumWidth(), c.width);

        // The player's choice stays what the menu ticks and Gui.ini keeps.
        EXPECT_EQ (editor.chosenScale, (float) std::atof (c.chosen));
        EXPECT_EQ (tickedSizes (editor), std::vector<std::string> { c.ticked });
        harness.close();
        EXPECT_EQ (
            harness.data.file ("Gui.ini").loadFileAsString().fromFirstOccurrenceOf ("SKIN_SCALE = ", false, false),
            juce::String::formatted ("%f\n", std::atof (c.chosen)));

        // One line says so when the panel is smaller than chosen.
        if (c.scale < (float) std::atof (c.chosen))
            EXPECT_EQ (
                fitLine (out).rfind (juce::String::formatted ("Panel scale %.2f for this run: at %.2f its window",
                                                              (double) c.scale, std::atof (c.chosen))
                                         .toStdString(),
                                     0),
                0u)
                << out;
        else
            EXPECT_EQ (fitLine (out), "");
    }
}

TEST_F (ScreenFit, TheLineSaysWhichScaleAndWhy)
{
    ScopedScreen screen (oneScreen ({ 0, 27, 1366, 741 }));
    std::string out;
    openAt ("1.25", out);
    EXPECT_EQ (fitLine (out), "Panel scale 0.90 for this run: at 1.25 its window (1878 x 999) does not fit the "
                              "screen's user area (1366 x 741); Gui.ini keeps 1.25");
}

TEST_F (ScreenFit, AFittedPanelIsWholeAndEveryControlWorks)
{
    ScopedScreen screen (oneScreen ({ 0, 27, 1366, 741 }));
    std::string out;
    auto& editor = openAt ("1.25", out);
    ASSERT_EQ (editor.skinScale, 0.9f);

    // Every control lies inside the panel and is what a press there reaches.
    editor.setVisible (true);
    for (int i = 0; i < editor.numWidgets; ++i)
    {
        auto* control = editor.widgets[i];
        const auto bounds = control->getBounds();
        EXPECT_TRUE (editor.getLocalBounds().contains (bounds)) << control->getName();
        EXPECT_EQ (editor.getComponentAt (bounds.getCentre()), control) << control->getName();
    }
    EXPECT_TRUE (editor.getLocalBounds().contains (editor.patchDisplay->getBounds()));

    // The chorus section at the bottom right: its switch and its knob.
    auto& p = harness.processor();
    const int enabled = parameterIndex ("kChorusEnabled"), rate = parameterIndex ("kChorusRate");
    auto* chorus = harness.control ("kChorusEnabled");
    p.setParameter (enabled, 0.0f);
    chorus->mouseDown (mouseAt (*chorus, 5, 5));
    chorus->mouseUp (mouseAt (*chorus, 5, 5));
    EXPECT_EQ (p.getParameter (enabled), 1.0f);

    auto* knob = harness.control ("kChorusRate");
    p.setParameter (rate, 0.25f);
    editor.timerCallback();
    knob->mouseDown (mouseAt (*knob, 28, 28));
    knob->mouseDrag (mouseAt (*knob, 28, 8));
    knob->mouseUp (mouseAt (*knob, 28, 8));
    EXPECT_GT (p.getParameter (rate), 0.25f);
}

TEST_F (ScreenFit, AScreenTooSmallForAnyScaleGetsTheSmallest)
{
    ScopedScreen screen (oneScreen ({ 0, 0, 300, 200 }));
    std::string out;
    auto& editor = openAt ("1.25", out);
    EXPECT_EQ (editor.skinScale, 0.25f);
    EXPECT_EQ (editor.getWidth(), 375);
    EXPECT_NE (fitLine (out).find (", nor at the smallest scale;"), std::string::npos) << out;
}

TEST_F (ScreenFit, ASkinScaleOfTheDescriptionIsTheChoiceAndIsFittedToo)
{
    // The description sets its own scale before its BACKGROUND line.
    auto description = harness.data.file ("Halv-2x.skn").loadFileAsString();
    harness.writeText ("Halv-2x.skn", ("SKIN_SCALE 1.5\n" + description).toStdString());
    ScopedScreen screen (oneScreen ({ 0, 0, 1920, 1080 }));
    std::string out;
    auto& editor = openAt ("1.0", out);
    EXPECT_EQ (editor.skinScale, 1.25f);
    EXPECT_EQ (editor.chosenScale, 1.5f);
    EXPECT_EQ (editor.getWidth(), 1876);
    EXPECT_EQ (harness.control ("kWheelPitch")->handleScale, 1.25f);
}

TEST (ScreenRoomRule, StepsOfFiveHundredths)
{
    // An editor of 1000 x 500 units at every scale, in a frame of 10 x 20.
    const auto size = [] (float scale) { return juce::Point<int> ((int) (1000 * scale), (int) (500 * scale)); };
    const juce::BorderSize<int> frame (15, 5, 5, 5);
    struct Case
    {
        int width, height;
        float chosen, fitted;
    };
    for (const auto& c :
         { Case { 1010, 520, 1.5f, 1.0f }, Case { 1009, 520, 1.5f, 0.95f }, Case { 2000, 520, 1.5f, 1.0f },
           Case { 1260, 2000, 1.3f, 1.25f }, Case { 1259, 2000, 1.3f, 1.2f }, Case { 100, 100, 1.0f, 0.25f } })
    {
        const auto room = oneScreen ({ 0, 0, c.width, c.height }, frame);
        EXPECT_EQ (largestFittingScale (c.chosen, 0.25f, room, size), c.fitted) << c.width << " x " << c.height;
    }
    EXPECT_TRUE (ScreenRoom {}.fits (100000, 100000));
}

namespace
{
// A large screen with a task bar at the bottom, and a 1366 x 768 laptop with
// a panel at the top, beside each other.
ScreenDisplay large (int x, bool isMain)
{
    return { { x, 0, 2560, 1440 }, { x, 0, 2560, 1400 }, isMain };
}

ScreenDisplay laptop (int x, bool isMain)
{
    return { { x, 0, 1366, 768 }, { x, 27, 1366, 741 }, isMain };
}
} // namespace

TEST_F (ScreenFit, OnSeveralDisplaysThePanelFitsTheDisplayTheWindowStandsOn)
{
    struct Case
    {
        const char* name;
        std::vector<ScreenDisplay> displays;
        std::optional<juce::Point<int>> stored;
        std::optional<juce::Rectangle<int>> open;
        float scale;
        juce::Rectangle<int> window; // where the window around the panel stands
        int on;                      // the display it lies on wholly
    };
    const Case cases[] = {
        // Opening at the position stored at the last quit.
        { "corner on the large screen, most of the window on the laptop",
          { large (0, true), laptop (2560, false) },
          juce::Point<int> (2300, 100),
          {},
          0.9f,
          { 2560, 41, 1352, 727 },
          1 },
        { "corner on the laptop, most of the window on the large screen",
          { laptop (0, true), large (1366, false) },
          juce::Point<int> (1000, 100),
          {},
          1.25f,
          { 1366, 100, 1878, 999 },
          1 },
        { "off every display, the laptop last though the large screen is nearer",
          { large (0, true), laptop (-1366, false) },
          juce::Point<int> (5000, 100),
          {},
          0.9f,
          { -1352, 41, 1352, 727 },
          1 },
        { "off every display, the large screen last though the laptop is nearer",
          { laptop (0, true), large (1366, false) },
          juce::Point<int> (-3000, 100),
          {},
          1.25f,
          { 1366, 100, 1878, 999 },
          1 },
        { "no position stored: the main display, wherever it is listed",
          { laptop (0, false), large (1366, true) },
          {},
          {},
          1.25f,
          { 1707, 201, 1878, 999 },
          1 },
        // At 1.25 the window lies mostly on the wide display, which would
        // hold it at 1.05; but at 1.05 it lies mostly on the narrow one, on
        // which JUCE would put it and which it would overflow.
        { "the display depends on the scale",
          { { { 0, 0, 1000, 2000 }, { 0, 0, 1000, 2000 }, true }, { { 1000, 0, 1600, 900 }, { 1000, 0, 1600, 900 } } },
          juce::Point<int> (150, 0),
          {},
          0.65f,
          { 23, 0, 977, 533 },
          0 },
        // Built again in the open window (Reset to default state): where it
        // stands now, not where it stood at the last quit.
        { "moved onto the laptop",
          { large (0, true), laptop (2560, false) },
          juce::Point<int> (100, 100),
          juce::Rectangle<int> (2600, 50, 1878, 999),
          0.9f,
          { 2574, 41, 1352, 727 },
          1 },
        { "moved back onto the large screen",
          { large (0, true), laptop (2560, false) },
          juce::Point<int> (2600, 50),
          juce::Rectangle<int> (200, 300, 1352, 727),
          1.25f,
          { 200, 300, 1878, 999 },
          0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScreenRoom room { c.displays, standaloneFrame, c.stored, c.open };
        ScopedScreen screen (room);
        std::string out;
        auto& editor = openAt ("1.25", out);

        EXPECT_EQ (editor.skinScale, c.scale);
        EXPECT_EQ (room.windowFor (editor.getWidth(), editor.getHeight()), c.window);
        EXPECT_EQ (room.displayFor (editor.getWidth(), editor.getHeight()), &room.displays[(size_t) c.on]);
        EXPECT_TRUE (room.displays[(size_t) c.on].userArea.contains (c.window));
        EXPECT_EQ (fitLine (out).empty(), c.scale == 1.25f) << out;
    }
}

TEST_F (ScreenFit, TheLineNamesTheUserAreaOfTheDisplayTheWindowWouldOverflow)
{
    ScopedScreen screen ({ { large (0, true), laptop (2560, false) }, standaloneFrame, juce::Point<int> (2300, 100) });
    std::string out;
    openAt ("1.25", out);
    EXPECT_EQ (fitLine (out), "Panel scale 0.90 for this run: at 1.25 its window (1878 x 999) does not fit the "
                              "screen's user area (1366 x 741); Gui.ini keeps 1.25");
}

TEST (ScreenRoomRule, TheDisplayOverlappedMostTheLaterOnATie)
{
    // Two displays side by side, a window of 100 x 100 around an editor of
    // 98 x 72.
    const std::vector<ScreenDisplay> displays = { { { 0, 0, 1000, 1000 }, { 0, 0, 1000, 1000 }, true },
                                                  { { 1000, 0, 1000, 1000 }, { 1000, 0, 1000, 1000 } } };
    struct Case
    {
        juce::Point<int> corner;
        int display;
        juce::Point<int> placed;
    };
    for (const auto& c : { Case { { 949, 10 }, 0, { 900, 10 } }, Case { { 950, 10 }, 1, { 1000, 10 } },
                           Case { { 951, 10 }, 1, { 1000, 10 } }, Case { { -500, -500 }, 1, { 1000, 0 } },
                           Case { { 1950, 950 }, 1, { 1900, 900 } } })
    {
        const ScreenRoom room { displays, standaloneFrame, c.corner };
        EXPECT_EQ (room.displayFor (98, 72), &room.displays[(size_t) c.display]) << c.corner.toString();
        EXPECT_EQ (room.windowFor (98, 72), juce::Rectangle<int> (c.placed.x, c.placed.y, 100, 100))
            << c.corner.toString();
    }
}
