#pragma once

#include "PanelLayout.h"

#include <string>
#include <vector>

// The skin description "Halv-2x.skn" for the panel: the background line,
// then each section under its own comment and offset, one line per control.
// A control line names its image only when the line before it drew from
// another one; otherwise it leaves the name empty and the editor reuses the
// image it has.
struct SkinDescription
{
    std::string text;
    std::vector<std::string> imageLoads; // every image name the editor decodes, in order, repeats included
};

constexpr const char* backgroundImageName = "Skin/panel.png";
constexpr const char* descriptionFileName = "Halv-2x.skn";

// The skin type number of each look.
int skinTypeOf (ControlLook look);

SkinDescription describeSkin (const std::vector<PanelSection>& sections);
