/*
 * Tests the bitmap-drawn panel controls by building image strips of flat-coloured frames with
 * makeStrip, painting each control with snapshot and reading back which frame index lands at a
 * pixel with frameAt, where -1 means no frame was drawn there. Mouse input is driven through
 * mouseAt, and the two listener types record what each control reported. Each test builds its own
 * strip and controls, so no state is shared between tests.
 */
#include "PanelTestSupport.h"

#include "controls/CBitmapButton.h"
#include "controls/CBitmapRocker.h"
#include "controls/CBitmapSlider.h"
#include "controls/CHorizontalSwitch.h"
#include "controls/CIlluButton.h"
#include "controls/CMovieBitmap.h"
#include "controls/CScrollDigits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace panel_test;

namespace
{
// One valueChanged call as RecordingListener saw it, kept in arrival order.
struct Report
{
    int id;
    float value;
};

// Collects the reports that the rocker sends to its own `listener` pointer, which is separate from
// the slider listeners.
struct RecordingListener : ValueChangedListener
{
    void valueChanged (int id, float value) override { reports.push_back ({ id, value }); }
    std::vector<Report> reports;
};

// Records every value that the slider base class announces, so a test can check both the order and
// the count of changes.
struct SliderChanges : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* s) override { values.push_back (s->getValue()); }
    std::vector<double> values;
};
} // namespace

// makeStrip (10, 24, 30) gives a 24-pixel-wide image 300 pixels high, so each of the ten frames is
// 24 x 30 and the maximum becomes the frame count.
TEST (BitmapSlider, ConstructionTakesTheFrameSizeFromTheImage)
{
    auto strip = makeStrip (10, 24, 30);
    CBitmapSlider knob (&strip, 10);
    EXPECT_EQ (knob.getName(), "Knob");
    EXPECT_EQ (knob.frameWidth, 24);
    EXPECT_EQ (knob.frameHeight, 30);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getMaximum(), 10.0);

    // Without an image the text box stays and nothing is taken from it.
    CBitmapSlider bare (nullptr, 4);
    EXPECT_EQ (bare.getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_EQ (bare.frameHeight, 0);
    // With no image there is nothing to paint, so no pixel matches any frame colour.
    bare.setBounds (0, 0, 10, 10);
    EXPECT_EQ (frameAt (bare, 5, 5), -1);

    // A default-constructed juce::Image has no pixels, so its frame size reads as 0 x 0.
    juce::Image empty;
    CBitmapSlider noPixels (&empty, 3);
    EXPECT_EQ (noPixels.frameWidth, 0);
    EXPECT_EQ (noPixels.frameHeight, 0);
    noPixels.setBounds (0, 0, 10, 10);
    EXPECT_EQ (frameAt (noPixels, 5, 5), -1);
}

// Each 8 x 8 frame is scaled up onto a 16 x 16 control, so a corner pixel and the opposite corner
// pixel both show the same frame.
TEST (BitmapSlider, StripFrameFollowsTheValueOverTheRange)
{
    auto strip = makeStrip (100, 8, 8);
    CBitmapSlider knob (&strip, 100);
    knob.setRange (0.0, 1.0, 0.001);
    knob.setBounds (0, 0, 16, 16); // frames are stretched onto the control

    struct Case
    {
        bool inverted;
        double value;
        int frame;
    };
    // With 100 frames, 0.5 picks frame 49, and inverted 0.5 picks 99 - 49 = 50, so inversion
    // mirrors the index rather than the value.
    for (const auto& c : { Case { false, 0.0, 0 }, Case { false, 0.5, 49 }, Case { false, 1.0, 99 },
                           Case { true, 0.0, 99 }, Case { true, 0.5, 50 }, Case { true, 1.0, 0 } })
    {
        knob.inverted = c.inverted;
        knob.setValue (c.value, juce::dontSendNotification);
        const auto painted = snapshot (knob);
        EXPECT_EQ (frameAt (painted, 1, 1), c.frame) << c.value << (c.inverted ? " inverted" : "");
        EXPECT_EQ (frameAt (painted, 14, 14), c.frame) << c.value << (c.inverted ? " inverted" : "");
    }

    // A range that is not 0..1 is normalised.
    knob.inverted = false;
    // The range 0..3 with the value 1.5 normalises to 0.5, which gives the same frame 49 as above.
    knob.setRange (0.0, 3.0, 0.001);
    knob.setValue (1.5, juce::dontSendNotification);
    EXPECT_EQ (frameAt (knob, 8, 8), 49);
}

