/*
 * Draws the continuous knob strip and the stepped selector strips. Each knob is painted in the
 * coordinates of a 64-unit reference frame, and drawKnobFrames hands drawFilmStrip a scale of size
 * / 64, so the geometry constants hold at any size. drawKnobBody paints the turning part both
 * kinds share; the continuous strip adds a value arc per frame, while a selector first gets one
 * frame per position and then each of its selectorFrames frames is copied from the position
 * selectorChoiceOfFrame picks. Ring and scale radii come from knobShape, which the background also
 * uses for its printed scale.
 */
#include "ControlImages.h"
#include "FilmStrip.h"
#include "SkinLook.h"

#include <cmath>

namespace
{
// Knob geometry for a frame of 64 units; other sizes scale it.
constexpr float referenceSize = 64.0f;
constexpr float ringWidth = 3.6f;
// Radii in units of the 64-unit frame: the skirt rings the cap, and the pointer runs from
// pointerInner out past the cap onto the skirt.
constexpr float skirtRadius = 21.0f;
constexpr float capRadius = 17.0f;
constexpr float pointerInner = 6.5f;
constexpr float pointerOuter = 20.0f;

// The true flag starts a new subpath; from and to are angles as JUCE's addCentredArc takes them,
// in radians clockwise from twelve o'clock, and rounded ends cap the stroke.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The turning part of a knob with its pointer at `angle`, drawn in units of
// a 64-unit frame.
void drawKnobBody (juce::Graphics& g, juce::Point<float> c, float angle)
{
    // Soft shadow falling below the skirt.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), c.x, c.y + 2.5f,
                                             juce::Colours::transparentBlack, c.x, c.y + skirtRadius + 5.0f, true));
    // Shadow disc 5 units wider in radius than the skirt and 2.5 units lower, fading out from its
    // centre, so it shows mostly below the knob.
    g.fillEllipse (juce::Rectangle<float> (2.0f * (skirtRadius + 5.0f), 2.0f * (skirtRadius + 5.0f))
                       .withCentre (c.translated (0.0f, 2.5f)));

    const auto skirt = juce::Rectangle<float> (2.0f * skirtRadius, 2.0f * skirtRadius).withCentre (c);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2c31), skirt.getY(),
                                                       juce::Colour (0xff101113), skirt.getBottom()));
    g.fillEllipse (skirt);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (skirt.reduced (0.25f), 0.5f);

    // Fluted edge of the skirt: fine grooves all round, turning with the knob.
    for (int i = 0; i < 36; ++i)
    {
        // 36 grooves 10 degrees apart, offset by the pointer angle so they turn with the knob;
        // each runs from just outside the cap to just inside the skirt's edge.
        const float a = angle + (float) i * juce::MathConstants<float>::twoPi / 36.0f;
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawLine ({ look::onCircle (c, capRadius + 0.8f, a), look::onCircle (c, skirtRadius - 0.8f, a) }, 0.6f);
    }

    const auto cap = juce::Rectangle<float> (2.0f * capRadius, 2.0f * capRadius).withCentre (c);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff5e626a), cap.getY(), juce::Colour (0xff2f3237),
                                                       cap.getBottom()));
    g.fillEllipse (cap);
    // Light catching the top of the cap.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), c.x, cap.getY() + 3.0f,
                                             juce::Colours::transparentWhite, c.x, c.y + 4.0f, false));
    // Highlight fading from 3 units below the cap's top to 4 units below its centre.
    g.fillEllipse (cap.reduced (1.5f));
    // The rim's gradient is clear by the centre line, so only the upper half of the rim catches
    // light.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.35f), cap.getY(),
                                                       juce::Colours::white.withAlpha (0.0f), c.y));
    g.drawEllipse (cap.reduced (0.4f), 0.8f);

    const juce::Line<float> pointer (look::onCircle (c, pointerInner, angle), look::onCircle (c, pointerOuter, angle));
    const juce::PathStrokeType pointerStroke (2.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    juce::Path line;
    line.startNewSubPath (pointer.getStart());
    line.lineTo (pointer.getEnd());
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // The pointer is stroked twice: a dark copy 1 unit lower as its shadow, then the light line
    // over it.
    g.strokePath (line, pointerStroke, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (juce::Colour (0xfff6f6f6));
    g.strokePath (line, pointerStroke);
}

// A knob strip of `size` units a frame; the knob is drawn on a frame of
// 64 units scaled to it.
template <typename DrawKnob> juce::Image drawKnobFrames (int size, int frames, DrawKnob drawKnob)
{
    // Reference frame of 64 x 64; the scale size / 64 maps it to the strip. Example: size 48 gives
    // scale 0.75 and frames 48 pixels square.
    const juce::Rectangle<int> reference (0, 0, (int) referenceSize, (int) referenceSize);
    return drawFilmStrip (reference, frames, (float) size / referenceSize,
                          [&drawKnob] (juce::Graphics& g, juce::Rectangle<float> area, int f)
                          { drawKnob (g, area.getCentre(), f); });
}
// A selector of steps + 1 positions set to `chosen`: the dots of the
// positions, the chosen one lit, and the knob pointing at it.
void drawSelector (juce::Graphics& g, juce::Point<float> c, int steps, int chosen)
{
    // steps + 1 dots at the values k / steps. Example: steps 4 gives dots at 0, 0.25, 0.5, 0.75
    // and 1.
    for (int k = 0; k <= steps; ++k)
    {
        const auto dot = look::onCircle (c, knobShape::ringRadius, look::knobAngle ((double) k / steps));
        if (k == chosen)
        {
            g.setColour (look::accent.withAlpha (0.3f));
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (dot));
            g.setColour (look::accent);
            g.fillEllipse (juce::Rectangle<float> (4.6f, 4.6f).withCentre (dot));
        }
        else
        {
            g.setColour (look::recess);
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (dot));
            g.setColour (juce::Colour (0xff55595f));
            g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (dot));
        }
    }
    // Dots are painted first; the body is painted after them, pointing at the chosen position's
    // value.
    drawKnobBody (g, c, look::knobAngle ((double) chosen / steps));
}
} // namespace

