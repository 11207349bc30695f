#pragma once

// Voices rendered several at a time, one per lane of the vector unit, with
// the arithmetic of JunoVoice::RenderSegment lane for lane: every voice's
// output and state come out bit for bit as the scalar routine gives them.

#include <cstdint>

struct JunoVoice;
struct VoiceSettings;

namespace voicepack
{
constexpr int maxWidth = 8;

// One segment of a pack of voices whose setup has run.
struct Job
{
    JunoVoice* voices[maxWidth] = {};             // in voice order; unused lanes repeat the first
    const VoiceSettings* settings[maxWidth] = {}; // each voice's decoded settings
    int count = 0;                                // lanes in use, 1 to the pack's lanes
    const float* vcfFreq = nullptr;               // the engine's smoothed VCF Freq stream
    const uint8_t* junoMap = nullptr;             // junosaw1Map()
    const double* exp2Table = nullptr;            // fastmath's 2^(j / 128) values
    float* left = nullptr;
    float* right = nullptr; // may be null
    int start = 0;
    int length = 0;
};

// Whether two voices can share a pack this segment: the same waveform
// choices and the same tables. Everything else may differ lane by lane.
bool canShare (const JunoVoice& a, const VoiceSettings& sa, const JunoVoice& b, const VoiceSettings& sb);

// Lanes of the widest pack on the chosen path: 2, 4 or 8.
int width();

// Lanes of the pack for the first voices of a run of `voices` that can share
// one: 1 (no pack: the scalar voice), 2, 4 or 8, at most width(). A pack
// costs about the same however many of its lanes are in use; a voice alone
// costs less through the scalar voice than in any pack, and up to four
// voices cost less in a four-lane pack than in an eight-lane one.
int packWidth (int voices);

// Renders one or two packs of one segment (same channels, start and length)
// with `lanes` lanes each (2, 4 or 8, at most width()), the second holding
// voices after the first's, and adds their output into the channels in voice
// order, sample by sample.
void render (int lanes, const Job* jobs, int count);

// The instruction sets a pack can run on. All give the same bits.
enum class Path
{
    widest,   // the widest the processor has
    baseline, // two lanes (SSE2)
    avx2,     // four lanes
    avx512    // eight lanes
};

bool avx2Available();
bool avx512Available();

// For tests and benchmarks: the path render() takes from now on. A path the
// processor lacks gives way to the widest narrower one it has.
void usePath (Path path);

void renderBaseline (const Job* jobs, int count);
void renderAvx2 (const Job* jobs, int count);
void renderAvx512 (const Job* jobs, int count);
} // namespace voicepack
