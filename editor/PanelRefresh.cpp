#include "skin/SynthView.h"

void HalvornGUI::updateDisplay() {}
