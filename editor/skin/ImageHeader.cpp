/*
 * Reads the pixel size that a PNG, JPEG or GIF header declares, without decoding the image, so the
 * size can be checked against the limits first. declaredImageSize picks a reader by the file's
 * signature. Each reader walks its format's layout, checks positions against size, and gives false
 * when the data ends before a size is found. isAcceptableImageSize then bounds each side and the
 * decoded bytes at four a pixel.
 */
#include "ImageHeader.h"

#include <cstring>

namespace
{
int bigEndian16 (const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

int64_t bigEndian32 (const uint8_t* p)
{
    // The top byte is widened to 64 bits so that a value of 0x80000000 or more stays positive, for
    // clampSide to cap.
    return ((int64_t) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

int littleEndian16 (const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

int clampSide (int64_t side)
{
    return side > 0x7FFFFFFF ? 0x7FFFFFFF : (int) side;
}

bool pngSize (const uint8_t* data, size_t size, int& width, int& height)
{
    // The signature, then the IHDR chunk, which must come first.
    if (size < 24 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return false;
    // IHDR data starts at byte 16, after the 8-byte signature and the chunk's length and type; it
    // holds the width, then the height, both big-endian.
    width = clampSide (bigEndian32 (data + 16));
    height = clampSide (bigEndian32 (data + 20));
    return true;
}

bool isFrameHeader (int marker)
{
    // These are the start-of-frame markers, less C4, C8 and CC, which share the range but carry no
    // frame size.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize (const uint8_t* data, size_t size, int& width, int& height)
{
    size_t p = 2;
    while (p < size)
    {
        // Bytes other than a marker's 0xFF are skipped, as the decoder does.
        if (data[p] != 0xFF)
        {
            ++p;
            continue;
        }
        while (p < size && data[p] == 0xFF)
            ++p;
        if (p >= size)
            return false;
        const int marker = data[p++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return false; // the image ends or its data starts before any frame header
        if (p + 2 > size)
            return false;
        if (isFrameHeader (marker))
        {
            if (p + 7 > size)
                return false;
            // p points at the segment length; the layout is length (2), precision (1), then height
            // and width at 2 bytes each.
            height = bigEndian16 (data + p + 3);
            width = bigEndian16 (data + p + 5);
            return true;
        }
        // The length counts its own two bytes, so a length of 16 at p moves p to the next marker
        // at p + 16.
        p += (size_t) bigEndian16 (data + p);
    }
    return false;
}

// A data block: a length byte and that many bytes. -1 at the end of the data.
int skipGifBlock (const uint8_t* data, size_t size, size_t& p)
{
    if (p >= size)
        return -1;
    const int n = data[p++];
    if (p + (size_t) n > size)
        return -1;
    p += (size_t) n;
    return n;
}

bool gifSize (const uint8_t* data, size_t size, int& width, int& height)
{
    if (size < 13 || littleEndian16 (data + 6) == 0 || littleEndian16 (data + 8) == 0)
        return false;
    const int flags = data[10];
    size_t p = 13;
    if ((flags & 0x80) != 0)
        p += 3 * (size_t) (2 << (flags & 7));

    while (p < size)
    {
        const int c = data[p++];
        if (c == ';')
            return false;
        if (c == '!')
        {
            if (p >= size)
                return false;
            if (data[p++] == 0xF9 && skipGifBlock (data, size, p) < 0)
                continue;
            int n;
            do
                n = skipGifBlock (data, size, p);
            while (n > 0);
            if (n < 0)
                return false;
            continue;
        }
        if (c != ',')
            continue;
        if (p + 9 > size)
            return false;
        // After ',' come left, top, width and height, 2 bytes each and little-endian, then one
        // flag byte, hence the nine-byte check.
        width = littleEndian16 (data + p + 4);
        height = littleEndian16 (data + p + 6);
        return true;
    }
    return false;
}
} // namespace

bool declaredImageSize (const uint8_t* data, size_t size, int& width, int& height)
{
    width = height = 0;
    if (data == nullptr)
        return false;
    // The decoders are tried in this order, each on its own signature.
    if (size >= 4 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return pngSize (data, size, width, height);
    if (isJpeg (data, size))
        return jpegSize (data, size, width, height);
    if (isGif (data, size))
        return gifSize (data, size, width, height);
    return false;
}

bool isJpeg (const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 24 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool isGif (const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 6 &&
           (std::memcmp (data, "GIF87a", 6) == 0 || std::memcmp (data, "GIF89a", 6) == 0);
}

bool isAcceptableImageSize (int width, int height)
{
    // The product is taken in 64 bits; a side at 16384 passes only when the other side is at most
    // 1024, since 16384 x 1024 x 4 is exactly the 64 MiB limit.
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           (int64_t) width * height * 4 <= maxImagePixelBytes;
}
