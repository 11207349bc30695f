/*
 * Paints the panel background: base and header gradients, the brand line, a plate per section with
 * its title and rule, the printed marks around each control, and the patch display window.
 * drawPanelBackground scales its Graphics by backgroundPixelsPerUnit once, so every helper draws
 * in panel units. A section whose top lies above panel::headerHeight gets a header plate with only
 * a title; the ENV section shortens its rule to make room for a fixed envelope sketch; the others
 * get the full plate. Each section's controls are decorated right after its plate, so their marks
 * paint over it.
 */
#include "PanelBackground.h"
#include "ControlImages.h"
#include "SkinLook.h"

#include <cmath>

namespace
{
constexpr float labelHeight = 11.0f;
constexpr float legendHeight = 10.0f;
constexpr float titleTextHeight = 15.0f;

// useEllipsesIfTooWide is false, so text too wide for its box is not shortened with an ellipsis.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification j)
{
    g.drawText (text, box, j, false);
}

void drawLabelBelow (juce::Graphics& g, const SkinFonts& fonts, const std::string& text, juce::Rectangle<int> control,
                     float gap)
{
    // An empty label draws nothing.
    if (text.empty())
        return;
    g.setColour (look::label);
    g.setFont (fonts.strong (labelHeight).withExtraKerningFactor (0.05f));
    // A 120-unit box centred on the control, `gap` below its bottom, with the text at its top so
    // it hangs below the control.
    const auto box = juce::Rectangle<float> ((float) control.getCentreX() - 60.0f, (float) control.getBottom() + gap,
                                             120.0f, labelHeight + 2.0f);
    drawText (g, text, box, juce::Justification::centredTop);
}

void drawPanelBase (juce::Graphics& g)
{
    // The whole panel is filled first, then the header over its top; a black line and a faint
    // light line under it make the header's edge.
    g.setGradientFill (juce::ColourGradient::vertical (look::panelTop, 0.0f, look::panelBottom, (float) panel::height));
    g.fillRect (0, 0, panel::width, panel::height);

    g.setGradientFill (
        juce::ColourGradient::vertical (look::headerTop, 0.0f, look::headerBottom, (float) panel::headerHeight));
    g.fillRect (0, 0, panel::width, panel::headerHeight);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, (float) panel::headerHeight, (float) panel::width, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (0.0f, (float) panel::headerHeight + 1.0f, (float) panel::width, 1.0f);
    // A thin line of the accent colour along the top edge.
    g.setColour (look::accent);
    g.fillRect (0.0f, 0.0f, (float) panel::width, 2.0f);
}

void drawBrand (juce::Graphics& g, const SkinFonts& fonts)
{
    // The name is measured with the brand font so the suffix starts 6 units after it whatever its
    // width; the suffix uses the same size without extra kerning.
    const auto brandFont = fonts.strong (30.0f).withExtraKerningFactor (0.12f);
    const juce::String name ("HALVORN");
    const float x = 22.0f;
    const float nameWidth = brandFont.getStringWidthFloat (name);
    g.setFont (brandFont);
    g.setColour (look::title);
    drawText (g, name, { x, 14.0f, nameWidth + 4.0f, 36.0f }, juce::Justification::centredLeft);
    g.setColour (look::accent);
    g.setFont (fonts.strong (30.0f));
    drawText (g, "1x", { x + nameWidth + 6.0f, 14.0f, 60.0f, 36.0f }, juce::Justification::centredLeft);

    g.setColour (look::legend);
    g.setFont (fonts.plain (11.0f).withExtraKerningFactor (0.2f));
    // Right-aligned in a box ending 1485 units from the left edge.
    drawText (g, "16-VOICE POLYPHONIC SYNTHESIZER", { 900.0f, 14.0f, 585.0f, 36.0f },
              juce::Justification::centredRight);
}

void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour top, juce::Colour bottom)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.5f).expanded (0.5f), 7.0f);
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (look::sectionEdge);
    g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (r.getX() + 6.0f, r.getY() + 1.0f, r.getWidth() - 12.0f, 1.0f);
}

