#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// Decodes JPEG bytes with libjpeg. Any error the library reports ends the
// decode at once (its error handler jumps out rather than returning into
// it), so a malformed file gives an image without pixels, never a crash.
juce::Image decodeJpeg (const uint8_t* data, size_t size);
