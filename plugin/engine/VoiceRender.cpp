#include "JunoVoice.h"

void JunoVoice::RenderSegment (float*, float*, int, int) {}