// Section plate with its title at the top left and a rule from the title
// to `ruleEnd`.
void drawSection (juce::Graphics& g, const SkinFonts& fonts, const PanelSection& section, float ruleEnd)
{
    const auto r = section.bounds.toFloat();
    drawPlate (g, r, look::sectionTop, look::sectionBottom);

    const auto font = fonts.strong (titleTextHeight).withExtraKerningFactor (0.14f);
    // The title is measured so the rule can start 10 units after its text, at mid-height of the
    // title; a dark line over a faint light one reads as a groove.
    const float textWidth = font.getStringWidthFloat (section.title);
    const float x = r.getX() + 22.0f;
    const float y = r.getY() + 7.0f;
    g.setColour (look::accent);
    // Accent bar left of the title, 2 units shorter than the text at each end.
    g.fillRoundedRectangle (r.getX() + 12.0f, y + 2.0f, 3.0f, titleTextHeight - 4.0f, 1.0f);
    g.setColour (look::title);
    g.setFont (font);
    drawText (g, section.title, { x, y, textWidth + 4.0f, titleTextHeight + 1.0f }, juce::Justification::centredLeft);
    const float ruleX = x + textWidth + 10.0f;
    const float ruleY = y + titleTextHeight / 2.0f;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (ruleX, ruleY, ruleEnd - ruleX, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (ruleX, ruleY + 1.0f, ruleEnd - ruleX, 1.0f);
}

void drawKnobScale (juce::Graphics& g, juce::Point<float> c)
{
    // Eleven ticks at tenths of the range; those at 0, 0.5 and 1 reach 3.5 units out instead of 2.
    for (int i = 0; i <= 10; ++i)
    {
        const float a = look::knobAngle (i / 10.0);
        const float outer = knobShape::scaleRadius + ((i == 0 || i == 5 || i == 10) ? 3.5f : 2.0f);
        g.setColour (look::tick);
        g.drawLine ({ look::onCircle (c, knobShape::scaleRadius, a), look::onCircle (c, outer, a) }, 1.0f);
    }
}

// Texts around a selector, each beside the dot of its position.
void drawLegends (juce::Graphics& g, const SkinFonts& fonts, juce::Point<float> c,
                  const std::vector<std::string>& legends)
{
    // Legend k sits at value k / steps, as the selector's dots do, so each text lies beside its
    // dot.
    const int steps = (int) legends.size() - 1;
    const auto font = fonts.plain (legendHeight);
    g.setFont (font);
    for (int k = 0; k <= steps; ++k)
    {
        const float a = look::knobAngle ((double) k / steps);
        const auto p = look::onCircle (c, knobShape::scaleRadius + 1.5f, a);
        const juce::String text (legends[(size_t) k]);
        const float w = font.getStringWidthFloat (text) + 2.0f;
        const float h = legendHeight + 1.0f;
        // Where sin is below -0.3 the box ends at the point, above 0.3 it starts there, and
        // otherwise it is centred above the point.
        const float side = std::sin (a);
        juce::Rectangle<float> box;
        if (side < -0.3f)
            box = { p.x - w, p.y - h / 2.0f, w, h };
        else if (side > 0.3f)
            box = { p.x, p.y - h / 2.0f, w, h };
        else
            box = { p.x - w / 2.0f, p.y - h, w, h };
        g.setColour (look::legend);
        drawText (g, text, box, juce::Justification::centred);
    }
}

void drawButtonShadow (juce::Graphics& g, juce::Rectangle<int> control, float corner)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (control.toFloat().translated (0.0f, 1.5f).expanded (0.5f), corner);
}

