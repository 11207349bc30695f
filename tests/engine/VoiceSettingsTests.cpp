// A voice decodes its settings once per segment and keeps them while their
// inputs stay the same: any change of an input must decode them again.

#include "VoiceFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
template <typename T> bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// The fields that differ, by name.
std::string differences (const VoiceSettings& a, const VoiceSettings& b)
{
    std::string out;
#define SAME(field)                                                                                                    \
    if (! sameBits (a.field, b.field))                                                                                 \
        out += #field " ";
    SAME (octave);
    SAME (dcoLfoDepth);
    SAME (dcoEnvDepth);
    SAME (sawWave);
    SAME (pulseWave);
    SAME (subWave);
    SAME (subLevel);
    SAME (noiseLevel);
    SAME (pwmLfoOn);
    SAME (aftertouchOn);
    SAME (glideCoeff);
    SAME (lfoInc);
    SAME (pwmInc);
    SAME (attackRate);
    SAME (decayRate);
    SAME (decayFallRate);
    SAME (sustainRate);
    SAME (releaseRate);
    SAME (lfoDelayRate);
    SAME (vcfRateRatio);
    SAME (highPassCoeff2);
    SAME (highPassCoeff3);
    SAME (bassCutoff);
    SAME (bassGain);
    SAME (bassDamp);
    SAME (inputDcCoeff);
    SAME (resonance);
    SAME (keyFollow);
    SAME (vcfEnvType);
    SAME (vcfLfoDepth);
#undef SAME
    return out;
}

struct VoiceSettingsTest : VoiceFixture
{
    // The settings of the voice as it stands, decoded from nothing kept.
    VoiceSettings fresh()
    {
        JunoVoice twin = voice;
        twin.settingsMemo = SettingsMemo {};
        return setUpSegment (twin);
    }

    // Sets up a segment, changes one input, sets up the next: the second
    // must be what a voice that kept nothing decodes, and differ from the first.
    void expectDecodedAgain (const std::function<void()>& change, const std::string& what)
    {
        const VoiceSettings before = setUpSegment (voice);
        change();
        const VoiceSettings after = setUpSegment (voice);
        EXPECT_EQ (differences (after, fresh()), "") << what;
        EXPECT_NE (differences (after, before), "") << what;
        EXPECT_EQ (voice.lfoInc, after.lfoInc) << what;
        EXPECT_EQ (voice.pwmInc, after.pwmInc) << what;
        EXPECT_EQ (voice.filters[0].rateRatio, after.vcfRateRatio) << what;
        EXPECT_EQ (voice.filters[0].sampleRate, voice.sampleRate) << what;
    }
};
} // namespace

TEST_F (VoiceSettingsTest, everyParameterTheSettingsReadDecodesThemAgain)
{
    const int decoded[] = { 0, 1, 2, 6, 7, 8, 9, 10, 12, 15, 17, 18, 19, 26, 27, 28, 30, 32, 34, 35, 55 };
    for (int index : decoded)
    {
        const float value = voice.params[index] < 0.5f ? 0.9f : 0.1f;
        expectDecodedAgain ([&] { set (index, value); }, "parameter " + std::to_string (index));
    }
}

TEST_F (VoiceSettingsTest, anyParameterChangeGivesWhatDecodingAfreshGives)
{
    for (int index = 0; index < SettingsInputs::parameters; ++index)
    {
        setUpSegment (voice);
        set (index, voice.params[index] < 0.5f ? 0.9f : 0.1f);
        EXPECT_EQ (differences (setUpSegment (voice), fresh()), "") << "parameter " << index;
    }
}

TEST_F (VoiceSettingsTest, noteRatePortaTimeAndBassRatioDecodeThemAgain)
{
    set (19, 1.0f); // key follows on
    set (35, 1.0f);
    expectDecodedAgain ([&] { voice.currentNote += 0.5; }, "note");
    expectDecodedAgain ([&] { voice.sampleRate = 96000.0; }, "rate");
    expectDecodedAgain ([&] { voice.portaTime = 40.0; }, "porta time");
    expectDecodedAgain ([&] { voice.filters[2].rateRatio = 0.5; }, "bass ratio");
}

TEST_F (VoiceSettingsTest, unchangedInputsGiveTheSameSettings)
{
    const VoiceSettings first = setUpSegment (voice);
    voice.lfoInc = 0.0; // what the voice keeps is set again from what was decoded
    const VoiceSettings second = setUpSegment (voice);
    EXPECT_EQ (differences (first, second), "");
    EXPECT_EQ (voice.lfoInc, first.lfoInc);
    set (43, 0.25f); // read every sample, not decoded
    EXPECT_EQ (differences (setUpSegment (voice), first), "");
}
