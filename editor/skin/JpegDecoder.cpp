#include "JpegDecoder.h"

#include "ImagePixels.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace
{
// Everything a decode keeps across the library's jump: plain data and one
// vector reached through this object, whose address the library holds.
struct Decode
{
    jpeg_error_mgr errors;
    std::jmp_buf failed;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

[[noreturn]] void jumpOut (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<Decode*> (info->client_data)->failed, 1);
}

void quiet (j_common_ptr) {}

// The decode proper: true with d.rgb filled, false on any library error.
// No object with a destructor is made between setjmp and the jump.
bool run (Decode& d, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error (&d.errors);
    d.errors.error_exit = jumpOut;
    d.errors.output_message = quiet;
    info.client_data = &d;

    if (setjmp (d.failed) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, data, (unsigned long) size);
    jpeg_read_header (&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    if (info.output_components != 3)
        jumpOut ((j_common_ptr) &info);

    d.width = (int) info.output_width;
    d.height = (int) info.output_height;
    d.rgb.resize ((size_t) d.width * (size_t) d.height * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = d.rgb.data() + (size_t) info.output_scanline * (size_t) d.width * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}
} // namespace

juce::Image decodeJpeg (const uint8_t* data, size_t size)
{
    Decode d;
    if (data == nullptr || size == 0 || ! run (d, data, size) || d.width <= 0 || d.height <= 0)
        return {};

    return imageFromRgb (d.rgb.data(), d.width, d.height);
}
