/*
 * Turns packed, decoded RGBA or RGB bytes into JUCE images. Both entry points give makeImage a
 * lambda that reads one pixel, and makeImage writes each pixel into a new image, premultiplied
 * when the image has alpha.
 */
#include "ImagePixels.h"

namespace
{
template <typename Source> juce::Image makeImage (int width, int height, bool hasAlpha, Source pixelAt)
{
    // false skips clearing the new image, since every pixel is written below.
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            juce::PixelARGB p = pixelAt (x, y);
            if (hasAlpha)
            {
                // Half-transparent pure red (128, 255, 0, 0) is stored as about (128, 128, 0, 0).
                p.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = p;
            }
            else
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->set (p);
        }
    return image;
}
} // namespace

juce::Image imageFromRgba (const uint8_t* rgba, int width, int height, bool hasAlpha)
{
    return makeImage (width, height, hasAlpha,
                      [rgba, width] (int x, int y)
                      {
                          // Offsets are computed in size_t, not int; the R, G, B, A byte order is
                          // moved into PixelARGB's alpha-first arguments.
                          const uint8_t* p = rgba + ((size_t) y * (size_t) width + (size_t) x) * 4;
                          return juce::PixelARGB (p[3], p[0], p[1], p[2]);
                      });
}

juce::Image imageFromRgb (const uint8_t* rgb, int width, int height)
{
    return makeImage (width, height, false,
                      [rgb, width] (int x, int y)
                      {
                          const uint8_t* p = rgb + ((size_t) y * (size_t) width + (size_t) x) * 3;
                          return juce::PixelARGB (255, p[0], p[1], p[2]);
                      });
}
