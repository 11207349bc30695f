#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginEditor;

// The front panel: paints the skin's background and parents every skin
// control and the patch display. It owns none of them: the editor does.
class SynthView : public juce::Component, public juce::Slider::Listener
{
public:
    explicit SynthView (PluginEditor* owner);

    void paint (juce::Graphics& g) override;
    virtual void setBackground (juce::Image* image);

    juce::Image* background = nullptr; // owned by the editor
    PluginEditor* owner;
};

// The view the editor makes. While files are dragged over it, it outlines the
// selector slots "INSSELECT1".."INSSELECT11" under the pointer; a drop loads
// nothing.
class HalvornGUI : public SynthView, public juce::FileDragAndDropTarget
{
public:
    explicit HalvornGUI (PluginEditor* owner);

    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void sliderValueChanged (juce::Slider*) override {}

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Brings the controls into step with the processor; called by the
    // editor's timer.
    void updateDisplay();
};
