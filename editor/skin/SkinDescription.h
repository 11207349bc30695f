#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The skin description "Halv-2x.skn": a sequence of white-space separated
// tokens, each a comment (";" to the end of the line, counted from after the
// white space that follows the token), a keyword with its arguments, or the
// name of a control followed by its image and five numbers:
//
//   BACKGROUND "Skin/panel.png", 0,0,1501,777
//   OFFSET 20,80
//   kVCFFreq "Skin/knob.png", 12,30,44,44,0     token, image, x,y,w,h,type
//   kVCFReso "", 64,30,44,44,0                  "" : the image just loaded
//
// Arguments follow scanf's rules: white space may stand before a number and
// before the first comma, never between a number and the comma after it.
// Positions and sizes are skin units, scaled by the editor.

// An image named by a line. Empty: the line shares the current image.
// tooLong: a name over 255 bytes, which names no readable image.
struct SkinImageName
{
    std::string text;
    bool tooLong = false;
};

struct SkinBackgroundLine
{
    SkinImageName image;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int converted = 0; // how many of the four numbers were read
    bool inRange = true;
};

// A control line whose five numbers were all read; x and y include the
// offset in force.
struct SkinControlLine
{
    std::string token;
    SkinImageName image;
    int64_t x = 0, y = 0;
    int32_t width = 0, height = 0, type = 0;
    int32_t invertedFlag = 0; // INVERTED in force
    int32_t snap = 0;         // SNAP in force
    bool inRange = true;      // every number fitted an int
};

class SkinDescriptionHandler
{
public:
    virtual ~SkinDescriptionHandler() = default;
    virtual void background (const SkinBackgroundLine& line) = 0;
    // Only usable scales reach here.
    virtual void skinScale (float scale) = 0;
    virtual void control (const SkinControlLine& line) = 0;
};

// Reads the description in `size` bytes at `data`, handing each BACKGROUND
// line, SKIN_SCALE keyword and whole control line to `handler` in file order.
// A control line with fewer than five numbers, or whose token is over 255
// bytes, is passed over.
void parseSkinDescription (const uint8_t* data, size_t size, SkinDescriptionHandler& handler);
