/*
 * Checks how the editor builds its controls from a skin description. Each test writes strip images
 * into the harness data folder, puts a description in Halv-2x.skn and a SKIN_SCALE in Gui.ini,
 * reopens the editor and then looks controls up by token. The type number that ends each line
 * picks the control class with its range, frames and ID. OFFSET, SKIN_SCALE, INVERTED and SNAP
 * lines change the lines that follow them. A named file loads its own image, an empty name reuses
 * the last image loaded, and lines too large for a window or beyond 1024 controls make no control.
 */
#include "EditorHarness.h"

#include "controls/CBitmapButton.h"
#include "controls/CBitmapRocker.h"
#include "controls/CHorizontalSwitch.h"
#include "controls/CIlluButton.h"
#include "controls/CMovieBitmap.h"
#include "controls/CScrollDigits.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace panel_test;

namespace
{
class SkinLoader : public ::testing::Test
{
protected:
    SkinLoader()
    {
        harness.writeStrip ("Skin/strip.png", 4, 10, 10);
        // A hundred 8 x 64 frames, 6400 pixels tall, as the 1024-control test reads back.
        harness.writeStrip ("Skin/tall.png", 100, 8, 64);
    }

    PluginEditor& load (const std::string& description, float scale = 1.0f)
    {
        // Closing comes first because closing writes Gui.ini itself; written before the close, the
        // chosen scale would be overwritten.
        harness.close(); // it writes Gui.ini
        harness.writeText ("Gui.ini", "SKIN_SCALE = " + std::to_string (scale) + "\n");
        harness.writeText ("Halv-2x.skn", description);
        return harness.open();
    }

    EditorHarness harness;
};
} // namespace

TEST_F (SkinLoader, EveryTypeMakesItsClassWithItsSettings)
{
    auto& editor = load ("INVERTED 1 SNAP 4\n"
                         "k0 \"Skin/strip.png\", 0,0,10,10,0\n"
                         "k1 \"\", 0,0,10,10,1\nk2 \"\", 0,0,10,10,2\nk3 \"\", 0,0,10,10,3\n"
                         "k4 \"\", 0,0,10,10,4\nk5 \"\", 0,0,10,10,5\nk6 \"\", 0,0,10,10,6\n"
                         "k7 \"\", 0,0,10,10,7\nk8 \"\", 0,0,10,10,8\nk9 \"\", 0,0,10,10,9\n"
                         "k10 \"\", 0,0,10,40,10\nk11 \"\", 0,0,10,10,11\nkMinus \"\", 0,0,10,10,-1\n");
    // Thirteen lines give ten widgets, because k9, k11 and kMinus have the types 9, 11 and -1,
    // which make no control.
    ASSERT_EQ (editor.numWidgets, 10);

    struct Expect
    {
        const char* token;
        const std::type_info& type;
        int frames;
        double max, interval;
        bool hasId;
    };
    // Types 2, 3, 5, 6, 7 and 8 get frame counts (2, 3, 10, 2, 2, 6) that differ from the strip's
    // four, while k10's 40-pixel line leaves the 40-pixel strip one frame. Only type 2 leaves the
    // component ID empty.
    const Expect expected[] = {
        { "k0", typeid (CBitmapSlider), 4, 1, 0.001, true },  { "k1", typeid (CMovieBitmap), 4, 1, 0.001, true },
        { "k2", typeid (CHorizontalSwitch), 2, 1, 1, false }, { "k3", typeid (CBitmapRocker), 3, 10, 0, true },
        { "k4", typeid (CIlluButton), 4, 1, 1, true },        { "k5", typeid (CScrollDigits), 10, 999, 1, true },
        { "k6", typeid (CIlluButton), 2, 1, 1, true },        { "k7", typeid (CBitmapButton), 2, 1, 1, true },
        { "k8", typeid (CIlluButton), 6, 1, 1, true },        { "k10", typeid (CBitmapSlider), 1, 1, 0.001, true },
    };
    for (const auto& e : expected)
    {
        auto* c = harness.control (e.token);
        ASSERT_NE (c, nullptr) << e.token;
        EXPECT_EQ (typeid (*c), e.type) << e.token;
        EXPECT_EQ (c->numFrames, e.frames) << e.token;
        EXPECT_EQ (c->getMaximum(), e.max) << e.token;
        EXPECT_EQ (c->getInterval(), e.interval) << e.token;
        EXPECT_EQ (c->getComponentID(), e.hasId ? juce::String (e.token) : juce::String()) << e.token;
        EXPECT_EQ (c->getParentComponent(), editor.gui) << e.token;
        EXPECT_TRUE (c->isVisible()) << e.token;
    }

    // The INVERTED 1 and SNAP 4 at the top reach both slider lines, k0 as a rotary knob and k10 as
    // a vertical handle.
    auto* knob = harness.control ("k0");
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_TRUE (knob->inverted);
    EXPECT_EQ (knob->snapSteps, 4);
    EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
    EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.5);

    auto* wheel = harness.control ("k10");
    EXPECT_EQ (wheel->paintMode, CBitmapSlider::handleMode);
    EXPECT_TRUE (wheel->inverted);
    EXPECT_EQ (wheel->snapSteps, 4);
    EXPECT_EQ (wheel->handleScale, 1.0f);
    EXPECT_EQ (wheel->getSliderStyle(), juce::Slider::LinearVertical);

    EXPECT_EQ (static_cast<CScrollDigits*> (harness.control ("k5"))->numDigits, 3);
    EXPECT_EQ (static_cast<CBitmapRocker*> (harness.control ("k3"))->listener,
               static_cast<ValueChangedListener*> (&editor));
    // The rocker reports to the editor and starts at 1.
    EXPECT_EQ (static_cast<CBitmapRocker*> (harness.control ("k3"))->getValue(), 1.0);
}

