#pragma once

#include "controls/CBitmapSlider.h"

#include <cstdint>

// What the skin description's control types make: one row a type, read by
// the skin loader's one loop.
struct SkinControlType
{
    int32_t type;
    CBitmapSlider* (*make) (juce::Image* image, int numFrames);
    int frames; // 0: the image's height / the line's height

    bool setsRange;
    double minimum, maximum, interval;
    bool setsStyle;
    juce::Slider::SliderStyle style;

    bool viewListens;      // the view is a slider listener besides the editor
    bool hasComponentId;   // the token is also the component ID
    bool reportsPositions; // a rocker: the editor hears its positions

    int paintMode;
    enum class Inversion
    {
        none,
        fromDescription, // the INVERTED value in force
        always
    } inversion;
    bool takesSnap;           // the SNAP value in force
    bool centreOnDoubleClick; // a double-click (or Alt-click) returns 0.5
    bool scaledHandle;        // the handle image follows the panel's scale
    int numDigits;            // 0: not a digit display
};

// The row of a type, or null for a type that makes no control.
const SkinControlType* findSkinControlType (int32_t type);

// Settings a few exact tokens get on top of their type's, when the line has
// that type.
struct SkinTokenSettings
{
    const char* token; // "INSSELECT" stands for "INSSELECT1" .. "INSSELECT11"
    int32_t type;
    double minimum, maximum, interval;
    bool setsInverted;
    bool setsStyle;
    juce::Slider::SliderStyle style;
    int numDigits; // 0: unchanged
};

const SkinTokenSettings* findSkinTokenSettings (const char* token, int32_t type);
