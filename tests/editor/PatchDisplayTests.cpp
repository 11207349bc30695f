#include "PanelTestSupport.h"

#include "controls/CPatchDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace panel_test;

namespace
{
struct RecordingListener : ValueChangedListener
{
    void valueChanged (int id, float value) override { reports.push_back ({ id, value }); }
    std::vector<std::pair<int, float>> reports;
};

// Rows holding ink (alpha above one half) in a painted image.
int inkHeight (const juce::Image& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The same text drawn straight with a font of the given height.
int referenceInkHeight (const juce::String& text, float fontHeight, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setFont (g.getCurrentFont().withHeight (fontHeight));
    g.setColour (juce::Colours::black);
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::Justification::left,
                true);
    return inkHeight (image);
}
} // namespace

TEST (PatchDisplay, FontHeightFollowsBothScales)
{
    CPatchDisplay display;
    display.textColour = juce::Colour (0xFF000000u);
    display.text = "Hg|";
    display.setBounds (0, 0, 200, 40);

    struct Case
    {
        float skinScale, fontScale, height;
    };
    for (const auto& c : { Case { 1.0f, 1.0f, 14.0f }, Case { 1.25f, 1.0f, 17.5f }, Case { 1.5f, 1.0f, 21.0f },
                           Case { 1.0f, 2.0f, 28.0f } })
    {
        display.skinScale = c.skinScale;
        display.fontScale = c.fontScale;
        EXPECT_EQ (inkHeight (snapshot (display)), referenceInkHeight ("Hg|", c.height, 200, 40)) << c.height;
    }
    EXPECT_LT (referenceInkHeight ("Hg|", 14.0f, 200, 40), referenceInkHeight ("Hg|", 17.5f, 200, 40));
}

TEST (PatchDisplay, DrawsTextWithShadowAndEllipsisButNoBackground)
{
    CPatchDisplay display;
    display.textColour = juce::Colour (0xC8000000u);
    display.setBounds (0, 0, 60, 16);

    // Empty text: nothing at all.
    const auto empty = snapshot (display);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (empty.getPixelAt (x, y).getAlpha(), 0);

    // Text is drawn at the given alpha, never more opaque.
    display.text = "Init Patch with a long name";
    const auto painted = snapshot (display);
    int maxAlpha = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            maxAlpha = std::max (maxAlpha, (int) painted.getPixelAt (x, y).getAlpha());
    EXPECT_GE (maxAlpha, 0xC8);
    EXPECT_LE (maxAlpha, 0xD0);

    // Too wide: cut with an ellipsis, so the right end holds the dots, not
    // the last letters; the shadow is cut the same way (one pixel across).
    juce::Image expected (juce::Image::ARGB, 60, 16, true);
    {
        juce::Graphics g (expected);
        g.setFont (g.getCurrentFont().withHeight (14.0f));
        g.setColour (juce::Colour (0x14000000u));
        g.drawText (display.text, juce::Rectangle<float> (1.0f, 1.0f, 60.0f, 16.0f), juce::Justification::left, true);
        g.setColour (juce::Colour (0xC8000000u));
        g.drawText (display.text, juce::Rectangle<float> (0.0f, 0.0f, 60.0f, 16.0f), juce::Justification::left, true);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
}

// With a right inset the text and its shadow end in the ellipsis before the
// inset, as in a display that ends there; a press on the inset is still a
// press on the display.
TEST (PatchDisplay, RightInsetKeepsTheTextShortOfTheEnd)
{
    CPatchDisplay display, shorter;
    for (auto* d : { &display, &shorter })
    {
        d->textColour = juce::Colour (0xC8000000u);
        d->text = "Init Patch with a long name";
    }
    display.setBounds (0, 0, 80, 16);
    display.rightInset = 20.0f;
    shorter.setBounds (0, 0, 60, 16);

    const auto painted = snapshot (display);
    const auto expected = snapshot (shorter);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), x < 60 ? expected.getPixelAt (x, y) : juce::Colour())
                << x << "," << y;

    RecordingListener listener;
    display.listener = &listener;
    display.mouseDown (mouseAt (display, 75, 8));
    EXPECT_EQ (listener.reports, (std::vector<std::pair<int, float>> { { 0, 1.0f } }));
}

TEST (PatchDisplay, ReportsPressReleaseAndExit)
{
    CPatchDisplay display;
    display.setBounds (0, 0, 100, 20);

    // Nothing is reported without a listener.
    display.mouseDown (mouseAt (display, 5, 5));
    display.mouseUp (mouseAt (display, 5, 5));

    RecordingListener listener;
    display.listener = &listener;
    display.id = 1001;
    display.mouseExit (mouseAt (display, 150, 5));
    display.mouseDown (mouseAt (display, 5, 5));
    display.mouseUp (mouseAt (display, 5, 5));
    const std::vector<std::pair<int, float>> expected { { 1001, 0.0f }, { 1001, 1.0f }, { 1001, 0.0f } };
    EXPECT_EQ (listener.reports, expected);
}
