// The pack on the x86-64 baseline (SSE2): each four-lane operation is two
// two-lane instructions.

#include "VoiceLanes.h"

void voicepack::renderBaseline (const Job& job)
{
    lanes::renderPack (job);
}
