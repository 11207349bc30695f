// The pack on the x86-64 baseline: two lanes, one SSE2 register of doubles.

#define HALVORN_LANES 2
#include "VoiceLanes.h"

void voicepack::renderBaseline (const Job* jobs, int count)
{
    lanes::renderPacks (jobs, count);
}