// In handle mode the control draws one frame as a handle moving through the control's height
// instead of picking a frame from a strip.
TEST (BitmapSlider, HandleSlidesDownTheControlAndSnaps)
{
    // A 40-pixel handle in a 200-pixel travel.
    auto handle = makeStrip (1, 10, 40);
    CBitmapSlider wheel (&handle, 1);
    wheel.paintMode = CBitmapSlider::handleMode;
    wheel.setRange (0.0, 1.0, 0.001);
    wheel.setBounds (0, 0, 20, 200);

    // Returns the first row, scanning down the centre column, where the handle frame 0 appears, or
    // -1 if it is not drawn.
    auto handleTop = [&]
    {
        const auto painted = snapshot (wheel);
        for (int y = 0; y < 200; ++y)
            if (frameAt (painted, 10, y) == 0)
                return y;
        return -1;
    };

    struct Case
    {
        bool inverted;
        int snap;
        double value;
        int top;
    };
    // The handle travels 200 - 40 = 160 pixels, so 0.5 puts its top at 80. With 5 snap steps the
    // positions are 0, 40, 80, 120 and 160, and a value rounds up to the next one: 0.01 and 0.25
    // go to 40, while 0.26 goes to 80.
    for (const auto& c : { Case { false, 0, 0.0, 0 }, Case { false, 0, 0.5, 80 }, Case { false, 0, 1.0, 160 },
                           Case { true, 0, 1.0, 0 }, Case { true, 0, 0.0, 160 },
                           // Five positions: anything above a position goes to the next one.
                           Case { false, 5, 0.01, 40 }, Case { false, 5, 0.25, 40 }, Case { false, 5, 0.26, 80 } })
    {
        wheel.inverted = c.inverted;
        wheel.snapSteps = c.snap;
        wheel.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (handleTop(), c.top) << c.value << " snap " << c.snap;
    }

    // The handle is drawn at its image height times the scale, across the width.
    wheel.inverted = false;
    wheel.snapSteps = 0;
    // At a scale of 1.5 the 40-pixel handle covers 60 rows (0 to 59) across the full 20-pixel
    // width, so row 60 is empty.
    wheel.handleScale = 1.5f;
    wheel.setValue (0.0, juce::dontSendNotification);
    const auto painted = snapshot (wheel);
    EXPECT_EQ (frameAt (painted, 0, 59), 0);
    EXPECT_EQ (frameAt (painted, 19, 59), 0);
    EXPECT_EQ (frameAt (painted, 10, 60), -1);
}

// Frame 0 shows at 0 and frame 1 at 1. A press toggles the value and tells the slider listeners.
TEST (BitmapButton, PressTogglesAndBlendsTheSecondFrameByValue)
{
    auto strip = makeStrip (2, 4, 4);
    CBitmapButton button (&strip, 2);
    button.setRange (0.0, 1.0, 1.0);
    button.setBounds (0, 0, 4, 4);
    SliderChanges changes;
    button.addListener (&changes);

    EXPECT_EQ (frameAt (button, 2, 2), 0);
    button.mouseDown (mouseAt (button, 2, 2));
    // The listeners hear the press before mouseDown returns.
    ASSERT_EQ (changes.values, std::vector<double> ({ 1.0 }));
    EXPECT_EQ (frameAt (button, 2, 2), 1);
    button.mouseUp (mouseAt (button, 2, 2));
    button.mouseDown (mouseAt (button, 2, 2));
    EXPECT_EQ (changes.values, std::vector<double> ({ 1.0, 0.0 }));

    // Between 0 and 1 the second frame is laid over the first at that
    // opacity: black under white at 0.4 gives 40 % grey.
    juce::Image blackWhite (juce::Image::ARGB, 4, 8, true);
    blackWhite.clear ({ 0, 0, 4, 4 }, juce::Colours::black);
    blackWhite.clear ({ 0, 4, 4, 4 }, juce::Colours::white);
    button.image = &blackWhite;
    // An interval of 0 allows fractional values, so 0.4 can be set.
    button.setRange (0.0, 1.0, 0.0);
    button.setValue (0.4, juce::dontSendNotification);
    EXPECT_NEAR (snapshot (button).getPixelAt (2, 2).getRed(), 0.4 * 255, 2);
    button.mouseDown (mouseAt (button, 2, 2));
    // A press sets the value to 1 when it is below one half, and to 0 from one half upwards, so
    // 0.5 turns off.
    EXPECT_EQ (button.getValue(), 1.0); // 0.4 is below one half
    button.setValue (0.5, juce::dontSendNotification);
    button.mouseDown (mouseAt (button, 2, 2));
    EXPECT_EQ (button.getValue(), 0.0);
    button.removeListener (&changes);
}

