#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Film strips whose frames are flat colours that name their frame, so that a
// painted control tells which frame it drew.
namespace panel_test
{
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) frame, (juce::uint8) 0x80, (juce::uint8) 0x40, (juce::uint8) 0xFF);
}

inline juce::Image makeStrip (int frames, int width, int frameHeight)
{
    juce::Image image (juce::Image::ARGB, width, frames * frameHeight, true);
    juce::Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour (frameColour (f));
        g.fillRect (0, f * frameHeight, width, frameHeight);
    }
    return image;
}

// The component painted on its own, over transparent black.
inline juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (c.getWidth(), 1), std::max (c.getHeight(), 1), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The frame drawn at (x, y), or -1 where nothing was drawn.
inline int frameAt (const juce::Image& painted, int x, int y)
{
    const auto c = painted.getPixelAt (x, y);
    if (c.getAlpha() == 0)
        return -1;
    return c.getRed();
}

inline int frameAt (juce::Component& c, int x, int y)
{
    return frameAt (snapshot (c), x, y);
}

inline juce::MouseEvent mouseAt (juce::Component& c, int x, int y)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                             false);
}

// Counts the repaints a component asks for (through its cached-image hook).
// The component owns the counter; while attached the component does not
// paint itself.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& c)
    {
        auto* counter = new RepaintCounter();
        c.setCachedComponentImage (counter);
        counter->count = 0; // attaching repaints once
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    int count = 0;
};

} // namespace panel_test