void drawWheelSlot (juce::Graphics& g, juce::Rectangle<int> control, bool centreDetent)
{
    const auto b = control.toFloat();
    // Slot 5 units wider and 8 taller on each side than the control; a faint light copy 1 unit
    // lower shows as its lower lip.
    const auto slot = b.expanded (5.0f, 8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (slot.translated (0.0f, 1.0f), 5.0f);
    g.setColour (look::recess);
    g.fillRoundedRectangle (slot, 5.0f);

    // The wheel's dark body turning in the slot.
    const auto body = b.expanded (1.0f, 3.0f);
    // Same dark colour at both ends and a lighter stop at 0.5, shaded like the wheel handle.
    juce::ColourGradient shade (juce::Colour (0xff0f1012), 0.0f, body.getY(), juce::Colour (0xff0f1012), 0.0f,
                                body.getBottom(), false);
    shade.addColour (0.5, juce::Colour (0xff2e3136));
    g.setGradientFill (shade);
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // Grooves every 4 units, starting 4 below the top of the body and stopping 3 above its bottom.
    for (float y = body.getY() + 4.0f; y < body.getBottom() - 3.0f; y += 4.0f)
        g.fillRect (body.getX() + 2.0f, y, body.getWidth() - 4.0f, 1.0f);

    // Triangle just left of the slot, pointing at it, at the control's centre height.
    if (centreDetent)
    {
        const float y = b.getCentreY();
        juce::Path marks;
        marks.addTriangle (slot.getX() - 7.0f, y - 3.5f, slot.getX() - 7.0f, y + 3.5f, slot.getX() - 2.0f, y);
        g.setColour (look::tick);
        g.fillPath (marks);
    }
}

void drawControlDecoration (juce::Graphics& g, const SkinFonts& fonts, const PanelControl& control)
{
    const auto c = control.bounds.toFloat().getCentre();
    switch (control.look)
    {
        case ControlLook::knob:
            drawKnobScale (g, c);
            drawLabelBelow (g, fonts, control.label, control.bounds, 6.0f);
            break;
        case ControlLook::selector:
            drawLegends (g, fonts, c, control.legends);
            drawLabelBelow (g, fonts, control.label, control.bounds, 6.0f);
            break;
        case ControlLook::lampSwitch:
            drawButtonShadow (g, control.bounds, 3.0f);
            drawLabelBelow (g, fonts, control.label, control.bounds, 6.0f);
            break;
        case ControlLook::wheel:
            // Only a wheel labelled PITCH gets the centre mark. Its label goes 14 units below
            // instead of 6 because the slot reaches 8 units below the control.
            drawWheelSlot (g, control.bounds, control.label == "PITCH");
            drawLabelBelow (g, fonts, control.label, control.bounds, 14.0f);
            break;
        // Load and save buttons get only a shadow here.
        case ControlLook::loadButton:
        case ControlLook::saveButton:
            drawButtonShadow (g, control.bounds, 3.0f);
            break;
        case ControlLook::patchRocker:
        {
            drawButtonShadow (g, control.bounds, 3.5f);
            const auto b = control.bounds.toFloat();
            g.setColour (look::legend);
            g.setFont (fonts.plain (legendHeight));
            // PREV sits beside the upper half and NEXT beside the lower, matching the rocker's
            // frames.
            drawText (g, "PREV", { b.getRight() + 6.0f, b.getY() + 4.0f, 40.0f, 14.0f },
                      juce::Justification::centredLeft);
            drawText (g, "NEXT", { b.getRight() + 6.0f, b.getBottom() - 18.0f, 40.0f, 14.0f },
                      juce::Justification::centredLeft);
            break;
        }
        case ControlLook::midiLed:
        {
            const auto b = control.bounds.toFloat();
            g.setColour (look::label);
            g.setFont (fonts.strong (labelHeight).withExtraKerningFactor (0.05f));
            // The lamp's label sits to its right, centred on its height.
            drawText (g, control.label, { b.getRight() + 6.0f, b.getY() - 2.0f, 40.0f, b.getHeight() + 4.0f },
                      juce::Justification::centredLeft);
            break;
        }
    }
}

// The light window the editor prints the patch name into, and the hint
// that pressing it opens the patch menu.
void drawPatchDisplay (juce::Graphics& g)
{
    const auto window = panel::displayWindow.toFloat();
    // The glass reaches 6 units left, 4 right and 3 up and down past the window, and the bezel 3
    // more all round; a faint copy 1 unit lower and a dark line along the glass's top make it look
    // set in.
    const auto glass = window.withTrimmedLeft (-6.0f).withTrimmedRight (-4.0f).expanded (0.0f, 3.0f);
    const auto bezel = glass.expanded (3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (bezel.translated (0.0f, 1.0f), 4.0f);
    g.setColour (look::recess);
    g.fillRoundedRectangle (bezel, 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (look::lcdTop, glass.getY(), look::lcdBottom, glass.getBottom()));
    g.fillRoundedRectangle (glass, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRect (glass.getX() + 1.0f, glass.getY(), glass.getWidth() - 2.0f, 1.0f);

    // Small downward triangle centred on panel::displayMenuMark.
    const auto mark = panel::displayMenuMark.toFloat();
    const float x = mark.getCentreX();
    const float y = mark.getCentreY();
    juce::Path hint;
    hint.addTriangle (x - 4.0f, y - 2.5f, x + 4.0f, y - 2.5f, x, y + 2.5f);
    g.setColour (juce::Colour (0xff7b8070));
    g.fillPath (hint);
}

// A fixed sketch beside the ENV title of what the section's knobs shape: T1
// up to L1, T2 to L2, T3 to L3, T4 back down. The background is drawn once,
// so it does not follow the knobs or the patch.
void drawEnvelopeSketch (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Five points: times as fractions of the width, levels as fractions of the height up from the
    // bottom. Example: point 1 lies 14% across, at the top edge.
    const float levels[] = { 0.0f, 1.0f, 0.55f, 0.7f, 0.0f };
    const float times[] = { 0.0f, 0.14f, 0.34f, 0.7f, 1.0f };
    const auto point = [&] (int i)
    {
        return juce::Point<float> (area.getX() + times[i] * area.getWidth(),
                                   area.getBottom() - levels[i] * area.getHeight());
    };
    juce::Path shape;
    shape.startNewSubPath (point (0));
    for (int i = 1; i < 5; ++i)
        shape.lineTo (point (i));
    // Closing the copy joins the last point to the first, both at level 0 on the baseline, so the
    // fill covers the area under the line; the open shape is what gets stroked.
    auto filled = shape;
    filled.closeSubPath();
    g.setColour (look::accent.withAlpha (0.12f));
    g.fillPath (filled);
    g.setColour (look::tick);
    g.fillRect (area.getX(), area.getBottom(), area.getWidth(), 1.0f);
    g.setColour (look::accent);
    g.strokePath (shape, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
} // namespace

juce::Image drawPanelBackground (const std::vector<PanelSection>& sections, const SkinFonts& fonts)
{
    // RGB image with no alpha, scaled so the panel's units fill it.
    juce::Image image (juce::Image::RGB, panel::width * backgroundPixelsPerUnit,
                       panel::height * backgroundPixelsPerUnit, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) backgroundPixelsPerUnit));

    drawPanelBase (g);
    drawBrand (g, fonts);
    for (const auto& section : sections)
    {
        // A section starting inside the header.
        if (section.bounds.getY() < panel::headerHeight)
        {
            const auto r = section.bounds.toFloat();
            drawPlate (g, r, juce::Colour (0xff26282c), juce::Colour (0xff1f2024));
            g.setColour (look::title);
            g.setFont (fonts.strong (titleTextHeight).withExtraKerningFactor (0.14f));
            drawText (g, section.title, { r.getX() + 14.0f, r.getY(), 60.0f, r.getHeight() },
                      juce::Justification::centredLeft);
        }
        else if (section.title == "ENV")
        {
            const auto r = section.bounds.toFloat();
            // A 120 x 16 sketch ending 14 units from the right edge; the rule stops 12 units
            // before it.
            const juce::Rectangle<float> sketch (r.getRight() - 134.0f, r.getY() + 6.0f, 120.0f, 16.0f);
            drawSection (g, fonts, section, sketch.getX() - 12.0f);
            drawEnvelopeSketch (g, sketch);
        }
        else
        {
            drawSection (g, fonts, section, section.bounds.toFloat().getRight() - 14.0f);
        }
        for (const auto& control : section.controls)
            drawControlDecoration (g, fonts, control);
    }
    // The display is painted last, over any plate beneath it.
    drawPatchDisplay (g);
    return image;
}
