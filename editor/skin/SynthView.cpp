/*
 * Paints the panel's background and, for the editor's view, tracks which selector slot a dragged
 * file is over. The view holds only a pointer to the background image, which the editor owns. Drag
 * events only update each slot's highlighted flag and repaint it.
 */
#include "SynthView.h"

#include "controls/CMovieBitmap.h"

SynthView::SynthView (PluginEditor* editor)
    : owner (editor)
{
}

void SynthView::setBackground (juce::Image* image)
{
    background = image;
}

void SynthView::paint (juce::Graphics& g)
{
    // Opaque black comes first, so a missing or pixel-less background shows black.
    g.fillAll (juce::Colour (0xFF000000u));
    if (background != nullptr && background->isValid())
        g.drawImage (*background, 0, 0, getWidth(), getHeight(), 0, 0, background->getWidth(), background->getHeight());
}

HalvornGUI::HalvornGUI (PluginEditor* editor)
    : SynthView (editor)
{
}

bool HalvornGUI::isInterestedInFileDrag (const juce::StringArray&)
{
    // Accepting any file list keeps drag moves arriving.
    return true;
}

void HalvornGUI::fileDragEnter (const juce::StringArray&, int, int) {}
void HalvornGUI::fileDragExit (const juce::StringArray&) {}
void HalvornGUI::filesDropped (const juce::StringArray&, int, int) {}

void HalvornGUI::fileDragMove (const juce::StringArray&, int x, int y)
{
    // Each slot is looked up by component ID on every move. A missing slot, or one that is not a
    // CMovieBitmap, is skipped.
    for (int n = 1; n <= 11; ++n)
    {
        const juce::String slot = "INSSELECT" + juce::String (n);
        juce::Component* child = nullptr;
        for (auto* c : getChildren())
            if (c->getComponentID() == slot)
            {
                child = c;
                break;
            }
        auto* selector = dynamic_cast<CMovieBitmap*> (child);
        if (selector == nullptr)
            continue;

        const auto bounds = selector->getBounds();
        // Bounds are half-open: a point on the right or bottom edge counts as outside.
        const bool inside = bounds.getX() <= x && x < bounds.getRight() && bounds.getY() <= y && y < bounds.getBottom();
        // Repainting only when the flag flips avoids a redraw on every move.
        if (inside != selector->highlighted)
            selector->repaint();
        selector->highlighted = inside;
    }
}
