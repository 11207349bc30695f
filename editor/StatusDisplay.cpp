#include "PluginEditor.h"

void PluginEditor::timerCallback() {}
