#include "SkinImages.h"

#include "ImageHeader.h"
#include "JpegDecoder.h"
#include "PngDecoder.h"
#include "state/FileBytes.h"

juce::Image decodeSkinImage (const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    if (! declaredImageSize (data, size, width, height) || ! isAcceptableImageSize (width, height))
        return {};
    // JUCE's decoders let the libraries go on after an error (PNG, JPEG) or
    // read before their buffer (GIF): PNG and JPEG files go through decoders
    // of our own, and GIFs count as unreadable.
    if (isJpeg (data, size))
        return decodeJpeg (data, size);
    if (isGif (data, size))
        return {};
    return decodePng (data, size);
}

SkinImageLoader::SkinImageLoader (int64_t budgetBytes)
    : budget (budgetBytes)
{
}

juce::Image SkinImageLoader::load (const std::string& path)
{
    if (auto known = decoded.find (path); known != decoded.end())
        return known->second;

    juce::Image image;
    std::vector<uint8_t> bytes;
    if (used < budget && readFileBytes (path.c_str(), bytes, maxImageFileBytes))
        image = decodeSkinImage (bytes.data(), bytes.size());
    if (image.isValid())
    {
        const int64_t size = (int64_t) image.getWidth() * image.getHeight() * 4;
        if (used + size > budget)
            image = {};
        else
            used += size;
    }
    decoded.emplace (path, image);
    return image;
}
