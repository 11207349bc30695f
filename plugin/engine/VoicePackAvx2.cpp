// The pack with AVX2, one four-lane instruction per operation and gathered
// table reads. Built with -mavx2; render() calls it only where the processor
// has AVX2.

#define HALVORN_LANES 4
#include "VoiceLanes.h"

void voicepack::renderAvx2 (const Job* jobs, int count)
{
    lanes::renderPacks (jobs, count);
}