TEST_F (SkinLoader, TokenSettingsOnlyWithTheirType)
{
    // Named tokens change the range, direction, style or digits only on their own type.
    // STEPSDIGITS on a type 0 line and PRESCALEDISP, which only begins like PRESCALE, keep the
    // maximum of 1 that other lines of their type get.
    load ("PRESCALE \"Skin/strip.png\", 0,0,10,10,0\nPRESCALEDISP \"\", 0,0,10,10,1\n"
          "INSSELECT11 \"\", 0,0,10,10,1\nINSSELECT12 \"\", 0,0,10,10,1\nSTEPSDIGITS \"\", 0,0,10,10,0\n"
          "STEPDISPLAY \"\", 0,0,10,10,5\nPATTERNDIGITS \"\", 0,0,10,10,5\n");
    auto* prescale = harness.control ("PRESCALE");
    EXPECT_EQ (prescale->getMaximum(), 3.0);
    EXPECT_TRUE (prescale->inverted);
    EXPECT_EQ (prescale->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (harness.control ("PRESCALEDISP")->getMaximum(), 1.0); // a type 1 line
    EXPECT_EQ (harness.control ("INSSELECT11")->getMaximum(), 7.0);
    // INSSELECT11 and INSSELECT12 differ only in their number, but only the first gets the maximum
    // of 7.
    EXPECT_EQ (harness.control ("INSSELECT12")->getMaximum(), 1.0);
    EXPECT_EQ (harness.control ("STEPSDIGITS")->getMaximum(), 1.0); // a type 0 line
    auto* steps = static_cast<CScrollDigits*> (harness.control ("STEPDISPLAY"));
    EXPECT_EQ (steps->numDigits, 2);
    EXPECT_EQ (steps->getMaximum(), 99.0);
    EXPECT_EQ (steps->getInterval(), 0.25);
    auto* pattern = static_cast<CScrollDigits*> (harness.control ("PATTERNDIGITS"));
    EXPECT_EQ (pattern->numDigits, 3);
    // The interval passes through a float, so the expected value is 0.1f widened to double, not
    // the double 0.1.
    EXPECT_EQ (pattern->getInterval(), (double) 0.1f);
}

TEST_F (SkinLoader, PositionsFollowOffsetAndScale)
{
    load ("OFFSET 10,20\nkA \"Skin/strip.png\", 5,5,40,30,0\n", 1.25f);
    // At OFFSET 10,20 and scale 1.25, x is (5+10)*1.25 = 18.75 -> 18, y is (5+20)*1.25 = 31.25 ->
    // 31, the width is 40*1.25 = 50 and the height is 30*1.25 = 37.5 -> 37, so fractions are
    // dropped.
    EXPECT_EQ (harness.control ("kA")->getBounds(), juce::Rectangle<int> (18, 31, 50, 37));

    // SKIN_SCALE in the middle: what comes before keeps the old scale; what
    // comes after, the patch display and Gui.ini take the new one.
    auto& editor = load ("kA \"Skin/strip.png\", 10,10,10,10,0\nSKIN_SCALE 1.5\nkB \"\", 10,10,10,10,0\n", 1.0f);
    EXPECT_EQ (harness.control ("kA")->getBounds(), juce::Rectangle<int> (10, 10, 10, 10));
    EXPECT_EQ (harness.control ("kB")->getBounds(), juce::Rectangle<int> (15, 15, 15, 15));
    EXPECT_EQ (editor.patchDisplay->getBounds(), juce::Rectangle<int> (474, 31, 438, 24));
    harness.close();
    // The description's SKIN_SCALE is written back to Gui.ini on close, with six decimals.
    EXPECT_TRUE (harness.data.file ("Gui.ini").loadFileAsString().contains ("SKIN_SCALE = 1.500000"));
}

TEST_F (SkinLoader, FrameCountsComeFromTheImage)
{
    harness.writeStrip ("Skin/short.png", 1, 8, 50);
    load ("kA \"Skin/tall.png\", 0,0,8,64,0\nkB \"Skin/short.png\", 0,0,8,64,0\n"
          "kC \"Skin/tall.png\", 0,0,8,0,1\nkD \"Skin/missing.png\", 0,0,8,64,1\n");
    // Frames are the image height divided by the line height: 6400/64 = 100 for kA. For kB, 50/64
    // gives 0, which becomes 1; a missing image also gives 1 frame and stays invalid.
    EXPECT_EQ (harness.control ("kA")->numFrames, 100);
    EXPECT_EQ (harness.control ("kB")->numFrames, 1);
    EXPECT_EQ (harness.control ("kC")->numFrames, 64);
    EXPECT_EQ (harness.control ("kD")->numFrames, 1);
    EXPECT_FALSE (harness.control ("kD")->image->isValid());
}

TEST_F (SkinLoader, ImagesAreSharedOnlyThroughEmptyNames)
{
    std::string named, shared = "kA \"Skin/strip.png\", 0,0,10,10,0\n";
    for (int i = 0; i < 10; ++i)
    {
        named += "k" + std::to_string (i) + " \"Skin/strip.png\", 0,0,10,10,0\n";
        if (i > 0)
            shared += "k" + std::to_string (i) + " \"\", 0,0,10,10,0\n";
    }

    // Each line that names the file loads it again, so no two controls share an image.
    auto& first = load (named);
    EXPECT_EQ (first.ownedImages.size(), 11u); // ten, and the hot spot's
    EXPECT_NE (harness.control ("k0")->image, harness.control ("k9")->image);

    // Only kA names the file and k1 to k9 reuse its image, leaving that image and the hot spot's.
    auto& second = load (shared);
    EXPECT_EQ (second.ownedImages.size(), 2u);
    EXPECT_EQ (harness.control ("kA")->image, harness.control ("k9")->image);
}

TEST_F (SkinLoader, ImagesOfLinesWithoutControls)
{
    auto& editor = load ("BACKGROUND \"Skin/tall.png\", 0,0,100,50\n"
                         "kA \"\", 0,0,8,64,0\n"
                         "kSkip \"Skin/strip.png\", 0,0,10,10,9\n"
                         "kB \"\", 0,0,10,10,0\n"
                         "kNone \"\", 0,0,10\n"
                         "BACKGROUND \"Skin/strip.png\", 0,0,200,80\n");
    // The background itself serves as the strip of the next line.
    EXPECT_EQ (harness.control ("kA")->image, editor.gui->background == nullptr ? nullptr : editor.ownedImages[0]);
    // kA's 64-pixel line splits the 6400-pixel tall.png background into 100 frames.
    EXPECT_EQ (harness.control ("kA")->numFrames, 100);
    // A type 9 line loads its image, which the next empty name uses.
    EXPECT_EQ (harness.control ("kB")->image, editor.ownedImages[1]);
    // A line with three numbers instead of five makes no control.
    EXPECT_EQ (harness.control ("kNone"), nullptr);
    // Both backgrounds were loaded; the second is the background and the size.
    EXPECT_EQ (editor.ownedImages.size(), 4u);
    EXPECT_EQ (editor.gui->background, editor.ownedImages[2]);
    // The size comes from the last BACKGROUND line's 200 x 80, not from the image's own 10 x 40.
    EXPECT_EQ (editor.gui->getBounds(), juce::Rectangle<int> (0, 0, 200, 80));
    EXPECT_EQ (editor.getBounds().getWidth(), 200);
}

TEST_F (SkinLoader, LinesBeyondWhatAWindowHoldsMakeNoControl)
{
    // At 1.25, kA's 40000 becomes 50000 and kE's 30000 becomes 37500, and both are refused. kF's
    // -26000 and 26000 become -32500 and 32500, and its height of 10 becomes 12. kB has a negative
    // height, kC an x beyond int, and kD an offset that overflows once 10 is added.
    load ("kA \"Skin/strip.png\", 40000,0,10,10,0\n"
          "kB \"\", 0,0,10,-10,0\n"
          "kC \"\", 99999999999,0,10,10,0\n"
          "OFFSET 2147483647,0\nkD \"\", 10,0,10,10,0\nOFFSET 0,0\n"
          "kE \"\", 30000,0,10,10,0\n"
          "kF \"\", -26000,0,26000,10,0\n",
          1.25f);
    // kE fits in skin units, not at the scale.
    for (const char* token : { "kA", "kB", "kC", "kD", "kE" })
        EXPECT_EQ (harness.control (token), nullptr) << token;
    ASSERT_NE (harness.control ("kF"), nullptr);
    EXPECT_EQ (harness.control ("kF")->getBounds(), juce::Rectangle<int> (-32500, 0, 32500, 12));
}

TEST_F (SkinLoader, NoMoreThan1024ControlsButLaterImagesStillLoad)
{
    std::string description = "kFirst \"Skin/strip.png\", 0,0,10,10,0\n";
    // There are 1 + 1029 + kLast = 1031 lines, and only the first 1024 make controls.
    for (int i = 1; i < 1030; ++i)
        description += "k" + std::to_string (i) + " \"\", 0,0,10,10,0\n";
    description += "kLast \"Skin/tall.png\", 0,0,8,64,0\n";
    auto& editor = load (description);
    EXPECT_EQ (editor.numWidgets, 1024);
    EXPECT_EQ (editor.gui->getNumChildComponents(), 1025); // and the patch display
    EXPECT_EQ (harness.control ("kLast"), nullptr);
    // kLast makes no control, yet tall.png still loads: strip, tall and the hot spot's image, with
    // tall's 6400-pixel strip at index 1.
    EXPECT_EQ (editor.ownedImages.size(), 3u);
    EXPECT_EQ (editor.ownedImages[1]->getHeight(), 6400);
}

TEST_F (SkinLoader, NamesWithBackslashesAndNonAsciiFolders)
{
    harness.writeStrip ("Skin/Bänke/knöb.png", 4, 10, 10);
    // Backslash separators and the non-ASCII folder and file names still find the file that was
    // written with forward slashes.
    load ("kA \"Skin\\Bänke\\knöb.png\", 0,0,10,10,0\n");
    EXPECT_TRUE (harness.control ("kA")->image->isValid());
}