// Each digit is drawn from its own 6-pixel-wide column and picks one of ten frames, one per
// decimal digit.
TEST (ScrollDigits, DrawsEveryDigitWithLeadingZeros)
{
    // Ten 6 x 10 digit frames; the control is three digits wide.
    auto strip = makeStrip (10, 6, 10);
    CScrollDigits digits (&strip, 10);
    digits.setRange (0.0, 999.0, 0.0);
    digits.setBounds (0, 0, 18, 20);

    // Reads one frame index from the middle of each digit column and turns it into a character,
    // giving the digits as painted.
    auto shown = [&]
    {
        const auto painted = snapshot (digits);
        std::string text;
        for (int i = 0; i < digits.numDigits; ++i)
            text += (char) ('0' + frameAt (painted, i * 6 + 3, 15));
        return text;
    };

    digits.numDigits = 3;
    // 999.9 shows as 999, so the fraction is dropped rather than rounded up to 1000.
    digits.setValue (999.9, juce::dontSendNotification);
    EXPECT_EQ (shown(), "999");
    digits.setValue (42.0, juce::dontSendNotification);
    EXPECT_EQ (shown(), "042");
    // With two digits, 123 keeps only its lowest two digits, "23".
    digits.numDigits = 2;
    digits.setValue (123.0, juce::dontSendNotification);
    EXPECT_EQ (shown(), "23");

    // With zero digits nothing is drawn.
    digits.numDigits = 0;
    EXPECT_EQ (frameAt (digits, 3, 5), -1);
}

// The frame is illumination * 2 plus one when the button is held: lamp off gives 0 and 1, lamp on
// gives 2 and 3.
TEST (IlluButton, LampAndPressPickTheFrame)
{
    auto strip = makeStrip (4, 4, 4);
    CIlluButton lamp (&strip, 4);
    lamp.setRange (0.0, 1.0, 1.0);
    lamp.setBounds (0, 0, 4, 4);
    SliderChanges changes;
    lamp.addListener (&changes);

    struct Case
    {
        int illumination;
        bool held;
        int frame;
    };
    for (const auto& c : { Case { 0, false, 0 }, Case { 0, true, 1 }, Case { 1, false, 2 }, Case { 1, true, 3 } })
    {
        lamp.illumination = c.illumination;
        if (c.held)
            lamp.mouseDown (mouseAt (lamp, 2, 2));
        EXPECT_EQ (frameAt (lamp, 2, 2), c.frame);
        // Dragging outside the control does not release the button. The value stays 1 while held
        // until mouseUp sets it back to 0, which gives the 1, 0, 1, 0 sequence below.
        lamp.mouseDrag (mouseAt (lamp, 2, 40));
        EXPECT_EQ (lamp.getValue(), c.held ? 1.0 : 0.0);
        lamp.mouseUp (mouseAt (lamp, 2, 2));
    }
    EXPECT_EQ (changes.values, std::vector<double> ({ 1.0, 0.0, 1.0, 0.0 }));

    // A lit lamp on a two-frame strip has no frame to show.
    auto twoFrames = makeStrip (2, 4, 4);
    CIlluButton plain (&twoFrames, 2);
    plain.setBounds (0, 0, 4, 4);
    plain.illumination = 1;
    EXPECT_EQ (frameAt (plain, 2, 2), -1);
    lamp.removeListener (&changes);
}

