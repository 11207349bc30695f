#pragma once

// Reads a skin description the way the editor's loader does: words split
// at white space, a comment running from its ";" word past the white space
// after it to the end of that line, keyword arguments and control lines in
// scanf's rules (white space may stand before a number, never between a
// number and its comma). Kept apart from the editor so that the shipped file
// is checked against the format itself.

#include <string>
#include <vector>

struct ScannedControl
{
    std::string token;
    std::string image; // the image the control gets: the named one, or the current one for ""
    bool namesImage;
    int x, y, w, h, type; // offset applied
};

struct ScannedDescription
{
    std::string background;
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    std::vector<ScannedControl> controls;
    std::vector<std::string> keywords;    // every keyword met, in order
    std::vector<std::string> brokenLines; // tokens of control lines that made nothing
    std::vector<std::string> imageLoads;  // image names decoded, in order
};

ScannedDescription scanDescription (const std::string& text);
