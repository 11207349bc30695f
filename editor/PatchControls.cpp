// The patch buttons, the patch rocker and the patch display as a button.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "tables/PanelTable.h"

namespace
{
constexpr double rockerUp = 0.0, rockerAtRest = 1.0, rockerDown = 2.0;
} // namespace

bool PluginEditor::patchControlChanged (juce::Slider& slider)
{
    const juce::String name = slider.getName();
    const double v = slider.getValue();
    juce::Component::SafePointer<PluginEditor> alive (this);

    if (name == patchOpenToken || name == patchSaveToken)
    {
        if (v > 0.0)
            showPatchMenuHalvorn (name == patchOpenToken ? 1 : 2, this);
    }
    else if (name == patchUpDownToken && (v == rockerUp || v == rockerAtRest || v == rockerDown))
    {
        if (v != rockerAtRest && ! patchMenuOpen)
            stepPatch (v == rockerDown ? 1 : -1);
    }
    else
        return false;

    // The display keeps its text for the hold that remains (at least a
    // tick), then shows the new patch's name.
    if (alive != nullptr)
        displayMode = 100;
    return true;
}

void PluginEditor::stepPatch (int direction)
{
    if (direction < 0)
        currentPatchIndex = currentPatchIndex > 0 ? currentPatchIndex - 1 : 0;
    else
    {
        const int n = patchList.getNumFiles();
        currentPatchIndex = currentPatchIndex < n - 1 ? currentPatchIndex + 1 : n - 1;
    }
    currentPatchFile = patchList.getFile (currentPatchIndex);
    loadFolderFile (currentPatchFile);
}

void PluginEditor::valueChanged (int id, float value)
{
    if (id == patchDisplayId && value > 0.0f)
        showPatchMenuHalvorn (0, this);
}
