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
