#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// Decodes PNG bytes with libpng. An error ends the decode at once (the error
// handler jumps out as libpng requires; JUCE's own loader returns into the
// library), and a read past the data is an error: a malformed file gives an
// image without pixels, never a crash. Images with alpha come back as
// premultiplied ARGB, others as RGB.
juce::Image decodePng (const uint8_t* data, size_t size);
