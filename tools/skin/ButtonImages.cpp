/*
 * Draws the film strips of the panel's buttons, the MIDI lamp and the wheel handle, each by
 * handing drawFilmStrip a lambda that paints one frame in skin units for frame index f. Each
 * lambda turns f into state itself (bit 0 as held and f >= 2 as lit for the lamp switch, f == 1
 * for held or on, f == 0 and f == 2 for the rocker's halves), so frame order must match the order
 * the header documents. Buttons and the rocker are drawn at buttonPixelsPerUnit, the lamp and the
 * handle at one pixel per unit. The helpers paint the lamp, its glow and the rocker's arrows.
 */
#include "ControlImages.h"
#include "FilmStrip.h"
#include "SkinLook.h"

namespace
{
// A dark rim 0.6 units wider than the lamp is filled first, so the face drawn over it leaves only
// that rim showing; the face's vertical gradient is brighter when lit.
void drawLamp (juce::Graphics& g, juce::Rectangle<float> lamp, bool lit)
{
    g.setColour (look::capEdge);
    g.fillRoundedRectangle (lamp.expanded (0.6f), 1.6f);
    if (lit)
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xffffd7a0), lamp.getY(), look::accent, lamp.getBottom()));
        g.fillRoundedRectangle (lamp, 1.2f);
    }
    else
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xff5a3f28), lamp.getY(), look::accentDim, lamp.getBottom()));
        g.fillRoundedRectangle (lamp, 1.2f);
    }
}

// Soft light that a lit lamp throws on the cap around it.
void drawLampGlow (juce::Graphics& g, juce::Rectangle<float> lamp, juce::Rectangle<float> cap)
{
    const auto c = lamp.getCentre();
    // Radial gradient from the lamp centre that is fully transparent at 0.75 lamp widths out, so
    // filling the whole cap with it lightens only the part near the lamp.
    g.setGradientFill (juce::ColourGradient (look::accent.withAlpha (0.4f), c.x, c.y, look::accent.withAlpha (0.0f),
                                             c.x + lamp.getWidth() * 0.75f, c.y, true));
    g.fillRect (cap);
}

juce::Path triangle (juce::Point<float> centre, float width, float height, bool up)
{
    const float tip = up ? -height / 2.0f : height / 2.0f;
    juce::Path p;
    p.addTriangle (centre.x - width / 2.0f, centre.y - tip, centre.x + width / 2.0f, centre.y - tip, centre.x,
                   centre.y + tip);
    return p;
}
} // namespace

juce::Image drawLampSwitch (juce::Rectangle<int> units)
{
    return drawFilmStrip (units, 4, (float) buttonPixelsPerUnit,
                          [] (juce::Graphics& g, juce::Rectangle<float> area, int f)
                          {
                              // f as two bits: 0 unlit, 1 unlit held, 2 lit, 3 lit held.
                              const bool held = (f & 1) != 0;
                              const bool lit = f >= 2;
                              const float corner = 3.0f;
                              look::drawButtonCap (g, area.reduced (0.5f), held, corner);
                              // Lamp 46% of the width wide, 6 units below the top; a held cap
                              // moves it 0.5 down with the cap.
                              const auto lamp =
                                  juce::Rectangle<float> (area.getWidth() * 0.46f, 3.6f)
                                      .withCentre ({ area.getCentreX(), area.getY() + 6.0f + (held ? 0.5f : 0.0f) });
                              // Glow is painted before the lamp so the lamp covers its centre, and
                              // only in lit frames.
                              if (lit)
                                  drawLampGlow (g, lamp, area.reduced (1.5f));
                              drawLamp (g, lamp, lit);
                          });
}

juce::Image drawPatchButton (juce::Rectangle<int> units, const juce::String& text, const SkinFonts& fonts)
{
    // drawFilmStrip runs the lambda for every frame before it returns, so the captured references
    // are used only while the caller's arguments are alive.
    return drawFilmStrip (units, 2, (float) buttonPixelsPerUnit,
                          [&text, &fonts] (juce::Graphics& g, juce::Rectangle<float> area, int f)
                          {
                              const bool held = f == 1;
                              look::drawButtonCap (g, area.reduced (0.5f), held, 3.0f);
                              g.setColour (held ? look::glyph.darker (0.25f) : look::glyph);
                              g.setFont (fonts.strong (10.0f).withExtraKerningFactor (0.06f));
                              // The print sits 0.5 units low at rest and 1 unit when held, so it
                              // sinks with the cap.
                              g.drawText (text, area.translated (0.0f, held ? 1.0f : 0.5f),
                                          juce::Justification::centred, false);
                          });
}

