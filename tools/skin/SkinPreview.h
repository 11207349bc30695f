#pragma once

#include "SkinFiles.h"

// The panel as the editor shows it at `scale`: the background, every control
// on its frame for the parameter's host default value, and a patch name in
// the display. A review aid for the look; the editor itself reads the files.
juce::Image renderPreview (const Skin& skin, const SkinFonts& fonts, float scale);
