#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Decoded pixels, 8 bits a channel and rows one after the other, as JUCE
// images. With alpha: premultiplied ARGB; without: RGB.
juce::Image imageFromRgba (const uint8_t* rgba, int width, int height, bool hasAlpha);
juce::Image imageFromRgb (const uint8_t* rgb, int width, int height);
