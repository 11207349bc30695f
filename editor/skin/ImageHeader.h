#pragma once

#include <cstddef>
#include <cstdint>

// The pixel size an image file declares, read from its header the way the
// decoder will read it (PNG's IHDR chunk, the first JPEG frame header, the
// first GIF image descriptor), so that a file can be refused before the
// decoder allocates width x height pixels for it. False when the bytes are
// none of these formats or end before the size.
bool declaredImageSize (const uint8_t* data, size_t size, int& width, int& height);

// What a skin image may be: larger files or pictures are unreadable.
constexpr int maxImageSide = 16384;
constexpr int64_t maxImagePixelBytes = 64 * 1024 * 1024; // decoded, 4 bytes a pixel
constexpr size_t maxImageFileBytes = 64 * 1024 * 1024;

// True when the bytes start as a GIF or a JPEG file does.
bool isGif (const uint8_t* data, size_t size);
bool isJpeg (const uint8_t* data, size_t size);

// True when an image of this size may be decoded.
bool isAcceptableImageSize (int width, int height);
