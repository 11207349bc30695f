#include "VoicePack.h"

#include "JunoVoice.h"
#include "VoiceSettings.h"

namespace voicepack
{
namespace
{
bool detectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}

// Decided before any audio runs; a plain flag keeps the audio thread free of
// the guard of a function-local static.
const bool hasAvx2 = detectAvx2();
Path chosen = Path::widest;

bool sameTable (const WaveTable& a, const WaveTable& b)
{
    return a.map == b.map && a.length == b.length && a.mapCount == b.mapCount && a.index == b.index && a.data == b.data;
}
} // namespace

bool avx2Available()
{
    return hasAvx2;
}

void usePath (Path path)
{
    chosen = path;
}

bool canShare (const JunoVoice& a, const VoiceSettings& sa, const JunoVoice& b, const VoiceSettings& sb)
{
    const bool subA = sa.subLevel > 0.0;
    const bool subB = sb.subLevel > 0.0;
    if (sa.sawWave != sb.sawWave || sa.pulseWave != sb.pulseWave || sa.subWave != sb.subWave || subA != subB)
        return false;
    for (int set = 0; set < 6; ++set)
        if (! sameTable (a.waveTables[set], b.waveTables[set]))
            return false;
    return true;
}

void render (const Job& job)
{
    if (hasAvx2 && chosen != Path::baseline)
        renderAvx2 (job);
    else
        renderBaseline (job);
}
} // namespace voicepack
