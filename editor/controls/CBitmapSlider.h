#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The base of every skin control: a slider whose look is a vertical film
// strip (one frame per state, each as wide as the image) or, in handle mode,
// one image moved along the control's height. The image is never owned:
// the editor holds every image once and frees it after all controls.
class CBitmapSlider : public juce::Slider
{
public:
    CBitmapSlider (juce::Image* image, int numFrames);
    ~CBitmapSlider() override = default;

    void paint (juce::Graphics& g) override;

    juce::Image* image;
    int32_t numFrames;
    bool inverted = false;   // strip: frames run backwards; handle: value runs bottom to top
    int32_t frameWidth = 0;  // image pixels
    int32_t frameHeight = 0; // image pixels: image height / numFrames
    int32_t widgetId = 0;
    int32_t paintMode = 0; // 0 film strip, 1 handle
    int32_t snapSteps = 0; // handle positions; below 2 the handle moves freely
    float handleScale = 1.0f;

    enum PaintMode
    {
        stripMode = 0,
        handleMode = 1
    };

protected:
    // The strip frame the slider value selects, before any inversion.
    int valueFrame() const;

    // Frame `frame` of the strip, stretched onto the whole control; a frame
    // beyond the strip draws nothing.
    void drawFrame (juce::Graphics& g, int frame) const;

private:
    void paintHandle (juce::Graphics& g) const;
};
