// The pack with AVX-512: eight lanes. Built with the AVX-512 foundation,
// doubleword/quadword and vector-length sets; render() calls it only where
// the processor has all three.

#define HALVORN_LANES 8
#include "VoiceLanes.h"

void voicepack::renderAvx512 (const Job* jobs, int count)
{
    lanes::renderPacks (jobs, count);
}
