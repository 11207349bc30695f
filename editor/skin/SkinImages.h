#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Decodes image file bytes (PNG or JPEG; GIF counts as unreadable). An image without pixels when the
// bytes are no such image, cannot be decoded, or declare a size beyond the
// skin limits (ImageHeader.h), which the decoder would try to allocate.
juce::Image decodeSkinImage (const uint8_t* data, size_t size);

// The images of one skin load. Every line naming a file gets an image of its
// own, but a file named again shares the pixels decoded the first time, and
// all decoded pixels together stay within a budget: past it, further files
// count as unreadable.
class SkinImageLoader
{
public:
    explicit SkinImageLoader (int64_t budgetBytes = 512 * 1024 * 1024);

    // The image at `path` (bytes, as the file system takes them); without
    // pixels when it is missing, not a regular file, too large or unreadable.
    juce::Image load (const std::string& path);

private:
    int64_t budget;
    int64_t used = 0;
    std::map<std::string, juce::Image> decoded;
};
