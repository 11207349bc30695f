#pragma once

#include "PanelLayout.h"
#include "SkinFonts.h"

#include <juce_graphics/juce_graphics.h>

constexpr int backgroundPixelsPerUnit = 2;

// The panel behind the controls, at two image pixels per skin unit: section
// plates and titles, every control's label, the selectors' position texts,
// the knob scales, the wheel slots and the patch display window.
juce::Image drawPanelBackground (const std::vector<PanelSection>& sections, const SkinFonts& fonts);
