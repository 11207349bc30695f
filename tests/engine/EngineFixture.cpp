/*
 * Looks up a note's DCO frequency in the shared note table by index.
 */
#include "EngineFixture.h"

#include "tables/NoteTables.h"

double EngineFixture::junodcofreqFor (int note)
{
    return junodcofreq[note];
}