// Frame 1 is the rest position, frame 0 is pressed on the upper half and frame 2 is pressed on the
// lower half. Each change goes to both `listener` with `widgetId` and the slider listeners.
TEST (BitmapRocker, PressesReportPositionsAndReleaseRests)
{
    auto strip = makeStrip (3, 4, 4);
    CBitmapRocker rocker (&strip, 3);
    // With a height of 21 the split is at y = 10: y 9 is upper and y 10 is lower.
    rocker.setBounds (0, 0, 10, 21); // half = 10
    RecordingListener listener;
    rocker.listener = &listener;
    rocker.widgetId = 7;
    SliderChanges changes;
    rocker.addListener (&changes);

    EXPECT_EQ (rocker.getValue(), 1.0);
    EXPECT_EQ (frameAt (rocker, 5, 5), 1);

    // The very first press on the upper half is a change from rest.
    rocker.mouseDown (mouseAt (rocker, 5, 9));
    EXPECT_EQ (frameAt (rocker, 5, 5), 0);
    rocker.mouseDrag (mouseAt (rocker, 5, 10)); // exactly half way: lower half
    EXPECT_EQ (frameAt (rocker, 5, 5), 2);
    // The position is judged by y alone, so a drag far below the control still counts as the lower
    // half.
    rocker.mouseDrag (mouseAt (rocker, 5, 300)); // outside the control, still below
    rocker.mouseUp (mouseAt (rocker, 5, 300));
    EXPECT_EQ (frameAt (rocker, 5, 5), 1);

    ASSERT_EQ (listener.reports.size(), 3u);
    EXPECT_EQ (listener.reports[0].id, 7);
    EXPECT_EQ (listener.reports[0].value, 0.0f);
    EXPECT_EQ (listener.reports[1].value, 2.0f);
    EXPECT_EQ (listener.reports[2].value, 1.0f);
    EXPECT_EQ (changes.values, std::vector<double> ({ 0.0, 2.0, 1.0 }));

    // Leaving without a press reports and changes nothing.
    rocker.mouseExit (mouseAt (rocker, 5, 300));
    EXPECT_EQ (listener.reports.size(), 3u);
    EXPECT_EQ (changes.values.size(), 3u);

    // Without a listener it still moves.
    rocker.listener = nullptr;
    // y 20 is in the lower half, so the value becomes 2. Exiting while pressed then returns it to
    // rest at 1.
    rocker.mouseDown (mouseAt (rocker, 5, 20));
    EXPECT_EQ (rocker.getValue(), 2.0);
    rocker.mouseExit (mouseAt (rocker, 5, 20));
    EXPECT_EQ (rocker.getValue(), 1.0);
    rocker.removeListener (&changes);
}

TEST (BitmapControls, WheelIsOffOnButtonsAndRockerOnly)
{
    auto strip = makeStrip (4, 4, 4);
    EXPECT_FALSE (CBitmapButton (&strip, 2).isScrollWheelEnabled());
    EXPECT_FALSE (CIlluButton (&strip, 4).isScrollWheelEnabled());
    EXPECT_FALSE (CBitmapRocker (&strip, 3).isScrollWheelEnabled());
    EXPECT_TRUE (CBitmapSlider (&strip, 4).isScrollWheelEnabled());
    EXPECT_TRUE (CScrollDigits (&strip, 4).isScrollWheelEnabled());
    EXPECT_TRUE (CMovieBitmap (&strip, 4).isScrollWheelEnabled());
    EXPECT_TRUE (CHorizontalSwitch (&strip, 2).isScrollWheelEnabled());
}

// A movie bitmap picks its frame from the value without applying `inverted`: 1.0 still gives the
// last frame, 3.
TEST (MovieBitmap, IgnoresInversionAndOutlinesWhenHighlighted)
{
    auto strip = makeStrip (4, 10, 10);
    CMovieBitmap selector (&strip, 4);
    selector.setRange (0.0, 1.0, 0.001);
    selector.setBounds (0, 0, 10, 10);
    selector.inverted = true;
    selector.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (frameAt (selector, 5, 5), 3);

    selector.highlighted = true;
    const auto painted = snapshot (selector);
    // The red outline lies one pixel in from each edge, and the edge pixel (0, 0) still shows the
    // frame.
    EXPECT_EQ (painted.getPixelAt (1, 5), juce::Colour (0xFFFF0000u));
    EXPECT_EQ (painted.getPixelAt (8, 5), juce::Colour (0xFFFF0000u));
    EXPECT_EQ (painted.getPixelAt (5, 1), juce::Colour (0xFFFF0000u));
    EXPECT_EQ (frameAt (painted, 5, 5), 3);
    EXPECT_EQ (frameAt (painted, 0, 0), 3);

    // Two pixels wide: an outline of width 0 draws nothing red.
    selector.setBounds (0, 0, 2, 10);
    const auto narrow = snapshot (selector);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_NE (narrow.getPixelAt (x, y), juce::Colour (0xFFFF0000u));
}

// The controls only point at the image. Destroying them leaves the strip whole, with its two
// 4-pixel frames giving a height of 8.
TEST (BitmapControls, SharedImageOutlivesItsControls)
{
    auto strip = std::make_unique<juce::Image> (makeStrip (2, 4, 4));
    {
        CBitmapSlider a (strip.get(), 2);
        CIlluButton b (strip.get(), 2);
    }
    EXPECT_TRUE (strip->isValid());
    EXPECT_EQ (strip->getHeight(), 8);
}
