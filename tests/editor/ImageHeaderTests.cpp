#include "skin/ImageHeader.h"
#include "skin/SkinImages.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> encode (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    const auto* p = static_cast<const uint8_t*> (out.getData());
    return { p, p + out.getDataSize() };
}

// A minimal GIF of the given screen and image size: one black pixel's worth
// of LZW data, enough for the header to be read.
std::vector<uint8_t> gif (int screenW, int screenH, int imageW, int imageH, bool extension = false)
{
    std::vector<uint8_t> g { 'G', 'I', 'F', '8', '9', 'a' };
    auto le16 = [&g] (int v)
    {
        g.push_back ((uint8_t) (v & 0xFF));
        g.push_back ((uint8_t) (v >> 8));
    };
    le16 (screenW);
    le16 (screenH);
    g.insert (g.end(), { 0x80, 0, 0 });             // a two-colour palette follows
    g.insert (g.end(), { 0, 0, 0, 255, 255, 255 }); // black, white
    if (extension)
        g.insert (g.end(), { '!', 0xF9, 4, 0, 0, 0, 0, 0 }); // graphic control, then the terminator
    g.push_back (',');
    le16 (0);
    le16 (0);
    le16 (imageW);
    le16 (imageH);
    g.push_back (0);
    g.insert (g.end(), { 2, 2, 0x44, 0x01, 0, ';' });
    return g;
}

// A PNG header declaring any size (the rest of the file is not needed to
// read the size).
std::vector<uint8_t> pngHeader (uint32_t width, uint32_t height)
{
    std::vector<uint8_t> p { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    for (uint32_t v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            p.push_back ((uint8_t) (v >> shift));
    p.insert (p.end(), { 8, 6, 0, 0, 0, 0, 0, 0, 0 });
    return p;
}
} // namespace

TEST (ImageHeader, ReadsTheSizeTheDecoderWillAllocate)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int width, height;
    };
    const Case cases[] = {
        { "png", encode (png, 37, 21), 37, 21 },
        { "jpeg", encode (jpeg, 64, 17), 64, 17 },
        { "gif", gif (10, 10, 3, 2), 3, 2 },
        // The image descriptor, not the screen, sizes what is allocated.
        { "gif larger than its screen", gif (1, 1, 60000, 60000), 60000, 60000 },
        { "gif after an extension", gif (4, 4, 4, 3, true), 4, 3 },
        { "png bomb", pngHeader (1000000, 1000000), 1000000, 1000000 },
        { "png beyond int", pngHeader (0xFFFFFFFFu, 1), 0x7FFFFFFF, 1 },
    };
    for (const auto& c : cases)
    {
        int w = -1, h = -1;
        ASSERT_TRUE (declaredImageSize (c.bytes.data(), c.bytes.size(), w, h)) << c.what;
        EXPECT_EQ (w, c.width) << c.what;
        EXPECT_EQ (h, c.height) << c.what;
    }
}

TEST (ImageHeader, CutOrForeignBytesDeclareNothing)
{
    juce::JPEGImageFormat jpeg;
    const auto fullJpeg = encode (jpeg, 8, 8);
    const auto fullGif = gif (4, 4, 4, 4);
    const auto fullPng = pngHeader (4, 4);
    const std::vector<std::vector<uint8_t>> inputs {
        {},
        { 'B', 'M', 0, 0 },
        { fullPng.begin(), fullPng.begin() + 20 },
        { fullJpeg.begin(), fullJpeg.begin() + 30 },
        { fullGif.begin(), fullGif.begin() + 22 },
        gif (0, 4, 4, 4), // the decoder refuses an empty screen
    };
    for (const auto& bytes : inputs)
    {
        int w = 0, h = 0;
        EXPECT_FALSE (declaredImageSize (bytes.data(), bytes.size(), w, h)) << bytes.size();
    }
}

TEST (ImageHeader, BombsAreRefusedBeforeDecoding)
{
    EXPECT_TRUE (isAcceptableImageSize (3002, 1554));
    EXPECT_TRUE (isAcceptableImageSize (16384, 1024));
    EXPECT_FALSE (isAcceptableImageSize (16385, 1));
    EXPECT_FALSE (isAcceptableImageSize (8192, 8192)); // 256 MB of pixels
    EXPECT_FALSE (isAcceptableImageSize (0, 5));

    const auto bomb = pngHeader (1000000, 1000000);
    EXPECT_FALSE (decodeSkinImage (bomb.data(), bomb.size()).isValid());
    const auto gifBomb = gif (1, 1, 65535, 65535);
    EXPECT_FALSE (decodeSkinImage (gifBomb.data(), gifBomb.size()).isValid());

    juce::PNGImageFormat png;
    const auto fine = encode (png, 12, 7);
    const auto image = decodeSkinImage (fine.data(), fine.size());
    EXPECT_EQ (image.getWidth(), 12);
    EXPECT_EQ (image.getHeight(), 7);

    // GIFs are refused whole: the decoder reads outside its buffer.
    const auto small = gif (1, 1, 3, 2, true);
    EXPECT_FALSE (decodeSkinImage (small.data(), small.size()).isValid());
}
