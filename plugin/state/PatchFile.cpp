#include "../PluginProcessor.h"

// Placeholders until the patch file reader and writer land.
void PluginProcessor::loadPatch (const char*) {}

void AlphaJuno::LoadPatch (const char*) {}
