#include "JunoChorus.h"

JunoChorus::JunoChorus()
{
    for (auto& line : delayLines)
        line.reset (new float[lineLength]());
}

void JunoChorus::setup (float, double hostSampleRate)
{
    sampleRate = hostSampleRate;
}

void JunoChorus::process (float*, float*, int, int) {}
