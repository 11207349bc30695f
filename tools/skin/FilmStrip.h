#pragma once

#include <juce_graphics/juce_graphics.h>

// A film strip of `frames` frames, one below the other, each `units` large
// and drawn at `pixelsPerUnit`. `drawFrame (g, area, f)` draws frame f in
// units, into `area` at the origin, clipped to it.
template <typename DrawFrame>
juce::Image drawFilmStrip (juce::Rectangle<int> units, int frames, float pixelsPerUnit, DrawFrame drawFrame)
{
    const int w = juce::roundToInt ((float) units.getWidth() * pixelsPerUnit);
    const int h = juce::roundToInt ((float) units.getHeight() * pixelsPerUnit);
    juce::Image strip (juce::Image::ARGB, w, h * frames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    const auto area = units.withZeroOrigin();
    for (int f = 0; f < frames; ++f)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (pixelsPerUnit).translated (0.0f, (float) (f * h)));
        g.reduceClipRegion (area);
        drawFrame (g, area.toFloat(), f);
    }
    return strip;
}