juce::Image drawPatchRocker (juce::Rectangle<int> units)
{
    return drawFilmStrip (
        units, 3, (float) buttonPixelsPerUnit,
        [] (juce::Graphics& g, juce::Rectangle<float> area, int f)
        {
            g.setColour (look::recess);
            g.fillRoundedRectangle (area, 3.5f);
            // Both halves share the recess; each is trimmed 0.5 at the shared edge, leaving a
            // 1-unit gap between them.
            const auto inside = area.reduced (2.0f);
            const auto upper = inside.withHeight (inside.getHeight() / 2.0f);
            const auto lower = upper.translated (0.0f, upper.getHeight());
            // Frame 1 holds neither half: the rocker at rest.
            const bool upperHeld = f == 0;
            const bool lowerHeld = f == 2;
            look::drawButtonCap (g, upper.withTrimmedBottom (0.5f), upperHeld, 2.5f);
            look::drawButtonCap (g, lower.withTrimmedTop (0.5f), lowerHeld, 2.5f);
            g.setColour (upperHeld ? look::accent : look::glyph);
            // A held half's arrow turns accent-coloured and drops 0.5 units with its cap.
            g.fillPath (triangle (upper.getCentre().translated (0.0f, upperHeld ? 0.5f : 0.0f), 8.0f, 5.5f, true));
            g.setColour (lowerHeld ? look::accent : look::glyph);
            g.fillPath (triangle (lower.getCentre().translated (0.0f, lowerHeld ? 0.5f : 0.0f), 8.0f, 5.5f, false));
        });
}

juce::Image drawMidiLed (int size)
{
    return drawFilmStrip (
        { size, size }, 2, 1.0f,
        [] (juce::Graphics& g, juce::Rectangle<float> area, int f)
        {
            const auto c = area.getCentre();
            const float r = area.getWidth() / 2.0f;
            // Only the on frame gets a halo over the whole area, fading to nothing at radius r.
            if (f == 1)
            {
                g.setGradientFill (juce::ColourGradient (look::accent.withAlpha (0.5f), c.x, c.y,
                                                         look::accent.withAlpha (0.0f), c.x + r, c.y, true));
                g.fillEllipse (area);
            }
            // The lens is inset by 28% of the radius on each side. Example: size 10 gives r 5, an
            // inset of 1.4 and a lens 7.2 units across.
            const auto lens = area.reduced (r * 0.28f);
            g.setColour (look::capEdge);
            g.fillEllipse (lens.expanded (0.8f));
            // The gradient centre sits 0.8 units up and left of the middle and reaches the lens
            // edge, so the lens looks domed.
            if (f == 1)
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe2b8), c.x - 0.8f, c.y - 0.8f,
                                                         look::accent, c.x + lens.getWidth() / 2.0f, c.y, true));
            else
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a4a2e), c.x - 0.8f, c.y - 0.8f,
                                                         look::accentDim, c.x + lens.getWidth() / 2.0f, c.y, true));
            g.fillEllipse (lens);
            // Small highlight spot up and left of the centre, stronger when on.
            g.setColour (juce::Colours::white.withAlpha (f == 1 ? 0.7f : 0.25f));
            g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (c.translated (-1.2f, -1.2f)));
        });
}

juce::Image drawWheelHandle (int width)
{
    return drawFilmStrip ({ width, wheelHandleHeight }, 1, 1.0f,
                          [] (juce::Graphics& g, juce::Rectangle<float> area, int)
                          {
                              const auto grip = area.reduced (1.0f, 0.5f);
                              g.setColour (look::capEdge);
                              g.fillRoundedRectangle (grip, 2.5f);
                              const auto face = grip.reduced (1.0f);
                              // Rounded like the rim of a wheel: bright across the middle, dark at
                              // the top and bottom edges.
                              juce::ColourGradient shade (juce::Colour (0xff2a2c30), 0.0f, face.getY(),
                                                          juce::Colour (0xff2a2c30), 0.0f, face.getBottom(), false);
                              // Both ends share one dark colour and a lighter stop sits at 0.5, so
                              // brightness peaks at mid-height.
                              shade.addColour (0.5, juce::Colour (0xff656a72));
                              g.setGradientFill (shade);
                              g.fillRoundedRectangle (face, 2.0f);
                              // Grooves every 3 units from 2.5 below the face's top, stopping 2
                              // above its bottom. Example: height 28 gives a face from 1.5 to
                              // 26.5, so lines at 4, 7, ... 22: seven in all.
                              for (float y = face.getY() + 2.5f; y < face.getBottom() - 2.0f; y += 3.0f)
                              {
                                  g.setColour (juce::Colours::black.withAlpha (0.35f));
                                  g.fillRect (face.getX() + 1.0f, y, face.getWidth() - 2.0f, 1.0f);
                              }
                              // The accent bar is drawn last so it crosses over the grooves at the
                              // centre.
                              g.setColour (look::accent);
                              g.fillRect (face.getX(), face.getCentreY() - 1.0f, face.getWidth(), 2.0f);
                          });
}
