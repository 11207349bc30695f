// The app's window on screens of other sizes. Run on a virtual display of
// 1366 x 768 (see tests/CMakeLists.txt).

#include "PanelSession.h"

#include <gtest/gtest.h>

TEST (SmallScreen, thePanelOpensSmallerAndWholeAndItsControlsWork)
{
    constexpr int screenWidth = 1366, screenHeight = 768;
    PanelSession session;
    ASSERT_TRUE (session.start (0.9f)) << session.app->output();
    EXPECT_TRUE (session.app->waitForOutput ("Panel scale 0.90 for this run: at 1.25 its window (1878 x 999) does "
                                             "not fit the screen's user area (1366 x 768); Gui.ini keeps 1.25\n",
                                             5000))
        << session.app->output();

    // The whole window on the screen: the 1350 x 699 panel in its frame.
    EXPECT_EQ (session.window.width, 1352);
    EXPECT_EQ (session.window.height, 727);
    EXPECT_GE (session.window.x, 0);
    EXPECT_GE (session.window.y, 0);
    EXPECT_LE (session.window.x + session.window.width, screenWidth);
    EXPECT_LE (session.window.y + session.window.height, screenHeight);

    // Painted to its bottom-right corner: the chorus section's lamp is lit
    // (the start-up patch has chorus on) and the panel around it dark.
    const int lampX = session.screenX (1332 + 56 + 20), lampY = session.screenY (422 + 82 + 12);
    juce::Image shot;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        juce::Thread::sleep (200);
        shot = xdisplay::screenshot (session.file ("small-screen.png"));
        ASSERT_TRUE (shot.isValid());
        if (shot.getPixelAt (lampX, lampY - 5).getBrightness() > 0.5f)
            break;
    }
    EXPECT_GT (shot.getPixelAt (lampX, lampY - 5).getBrightness(), 0.5f);
    EXPECT_LT (shot.getPixelAt (session.screenX (1480), session.screenY (600)).getBrightness(), 0.3f);
    PanelSession::keepScreenshot ("small-screen");

    // A click on the chorus switch turns chorus off: the lamp goes out and
    // the saved state holds it.
    session.clickAt (1332 + 56 + 20, 422 + 82 + 12);
    for (int attempt = 0; attempt < 25; ++attempt)
    {
        juce::Thread::sleep (200);
        shot = xdisplay::screenshot (session.file ("small-screen.png"));
        if (shot.getPixelAt (lampX, lampY - 5).getBrightness() < 0.5f)
            break;
    }
    EXPECT_LT (shot.getPixelAt (lampX, lampY - 5).getBrightness(), 0.5f);
    PanelSession::keepScreenshot ("small-screen-chorus-off");
    const auto saved = session.savedState();
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->engine->params[24], 0.0f);
}

namespace
{
// The app's window once it stands at (x, y), else where it stands after a
// few seconds.
xdisplay::Geometry windowOnceAt (int x, int y)
{
    xdisplay::Geometry g;
    for (int attempt = 0; attempt < 25; ++attempt)
    {
        if (const auto found = xdisplay::waitForWindow ("Halvorn1x", 1000))
            g = *found;
        if (g.x == x && g.y == y)
            break;
        juce::Thread::sleep (200);
    }
    return g;
}
} // namespace

TEST (SmallScreen, theWindowStaysWholeWhereItWasStoredAndWhereAResetFindsIt)
{
    // The panel at 0.90 in its frame fits the 1366 x 768 screen, at most
    // this far from its top-left corner.
    constexpr int width = 1352, height = 727, rightmost = 1366 - width, lowest = 768 - height;

    // Stored at the last quit where the window hangs over the screen's
    // bottom-right edge: JUCE moves it on as far as it fits.
    PanelSession session;
    session.file ("home/.config/Halvorn1x.settings")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"windowX\" val=\"600\"/>\n  <VALUE name=\"windowY\" val=\"300\"/>\n"
                          "</PROPERTIES>\n");
    ASSERT_TRUE (session.start (0.9f)) << session.app->output();
    EXPECT_EQ (session.window.width, width);
    EXPECT_EQ (session.window.height, height);
    EXPECT_EQ (session.window.x, rightmost);
    EXPECT_EQ (session.window.y, lowest);

    // Dragged over the edge again, then Options > Reset to default state,
    // the menu's last item: the panel is built again for where the window
    // stands, and the window kept whole on the screen.
    ASSERT_TRUE (xdisplay::moveWindow ("Halvorn1x", 500, 200));
    ASSERT_EQ (windowOnceAt (500, 200).x, 500);
    xdisplay::click (500 + 38, 200 + 15);
    const auto menu = xdisplay::waitForWindow ("menu", 5000);
    ASSERT_TRUE (menu);
    juce::Thread::sleep (300);
    xdisplay::click (menu->x + 40, menu->y + menu->height - 4 - 11);
    const auto reset = windowOnceAt (rightmost, lowest);
    EXPECT_EQ (reset.x, rightmost);
    EXPECT_EQ (reset.y, lowest);
    EXPECT_EQ (reset.width, width);
    EXPECT_EQ (reset.height, height);
}

TEST (MissingSkin, theWindowSaysWhatIsMissingAndTheAppRunsOn)
{
    PanelSession session;
    session.data().getChildFile ("Halv-2x.skn").deleteFile();
    session.data().getChildFile ("Skin").deleteRecursively();
    ASSERT_TRUE (session.start()) << session.app->output();
    const std::string line = "No skin description at " + session.data().getFullPathName().toStdString() +
                             "/Halv-2x.skn: the panel is empty\n";
    EXPECT_TRUE (session.app->waitForOutput (line, 5000));

    // A window of a readable size, with light letters on its dark panel.
    EXPECT_EQ (session.window.width, 640 + 2);
    EXPECT_GE (session.window.height, 150 + 28);
    EXPECT_LE (session.window.height, 400 + 28);
    int letters = 0;
    for (int attempt = 0; attempt < 50 && letters < 2000; ++attempt)
    {
        juce::Thread::sleep (200);
        const auto shot = xdisplay::screenshot (session.file ("missing-skin.png"));
        ASSERT_TRUE (shot.isValid());
        letters = 0;
        for (int y = session.window.y + 28; y < session.window.y + session.window.height; ++y)
            for (int x = session.window.x; x < session.window.x + session.window.width; ++x)
                letters += shot.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    }
    EXPECT_GT (letters, 2000);
    PanelSession::keepScreenshot ("missing-skin");

    // The line is on standard error too, and the app keeps its state.
    const auto saved = session.savedState();
    ASSERT_NE (saved, nullptr);
    EXPECT_STREQ (saved->engine->patchName, "Hint");
    EXPECT_TRUE (session.file ("stderr.txt").loadFileAsString().contains (line));
}
