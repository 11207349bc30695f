/*
 * Detects AVX2 and AVX-512 once at static initialisation and keeps the path usePath() last chose.
 * taken() combines that choice with what the processor has, and width() turns the result into 8, 4
 * or 2 lanes. packWidth() sizes a pack from that width, canShare() decides which voices may be
 * packed together, and render() dispatches a pack by its lane count.
 */
#include "VoicePack.h"

#include "JunoVoice.h"
#include "VoiceSettings.h"

#include <cstring>

namespace voicepack
{
namespace
{
bool detectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}

bool detectAvx512()
{
    __builtin_cpu_init();
    // The eight-lane path needs all three sets; lacking any one drops it to AVX2 or baseline.
    return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") &&
           __builtin_cpu_supports ("avx512vl");
}

// Decided before any audio runs; a plain flag keeps the audio thread free of
// the guard of a function-local static.
const bool hasAvx2 = detectAvx2();
const bool hasAvx512 = detectAvx512();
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

bool avx512Available()
{
    return hasAvx512;
}

void usePath (Path path)
{
    chosen = path;
}

bool canShare (const JunoVoice& a, const VoiceSettings& sa, const JunoVoice& b, const VoiceSettings& sb)
{
    const bool subA = sa.subLevel > 0.0;
    const bool subB = sb.subLevel > 0.0;
    // Sub level only counts as on or off here, so two voices with different non-zero levels can
    // still share.
    if (sa.sawWave != sb.sawWave || sa.pulseWave != sb.pulseWave || sa.subWave != sb.subWave || subA != subB)
        return false;
    // Voices built alike hold the same bytes; field by field otherwise.
    if (std::memcmp (a.waveTables, b.waveTables, sizeof a.waveTables) == 0)
        return true;
    // Padding or other unequal bytes can make memcmp differ for equal tables, hence this
    // field-by-field check.
    for (int set = 0; set < 6; ++set)
        if (! sameTable (a.waveTables[set], b.waveTables[set]))
            return false;
    return true;
}

namespace
{
Path taken()
{
    // On an AVX2-only processor with avx512 chosen, this test fails and the next one returns avx2.
    if (hasAvx512 && (chosen == Path::widest || chosen == Path::avx512))
        return Path::avx512;
    if (hasAvx2 && chosen != Path::baseline)
        return Path::avx2;
    return Path::baseline;
}
} // namespace

int width()
{
    switch (taken())
    {
        case Path::avx512:
            return 8;
        case Path::avx2:
            return 4;
        default:
            return 2;
    }
}

int packWidth (int voices)
{
    const int widest = width();
    // With width 8: three voices give 4 and six voices give 8; on baseline, three voices give 2.
    if (voices <= 1)
        return 1;
    if (voices <= 4 && widest >= 4)
        return 4;
    return widest;
}

void render (int lanes, const Job* jobs, int count)
{
    // Any lane count other than 8 or 4 renders on baseline.
    switch (lanes)
    {
        case 8:
            renderAvx512 (jobs, count);
            break;
        case 4:
            renderAvx2 (jobs, count);
            break;
        default:
            renderBaseline (jobs, count);
            break;
    }
}
} // namespace voicepack
