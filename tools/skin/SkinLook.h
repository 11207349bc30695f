/*
 * Holds the panel palette and the drawing helpers that the background and the control images both
 * use, so the two match: knob angles, points on a circle and the button cap.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's colours and the shapes that the background and the control
// images share.
namespace look
{
inline const juce::Colour panelTop { 0xff2b2d32 };
inline const juce::Colour panelBottom { 0xff1c1d21 };
inline const juce::Colour headerTop { 0xff1a1b1e };
inline const juce::Colour headerBottom { 0xff141517 };
inline const juce::Colour sectionTop { 0xff34373c };
inline const juce::Colour sectionBottom { 0xff292b2f };
inline const juce::Colour sectionEdge { 0xff45484e };
inline const juce::Colour recess { 0xff0d0e10 };
inline const juce::Colour title { 0xfff2f2f2 };
inline const juce::Colour label { 0xffd9dce0 };
inline const juce::Colour legend { 0xffa9aeb6 };
inline const juce::Colour tick { 0xff72767e };
inline const juce::Colour accent { 0xffff9b30 };
inline const juce::Colour accentDim { 0xff4a3322 };
inline const juce::Colour capTop { 0xff50545b };
inline const juce::Colour capBottom { 0xff33363b };
inline const juce::Colour capHeldTop { 0xff3b3e44 };
inline const juce::Colour capHeldBottom { 0xff2a2c30 };
inline const juce::Colour capEdge { 0xff111214 };
inline const juce::Colour glyph { 0xffe8e8e8 };
inline const juce::Colour lcdTop { 0xffe9ecd9 };
inline const juce::Colour lcdBottom { 0xffd5dac2 };

// Angles in radians clockwise from 12 o'clock: the knob's travel.
constexpr float knobStart = -2.35619449f; // -135 degrees
constexpr float knobEnd = 2.35619449f;

// Maps a position from 0 to 1 onto a 270-degree travel: 0 gives -135 degrees, 0.5 points straight
// up and 1 gives 135 degrees. Values outside 0 to 1 are not clamped.
inline float knobAngle (double position)
{
    return knobStart + (float) position * (knobEnd - knobStart);
}

inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // JUCE measures this angle clockwise from 12 o'clock, the same convention knobAngle uses.
    return centre.getPointOnCircumference (radius, angle);
}

// A rounded button top, raised or pressed, filling `area`.
inline void drawButtonCap (juce::Graphics& g, juce::Rectangle<float> area, bool held, float corner)
{
    // The full area is filled with the edge colour, then the cap is drawn 1 pixel inside it, so a
    // 1-pixel rim shows around the cap.
    g.setColour (capEdge);
    g.fillRoundedRectangle (area, corner);
    // A held cap moves half a pixel down and takes the darker gradient.
    const auto cap = area.reduced (1.0f).translated (0.0f, held ? 0.5f : 0.0f);
    g.setGradientFill (juce::ColourGradient::vertical (held ? capHeldTop : capTop, cap.getY(),
                                                       held ? capHeldBottom : capBottom, cap.getBottom()));
    g.fillRoundedRectangle (cap, corner - 0.5f);
    if (! held)
    {
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        // Only a raised cap gets this faint line near its top. It is inset by the corner radius on
        // both sides so it stays on the straight part of the edge.
        g.fillRect (cap.reduced (corner, 0.0f).withHeight (0.6f).translated (0.0f, 0.3f));
    }
}
} // namespace look
