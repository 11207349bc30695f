// The image size reader over the input's bytes, and the skin's image decoder
// behind it: a size is never negative, and nothing beyond the skin limits is
// ever decoded.

#include "FuzzSupport.h"
#include "skin/ImageHeader.h"
#include "skin/SkinImages.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    int width = -1, height = -1;
    if (declaredImageSize (data, size, width, height))
        FUZZ_CHECK (width >= 0 && height >= 0);

    const juce::Image image = decodeSkinImage (data, size);
    if (image.isValid())
        FUZZ_CHECK (isAcceptableImageSize (image.getWidth(), image.getHeight()));
    return 0;
}
