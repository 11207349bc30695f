/*
 * Tables tie each control type of the skin description to the control class it creates and to its
 * slider settings, and give a few tokens settings of their own. findSkinControlType finds a type's
 * row. findSkinTokenSettings finds a row only when both token and type match, with one row
 * covering INSSELECT1 to INSSELECT11. Both return pointers into these static tables, or null.
 */
#include "SkinControlTypes.h"

#include "controls/CBitmapButton.h"
#include "controls/CBitmapRocker.h"
#include "controls/CHorizontalSwitch.h"
#include "controls/CIlluButton.h"
#include "controls/CMovieBitmap.h"
#include "controls/CScrollDigits.h"

#include <cstring>

namespace
{
// One instantiation per class gives each row a plain function pointer of the same signature.
template <typename Control> CBitmapSlider* make (juce::Image* image, int numFrames)
{
    return new Control (image, numFrames);
}

using Style = juce::Slider::SliderStyle;
using Inversion = SkinControlType::Inversion;
constexpr Style rotary = juce::Slider::RotaryVerticalDrag;
constexpr Style vertical = juce::Slider::LinearVertical;
constexpr Style horizontal = juce::Slider::LinearHorizontal;

// clang-format off
const SkinControlType controlTypes[] = {
 // type  class                        frames range              style          view   ID     rocker paint inversion                   snap   centre scaled digits
    { 0,  make<CBitmapSlider>,         0, true,  0, 1, 0.001,    true,  rotary,     true,  true,  false, 0, Inversion::fromDescription, true,  true,  false, 0 },
    { 1,  make<CMovieBitmap>,          0, true,  0, 1, 0.001,    false, horizontal, true,  true,  false, 0, Inversion::none,            false, false, false, 0 },
    { 2,  make<CHorizontalSwitch>,     2, true,  0, 1, 1,        true,  horizontal, true,  false, false, 0, Inversion::none,            false, false, false, 0 },
    { 3,  make<CBitmapRocker>,         3, false, 0, 0, 0,        false, horizontal, false, true,  true,  0, Inversion::none,            false, false, false, 0 },
    { 4,  make<CIlluButton>,           4, true,  0, 1, 1,        false, horizontal, false, true,  false, 0, Inversion::none,            false, false, false, 0 },
    { 5,  make<CScrollDigits>,        10, true,  0, 999, 1,      true,  rotary,     false, true,  false, 0, Inversion::none,            false, false, false, 3 },
    { 6,  make<CIlluButton>,           2, true,  0, 1, 1,        false, horizontal, false, true,  false, 0, Inversion::none,            false, false, false, 0 },
    { 7,  make<CBitmapButton>,         2, true,  0, 1, 1,        false, horizontal, false, true,  false, 0, Inversion::none,            false, false, false, 0 },
    { 8,  make<CIlluButton>,           6, true,  0, 1, 1,        false, horizontal, false, true,  false, 0, Inversion::none,            false, false, false, 0 },
    { 10, make<CBitmapSlider>,         1, true,  0, 1, 0.001,    true,  vertical,   true,  true,  false, 1, Inversion::always,          true,  true,  true,  0 },
};

// STEPSDIGITS on a type 5 line gets 0 to 99 in steps of 0.25 and two digits, in place of type 5's
// 0 to 999 and three digits.
const SkinTokenSettings tokenSettings[] = {
 // token            type range                         inverted style          digits
    { "PRESCALE",      0, 0, 3, 0.001,                  true,  true,  vertical,   0 },
    { "PRESCALEDISP",  0, 0, 3, 0.001,                  true,  true,  vertical,   0 },
    { "INSSELECT",     1, 0, 7, 1,                      false, false, horizontal, 0 },
    { "STEPSDIGITS",   5, 0, 99, 0.25,                  false, false, horizontal, 2 },
    { "STEPDISPLAY",   5, 0, 99, 0.25,                  false, false, horizontal, 2 },
    { "PATTERNDIGITS", 5, 0, 127, (double) 0.1f,        false, false, horizontal, 0 },
};
// clang-format on

// "INSSELECT" followed by 1 to 11 in decimal, without leading zeros.
bool isSelectorSlot (const char* token)
{
    // The prefix is compared by its length alone, so the slot number may follow it.
    constexpr const char* prefix = "INSSELECT";
    if (std::strncmp (token, prefix, std::strlen (prefix)) != 0)
        return false;
    const char* number = token + std::strlen (prefix);
    // Each number is compared as a whole string against 1 to 11, so INSSELECT01 and INSSELECT12
    // are refused.
    for (int n = 1; n <= 11; ++n)
        if (std::strcmp (number, std::to_string (n).c_str()) == 0)
            return true;
    return false;
}
} // namespace

const SkinControlType* findSkinControlType (int32_t type)
{
    // Types 0 to 8 and 10 have rows; 9, negatives and anything above 10 get null.
    for (const auto& row : controlTypes)
        if (row.type == type)
            return &row;
    return nullptr;
}

const SkinTokenSettings* findSkinTokenSettings (const char* token, int32_t type)
{
    for (const auto& row : tokenSettings)
    {
        // The INSSELECT row matches by slot, so INSSELECT3 on a type 1 line gets the range 0 to 7.
        const bool named =
            std::strcmp (row.token, "INSSELECT") == 0 ? isSelectorSlot (token) : std::strcmp (row.token, token) == 0;
        // A token row for another type is passed over, so PRESCALE on a type 10 line gets null.
        if (named && row.type == type)
            return &row;
    }
    return nullptr;
}