juce::Image drawKnobStrip (int size)
{
    return drawKnobFrames (size, knobFrames,
                           [] (juce::Graphics& g, juce::Point<float> c, int frame)
                           {
                               // Maps frame 0..127 onto 0..1, so frame 127 shows the full value.
                               const double value = (double) frame / (knobFrames - 1);
                               const float angle = look::knobAngle (value);
                               g.setColour (look::recess);
                               strokeArc (g, c, knobShape::ringRadius, look::knobStart, look::knobEnd, ringWidth);
                               // Frame 0 shows only the unlit track.
                               if (frame > 0)
                               {
                                   g.setColour (look::accent.withAlpha (0.25f));
                                   // A wider, faint copy under the full accent arc gives it a glow
                                   // 1 unit deep on each side.
                                   strokeArc (g, c, knobShape::ringRadius, look::knobStart, angle, ringWidth + 2.0f);
                                   g.setColour (look::accent);
                                   strokeArc (g, c, knobShape::ringRadius, look::knobStart, angle, ringWidth);
                               }
                               drawKnobBody (g, c, angle);
                           });
}

int selectorChoiceOfFrame (int frame, int choices)
{
    // Scales the frame's value to a position and rounds to the nearest. Example: choices 5, frame
    // 37: 37 / 60 * 4 = 2.47, position 2; choices 3, frame 15: exactly 0.5, which lround takes
    // away from zero to 1.
    return (int) std::lround ((double) frame / (selectorFrames - 1) * (choices - 1));
}

juce::Image drawSelectorStrip (int size, int choices)
{
    // Each position is drawn once and copied to every frame that shows it,
    // so that those frames are the same to the pixel.
    const int steps = choices - 1;
    // Intermediate strip with one frame per position.
    const auto positions = drawKnobFrames (size, choices,
                                           [steps] (juce::Graphics& g, juce::Point<float> c, int chosen)
                                           { drawSelector (g, c, steps, chosen); });

    const int w = positions.getWidth();
    // Height of one frame in pixels.
    const int h = positions.getHeight() / choices;
    juce::Image strip (juce::Image::ARGB, w, h * selectorFrames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    for (int f = 0; f < selectorFrames; ++f)
        g.drawImage (positions, 0, f * h, w, h, 0, selectorChoiceOfFrame (f, choices) * h, w, h);
    return strip;
}
