/*
 * Renders the panel as the editor would show a built skin at a given scale. The background is
 * stretched over the scaled panel size. Each control's image is drawn into its scaled bounds at a
 * single frame, chosen from the host default value when the control's token names a parameter. A
 * sample text is then drawn in the patch display window.
 */
#include "SkinPreview.h"
#include "ControlImages.h"
#include "SkinDescription.h"
#include "tables/ParameterTable.h"

#include <cstring>

namespace
{
double previewValue (const std::string& token)
{
    // A linear search by identifier; a token that matches no parameter gets 1.0.
    for (int i = 0; i < numParameters; ++i)
        if (token == parameterTable[i].identifier)
            return hostDefaultValue (i);
    return 1.0;
}

// Skin units to editor pixels, truncated as the editor does.
juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s)
{
    // Each field is scaled and truncated on its own, so x 75 and width 25 at scale 1.5 become 112
    // and 37. The right edge lands at 149, not at 150.
    return { (int) ((float) r.getX() * s), (int) ((float) r.getY() * s), (int) ((float) r.getWidth() * s),
             (int) ((float) r.getHeight() * s) };
}

void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Rectangle<int> target)
{
    // Frames are stacked top to bottom in equal heights, and integer division drops any leftover
    // rows at the bottom of the strip.
    const int frameHeight = strip.getHeight() / frames;
    g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, frame * frameHeight,
                 strip.getWidth(), frameHeight);
}
} // namespace

juce::Image renderPreview (const Skin& skin, const SkinFonts& fonts, float scale)
{
    const auto& background = skin.images.at (backgroundImageName);
    juce::Image canvas (juce::Image::RGB, (int) ((float) panel::width * scale), (int) ((float) panel::height * scale),
                        true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (background, 0, 0, canvas.getWidth(), canvas.getHeight(), 0, 0, background.getWidth(),
                 background.getHeight());

    for (const auto& section : panelSections())
        for (const auto& control : section.controls)
        {
            const auto& image = skin.images.at (imageNameFor (control));
            const auto target = scaled (control.bounds, scale);
            const double v = previewValue (control.token);
            switch (control.look)
            {
                case ControlLook::knob:
                    // Truncation reaches the last frame only when the value is exactly 1.
                    drawFrame (g, image, knobFrames, (int) ((knobFrames - 1) * v), target);
                    break;
                case ControlLook::selector:
                    drawFrame (g, image, selectorFrames, (int) ((selectorFrames - 1) * v), target);
                    break;
                case ControlLook::lampSwitch:
                    // A lamp switch strip has four frames: a value of at least 0.75 shows frame 2,
                    // and anything lower shows frame 0.
                    drawFrame (g, image, 4, v >= 0.75 ? 2 : 0, target);
                    break;
                case ControlLook::midiLed:
                    drawFrame (g, image, 2, 1, target);
                    break;
                case ControlLook::loadButton:
                case ControlLook::saveButton:
                    drawFrame (g, image, 2, 0, target);
                    break;
                case ControlLook::patchRocker:
                    drawFrame (g, image, 3, 1, target);
                    break;
                case ControlLook::wheel:
                {
                    // The handle keeps its image height, scaled. Its offset runs from the slot's
                    // bottom at position 0 to the top at 1: PITCH is shown centred, and any other
                    // wheel at 0.3 of the travel.
                    const double position = control.label == "PITCH" ? 0.5 : 0.3;
                    const float handle = (float) image.getHeight() * scale;
                    const int y = (int) (((float) target.getHeight() - handle) * (float) (1.0 - position));
                    g.drawImage (image, target.getX(), target.getY() + y, target.getWidth(), (int) handle, 0, 0,
                                 image.getWidth(), image.getHeight());
                    break;
                }
            }
        }

    const auto display = scaled (panel::displayWindow, scale).toFloat();
    g.setFont (fonts.plain (14.0f * scale));
    // The sample text is drawn twice: a faint copy one pixel down and right, then a darker copy on
    // top.
    g.setColour (juce::Colour (0x14000000));
    g.drawText ("Hint", display.translated (1.0f, 1.0f), juce::Justification::left, true);
    g.setColour (juce::Colour (0xc8000000));
    g.drawText ("Hint", display, juce::Justification::left, true);
    return canvas;
}
