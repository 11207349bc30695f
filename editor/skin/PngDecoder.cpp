/*
 * Decodes PNG bytes with libpng into JUCE images. decodePng puts the input in a Decode, and run
 * reads from it through readBytes. Any library error goes to jumpOut, which returns to run's
 * setjmp. run converts every pixel to 8-bit RGBA in Decode's vector, and imageFromRgba keeps alpha
 * only when the file had it.
 */
#include "PngDecoder.h"

#include "ImageHeader.h"
#include "ImagePixels.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace
{
// What a decode keeps across the library's jump: plain data and one vector
// reached through this object.
struct Decode
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    uint32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
};

[[noreturn]] void jumpOut (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void quiet (png_structp, png_const_charp) {}

void readBytes (png_structp png, png_bytep out, png_size_t length)
{
    auto& d = *static_cast<Decode*> (png_get_io_ptr (png));
    // The request is compared against the bytes left so the sum cannot wrap: with 10 bytes left, a
    // 12-byte request is an error.
    if (length > d.size - d.position)
        png_error (png, "read past the end");
    std::memcpy (out, d.data + d.position, length);
    d.position += length;
}

// The decode proper: true with d.rgba filled (4 bytes a pixel), false on any
// library error. No object with a destructor is made between setjmp and the
// jump.
bool run (Decode& d)
{
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, jumpOut, quiet);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct (png);
    if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_read_struct (&png, &info, nullptr);
        return false;
    }
    // The side limit applies while png_read_info reads the header, before any pixel buffer is
    // sized.
    png_set_user_limits (png, maxImageSide, maxImageSide);
    png_set_chunk_malloc_max (png, maxImageFileBytes);
    png_set_read_fn (png, &d, readBytes);
    png_read_info (png, info);

    const int colourType = png_get_color_type (png, info);
    // Alpha is decided before the transforms, since the filler added below gives every image a
    // fourth channel.
    d.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
    png_set_expand (png);
    png_set_strip_16 (png);
    png_set_gray_to_rgb (png);
    png_set_add_alpha (png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);

    d.width = png_get_image_width (png, info);
    d.height = png_get_image_height (png, info);
    // The buffer below is sized for exactly 4 bytes a pixel.
    if (png_get_rowbytes (png, info) != (size_t) d.width * 4)
        png_error (png, "unexpected row size");
    d.rgba.resize ((size_t) d.width * d.height * 4);
    d.rows.resize (d.height);
    for (uint32_t y = 0; y < d.height; ++y)
        d.rows[y] = d.rgba.data() + (size_t) y * d.width * 4;
    png_read_image (png, d.rows.data());
    png_read_end (png, nullptr);
    png_destroy_read_struct (&png, &info, nullptr);
    return true;
}
} // namespace

juce::Image decodePng (const uint8_t* data, size_t size)
{
    Decode d;
    d.data = data;
    // A null pointer reads as zero bytes, so the first read is an error.
    d.size = data != nullptr ? size : 0;
    if (! run (d) || d.width == 0 || d.height == 0)
        return {};

    return imageFromRgba (d.rgba.data(), (int) d.width, (int) d.height, d.hasAlpha);
}
