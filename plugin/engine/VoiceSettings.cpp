#include "VoiceSettings.h"

#include "../tables/NoteTables.h"
#include "Choice.h"
#include "JunoVoice.h"
#include "ParameterRange.h"
#include "Truncate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Coefficients below are tuned at this rate and scaled to the host rate.
constexpr double tuningRate = 44100.0;

// High-pass and bass boost constants, in single precision as the filters use
// them: 0.10000000149011612, 0.20000000298023224 and 0.8980000019073486.
constexpr float highPass2Base = 0.1f;
constexpr float highPass3Base = 0.2f;
constexpr float bassCutoffBase = 0.4f; // fourth root of the bass boost's g0 at 44.1 kHz
constexpr float bassDampBase = 0.898f;
constexpr double inputDcBase = 0.0005;

// Envelope and LFO delay times as a setting 1..127 of the time table.
int timeSetting (float scaled)
{
    return std::clamp (truncToInt (scaled), 1, 127);
}

// Note number for the key follows, within the notes a chord reaches with
// offsets in their range (a key plus at most 127): a far larger offset would
// overflow them.
double keyFollowNote (double note)
{
    return std::clamp (note, 0.0, 254.0);
}

// Share of the distance covered per sample by a segment of the given setting.
double ratePerSample (int setting, double sampleRate)
{
    return (float) (1.0 / (junoenvtime[setting] * sampleRate + 1.0));
}

void decodeDco (const SettingsInputs& in, VoiceSettings& s)
{
    const float* p = in.params;
    s.octave = 1.0 - (double) choiceOf (p[0], 3);
    s.dcoLfoDepth = p[1];
    s.dcoEnvDepth = (double) p[2] * p[2];
    s.pulseWave = choiceOf (p[6], 3);
    s.sawWave = choiceOf (p[7], 5);
    s.subWave = choiceOf (p[8], 5);
    s.subLevel = choiceOf (p[9], 3) / 3.0;
    s.noiseLevel = (float) choiceOf (p[10], 3) / 3.0f;
    s.pwmLfoOn = p[12] > 0.0f;
    s.aftertouchOn = p[55] > 0.0f;

    // Porta time in steps 0..127; 0 reaches the target within one sample.
    s.glideCoeff = 10.0 / (in.portaTime * 0.0227 * in.sampleRate + 10.0);
}

void decodeEnvelopeAndLfos (const SettingsInputs& in, VoiceSettings& s)
{
    const float* p = in.params;
    const double sr = in.sampleRate;

    // Key follow: ENV Keyb at full makes the envelope 2^(1.5 x 12 / 14), about
    // 2.4 times, faster per octave above middle C.
    const double keyFollow =
        std::exp2 ((withinStoredRange (p[35]) / 14.0) * 1.5 * (keyFollowNote (in.currentNote) - 60.0));

    const int t1 = timeSetting ((float) (p[28] * 0.99 + 0.01) * 127.0f);
    const int t2 = timeSetting (p[30] * 127.0f);
    const int t2Fall = timeSetting ((float) (p[30] * 0.8111 + 0.1889) * 127.0f);
    const int t3 = timeSetting (p[32] * 127.0f);
    const int t4 = timeSetting (p[34] * 127.0f);
    const int delay = timeSetting (p[27] * 127.0f);

    s.attackRate = ratePerSample (t1, sr) * keyFollow;
    s.decayRate = ratePerSample (t2, sr) * keyFollow;
    s.decayFallRate = ratePerSample (t2Fall, sr) * keyFollow;
    s.sustainRate = ratePerSample (t3, sr) * keyFollow;
    s.releaseRate = ratePerSample (t4, sr) * keyFollow;
    s.lfoDelayRate = ratePerSample (delay, sr);

    // LFO 0.0167 Hz to 60.329 Hz; PWM LFO 0.0524 Hz to 19.41 Hz.
    s.lfoInc = (std::pow (p[26], 7.0f) * 60.31225238653492 + 0.016747613465081225) / sr;
    s.pwmInc = (std::pow (p[12], 5.0f) * 19.3576 + 0.0524) / sr;
}

void decodeFilters (const SettingsInputs& in, VoiceSettings& s)
{
    const float* p = in.params;
    const double ratio = tuningRate / in.sampleRate;

    s.vcfRateRatio = ratio;
    s.highPassCoeff2 = highPass2Base * ratio;
    s.highPassCoeff3 = highPass3Base * ratio;
    s.inputDcCoeff = inputDcBase * ratio;

    // Bass boost: a low cutoff (0.0256 at 44.1 kHz), damped by 0.898 / g, so
    // that its corner lies near g^2 / 0.898 of the rate: scaling g by the
    // square root of the ratio keeps the corner, and the boost, in Hz.
    const float bassAtTuningRate = bassCutoffBase * bassCutoffBase * bassCutoffBase * bassCutoffBase;
    s.bassCutoff = (float) (in.bassRateRatio * (bassAtTuningRate * std::sqrt (ratio)));
    s.bassGain = std::clamp (1.4 * s.bassCutoff, 0.001, 1.2);
    s.bassDamp = bassDampBase / s.bassGain;

    s.resonance = std::pow (withinStoredRange (p[15]), 0.3f) * 0.99f + 0.01f;
    // VCF Keyb at full: x2^(12 x 0.022), about 1.2008, per octave above middle C.
    s.keyFollow = std::exp2 (withinStoredRange (p[19]) * (keyFollowNote (in.currentNote) - 60.0) * 0.022);
    s.vcfEnvType = choiceOf (p[17], 3);
    s.vcfLfoDepth = (double) p[18] * p[18];
}

template <typename T> bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

bool sameInputs (const SettingsInputs& in, const JunoVoice& v)
{
    return sameBits (in.currentNote, v.currentNote) && sameBits (in.sampleRate, v.sampleRate) &&
           sameBits (in.portaTime, v.portaTime) && sameBits (in.bassRateRatio, v.filters[2].rateRatio) &&
           std::memcmp (in.params, v.params, sizeof in.params) == 0;
}

void takeInputs (SettingsInputs& in, const JunoVoice& v)
{
    std::memcpy (in.params, v.params, sizeof in.params);
    in.currentNote = v.currentNote;
    in.sampleRate = v.sampleRate;
    in.portaTime = v.portaTime;
    in.bassRateRatio = v.filters[2].rateRatio;
}
} // namespace

VoiceSettings decodeSettings (const SettingsInputs& inputs)
{
    VoiceSettings s;
    decodeDco (inputs, s);
    decodeEnvelopeAndLfos (inputs, s);
    decodeFilters (inputs, s);
    return s;
}

const VoiceSettings& setUpSegment (JunoVoice& voice)
{
    // Decoding runs several library functions; the inputs of most segments
    // are those of the one before, bit for bit.
    SettingsMemo& memo = voice.settingsMemo;
    if (! (memo.valid && sameInputs (memo.inputs, voice)))
    {
        takeInputs (memo.inputs, voice);
        memo.settings = decodeSettings (memo.inputs);
        memo.valid = true;
    }

    const VoiceSettings& s = memo.settings;
    voice.lfoInc = s.lfoInc;
    voice.pwmInc = s.pwmInc;
    voice.filters[0].sampleRate = memo.inputs.sampleRate;
    voice.filters[0].rateRatio = s.vcfRateRatio;
    return s;
}
