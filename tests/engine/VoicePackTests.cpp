// The engine's segment work (smoothers, voices in packs) against the plain
// scalar routines, bit for bit: every output sample, every smoothed stream
// and every voice's state after every segment, on every instruction set path.

#include "engine/AlphaJuno.h"
#include "engine/FastMath.h"
#include "engine/VoicePack.h"
#include "engine/VoiceSettings.h"
#include "tables/Wavetables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The segment work as one plain loop per smoother and one voice after the
// other, the reference the engine's routines must match.
void runSmoothersOneByOne (AlphaJuno& e, int length)
{
    const float bendTarget = (float) e.bendAmount;
    const struct
    {
        int smoother, stream;
        const float* target;
    } slots[] = {
        { 0, 1, &e.params[14] }, { 1, 2, &e.params[19] }, { 2, 3, &e.params[11] },
        { 3, 0, &bendTarget },   { 5, 4, &e.params[21] },
    };
    for (const auto& slot : slots)
    {
        double s = e.smoothers[slot.smoother].state;
        float* out = e.smoothedValues[slot.stream].get();
        for (int k = 0; k < length; ++k)
        {
            s += (float) (((double) *slot.target - s) / 100.0);
            out[k] = (float) s;
        }
        e.smoothers[slot.smoother].state = s;
    }
}

void renderVoicesOneByOne (AlphaJuno& e, int voiceCount, float* left, float* right, int start, int length)
{
    for (int i = 0; i < voiceCount; ++i)
    {
        auto& v = *e.voices[i];
        if (i != 0 && ! v.active)
            continue;
        v.lfoPhase = e.voices[0]->lfoPhase;
        v.bendAmount = (float) e.bendAmount;
        v.modWheelAmount = (float) e.modWheelAmount;
        v.aftertouchAmount = (float) e.aftertouchAmount;
        v.portaTime = (float) e.portaTime;
        v.useMTS = e.useMTS;
        for (int s = 0; s < 5; ++s)
            v.smoothedInputs[s] = e.smoothedValues[s].get();
        v.RenderSegment (left, right, start, length);
    }
}

template <typename T> bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Every field a segment reads or writes, compared bit for bit; the names of
// those that differ.
std::string voiceDifferences (const JunoVoice& a, const JunoVoice& b)
{
    std::string out;
    auto check = [&out] (bool same, const char* name)
    {
        if (! same)
            out += std::string (name) + " ";
    };
#define SAME(field) check (sameBits (a.field, b.field), #field)
    SAME (sampleRate);
    SAME (phaseInc);
    SAME (phaseInc2);
    SAME (freq);
    SAME (targetFreq);
    SAME (params);
    SAME (lfoPhase);
    SAME (lfoInc);
    SAME (lfoDelayRamp);
    SAME (pwmPhase);
    SAME (pwmInc);
    SAME (noiseSeed);
    SAME (active);
    SAME (glide);
    SAME (gateLevel);
    SAME (velocity);
    SAME (currentNote);
    SAME (targetNote);
    SAME (envStage);
    SAME (envLevel);
    SAME (denormalOffset);
    for (int k = 0; k < 10; ++k)
    {
        SAME (smoothers[k].state);
        SAME (smoothers[k].offset);
    }
    for (int osc = 0; osc < 6; ++osc)
    {
        SAME (oscPhases[osc].phase);
        SAME (oscPhases[osc].inc);
        SAME (oscPhases[osc].period);
    }
    for (int f = 0; f < 4; ++f)
    {
        SAME (filters[f].low);
        SAME (filters[f].band);
        SAME (filters[f].high);
        SAME (filters[f].low2);
        SAME (filters[f].band2);
        SAME (filters[f].high2);
        SAME (filters[f].cutoff);
        SAME (filters[f].resonance);
        SAME (filters[f].model);
        SAME (filters[f].denormalOffset);
        SAME (filters[f].sampleRate);
        SAME (filters[f].rateRatio);
    }
#undef SAME
    return out;
}

// Two engines fed the same material; the reference renders with the plain
// routines, the other with the engine's.
struct Twins
{
    std::unique_ptr<AlphaJuno> reference = std::make_unique<AlphaJuno> (nullptr);
    std::unique_ptr<AlphaJuno> packed = std::make_unique<AlphaJuno> (nullptr);
    AlphaJuno::PerformanceState state;
    std::mt19937 random;
    std::vector<float> refLeft, refRight, left, right;

    explicit Twins (uint32_t seed)
        : random (seed)
    {
        for (auto* e : { reference.get(), packed.get() })
        {
            e->AllNotesOff();
            e->Reset();
            e->InitPatch();
        }
        state.sampleRate = 48000.0;
    }

    float uniform() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }
    int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

    void setEverywhere (int index, float value)
    {
        reference->setParameterEverywhere (index, value);
        packed->setParameterEverywhere (index, value);
    }

    // A voice's own copy only, as a half-finished setParameter leaves it.
    void setVoice (int voice, int index, float value)
    {
        reference->voices[voice]->params[index] = value;
        packed->voices[voice]->params[index] = value;
    }

    // A random sound: every tone parameter anywhere in 0..1, stepped ones on
    // their steps half of the time, poly mode.
    void randomPatch()
    {
        for (int p = 0; p < 36; ++p)
            if (p != 24 && p != 25)
                setEverywhere (p, below (2) == 0 ? (float) below (4) / 3.0f : uniform());
        setEverywhere (38, 1.0f);
        setEverywhere (36, uniform() * 0.3f);
        setEverywhere (37, (float) below (3));
        setEverywhere (39, below (4) == 0 ? uniform() * 0.2f : 0.0f);
        setEverywhere (43, 0.3f + uniform());
        setEverywhere (58, uniform());
        state.filterType = below (5) == 0 ? 2 : below (2);
        state.aftertouchEnabled = below (2);
        state.retriggerDCO = below (2);
        state.retriggerLFO = below (2);
        state.pitchBend = below (16384);
        state.modWheel = below (128);
        state.aftertouch = below (128);

        // The per-segment update takes the poly mode before notes arrive.
        reference->BeginSegment (state);
        packed->BeginSegment (state);
    }

    void noteOn (int note, int velocity)
    {
        reference->NoteOn (note, velocity, 1);
        packed->NoteOn (note, velocity, 1);
    }

    void noteOff (int note)
    {
        reference->NoteOff (note, 0, 1);
        packed->NoteOff (note, 0, 1);
    }

    enum Channels
    {
        stereo,
        leftOnly,     // a one-channel buffer: no right channel
        sharedBuffer, // both channel pointers on one buffer
    };

    // One segment through both engines, on top of the same input audio;
    // false with a message at the first difference.
    ::testing::AssertionResult segment (int length, Channels channels = stereo)
    {
        // The segment starts 3 samples into the buffer.
        const int start = 3;
        refLeft.resize ((size_t) (start + length));
        for (auto& x : refLeft)
            x = uniform() - 0.5f;
        refRight = refLeft;
        left = refLeft;
        right = refLeft;

        const int refCount = reference->BeginSegment (state);
        const int count = packed->BeginSegment (state);
        if (refCount != count)
            return ::testing::AssertionFailure() << "voice counts differ";

        runSmoothersOneByOne (*reference, length);
        packed->RunSmoothers (length);
        for (int s = 0; s < 5; ++s)
            if (std::memcmp (reference->smoothedValues[s].get(), packed->smoothedValues[s].get(),
                             sizeof (float) * (size_t) length) != 0)
                return ::testing::AssertionFailure() << "smoothed stream " << s << " differs";
        for (int s = 0; s < 6; ++s)
            if (! sameBits (reference->smoothers[s].state, packed->smoothers[s].state))
                return ::testing::AssertionFailure() << "engine smoother " << s << " differs";

        float* r = channels == stereo ? refRight.data() : channels == leftOnly ? nullptr : refLeft.data();
        float* p = channels == stereo ? right.data() : channels == leftOnly ? nullptr : left.data();
        renderVoicesOneByOne (*reference, refCount, refLeft.data(), r, start, length);
        packed->RenderVoices (count, left.data(), p, start, length);

        for (size_t i = 0; i < left.size(); ++i)
            if (! sameBits (refLeft[i], left[i]) || ! sameBits (refRight[i], right[i]))
                return ::testing::AssertionFailure()
                       << "sample " << i << " differs: " << refLeft[i] << " vs " << left[i];
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        {
            const std::string diff = voiceDifferences (*reference->voices[v], *packed->voices[v]);
            if (! diff.empty())
                return ::testing::AssertionFailure() << "voice " << v << " differs in " << diff;
        }
        return ::testing::AssertionSuccess();
    }
};

int randomLength (Twins& t)
{
    static const int lengths[] = { 0, 0, 1, 2, 3, 7, 32, 64, 127, 512, 1024 };
    return lengths[t.below ((int) (sizeof lengths / sizeof lengths[0]))];
}

struct PathCase
{
    const char* name;
    voicepack::Path path;
};

struct VoicePack : ::testing::TestWithParam<PathCase>
{
    void SetUp() override
    {
        if (GetParam().path == voicepack::Path::avx2 && ! voicepack::avx2Available())
            GTEST_SKIP() << "no AVX2 on this processor";
        if (GetParam().path == voicepack::Path::avx512 && ! voicepack::avx512Available())
            GTEST_SKIP() << "no AVX-512 on this processor";
        voicepack::usePath (GetParam().path);
    }
    void TearDown() override { voicepack::usePath (voicepack::Path::widest); }
};
} // namespace

TEST_P (VoicePack, aPackRendersWhatItsVoicesRenderOneByOne)
{
    // The pack routine itself, on voices of one patch at different pitches.
    Twins t (50);
    t.randomPatch();
    const int lanes = voicepack::width();
    for (int n = 0; n < lanes + 1; ++n)
        t.noteOn (40 + 5 * n, 60 + n);
    t.reference->BeginSegment (t.state);
    t.packed->BeginSegment (t.state);
    runSmoothersOneByOne (*t.reference, 500);
    runSmoothersOneByOne (*t.packed, 500);

    std::vector<float> refLeft (500, 0.0f), refRight (500, 0.0f), left (500, 0.0f), right (500, 0.0f);
    VoiceSettings settings[voicepack::maxWidth];
    voicepack::Job job;
    for (int lane = 0; lane < voicepack::maxWidth; ++lane)
    {
        const int v = 1 + (lane < lanes ? lane : 0); // voices 1.. in order; spare lanes repeat the first
        for (auto* e : { t.reference.get(), t.packed.get() })
            for (int s = 0; s < 5; ++s)
                e->voices[v]->smoothedInputs[s] = e->smoothedValues[s].get();
        settings[lane] = setUpSegment (*t.packed->voices[v]);
        job.voices[lane] = t.packed->voices[v].get();
        job.settings[lane] = &settings[lane];
    }
    ASSERT_TRUE (voicepack::canShare (*job.voices[0], settings[0], *job.voices[1], settings[1]));
    job.count = lanes;
    job.vcfFreq = t.packed->smoothedValues[1].get();
    job.junoMap = junosaw1Map();
    job.exp2Table = fastmath::exp2Table.values;
    job.left = left.data();
    job.right = right.data();
    job.start = 0;
    job.length = 500;
    voicepack::render (lanes, &job, 1);
    for (int v = 1; v <= lanes; ++v)
        t.reference->voices[v]->RenderSegment (refLeft.data(), refRight.data(), 0, 500);

    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_TRUE (sameBits (refLeft[i], left[i])) << i;
        ASSERT_TRUE (sameBits (refRight[i], right[i])) << i;
    }
    EXPECT_NE (left[499], 0.0f);
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        EXPECT_EQ (voiceDifferences (*t.reference->voices[v], *t.packed->voices[v]), "") << v;
}

TEST (VoicePackSharing, onlyVoicesWithTheSameWaveformsShareAPack)
{
    AlphaJuno engine (nullptr);
    engine.InitPatch();
    JunoVoice& a = *engine.voices[0];
    JunoVoice& b = *engine.voices[1];
    EXPECT_TRUE (voicepack::canShare (a, setUpSegment (a), b, setUpSegment (b)));

    // Per-sample parameters may differ between the lanes; waveform choices may not.
    b.params[13] = 0.0f;
    b.params[59] = 0.0f;
    EXPECT_TRUE (voicepack::canShare (a, setUpSegment (a), b, setUpSegment (b)));
    for (int index : { 6, 7, 8 })
    {
        JunoVoice& c = *engine.voices[2];
        c.params[index] = a.params[index] < 0.5f ? 0.9f : 0.1f;
        EXPECT_FALSE (voicepack::canShare (a, setUpSegment (a), c, setUpSegment (c))) << index;
        c.params[index] = a.params[index];
    }
    // Sub level on or off decides whether the sub is made at all.
    JunoVoice& d = *engine.voices[3];
    a.params[9] = 0.0f;
    d.params[9] = 1.0f;
    EXPECT_FALSE (voicepack::canShare (a, setUpSegment (a), d, setUpSegment (d)));
}

TEST_P (VoicePack, randomPatchesAndNotesMatchTheScalarVoiceBitForBit)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        Twins t (seed);
        t.randomPatch();
        for (int step = 0; step < 40; ++step)
        {
            const int action = t.below (10);
            if (action < 4)
                t.noteOn (24 + t.below (72), 1 + t.below (127));
            else if (action < 6)
                t.noteOff (24 + t.below (72));
            else if (action == 6)
                t.setEverywhere (t.below (36), t.uniform());
            else if (action == 7)
                t.state.sustainPedal = t.below (2);
            else if (action == 8)
                t.state.pitchBend = t.below (16384);
            ASSERT_TRUE (t.segment (randomLength (t))) << "seed " << seed << " step " << step;
        }
    }
}

TEST_P (VoicePack, voicesThatDifferPerSampleStayExact)
{
    // Parameters read every sample may differ between the voices of a pack
    // (a setParameter half done): the HPF setting, the VCA, DCO and VCF
    // envelope types, the filter model, levels and depths.
    static const int perSample[] = { 3, 4, 5, 11, 13, 16, 20, 21, 22, 23, 29, 31, 33, 39, 43, 58, 59 };
    for (uint32_t seed = 100; seed < 120; ++seed)
    {
        Twins t (seed);
        t.randomPatch();
        for (int n = 0; n < 16; ++n)
            t.noteOn (30 + 3 * n, 40 + 5 * n);
        for (int step = 0; step < 12; ++step)
        {
            for (int k = 0; k < 6; ++k)
            {
                const int index = perSample[t.below ((int) (sizeof perSample / sizeof perSample[0]))];
                const float value = index == 59 ? (float) t.below (3) : t.uniform();
                t.setVoice (t.below (16), index, value);
            }
            ASSERT_TRUE (t.segment (randomLength (t))) << "seed " << seed << " step " << step;
        }
    }
}

TEST_P (VoicePack, bendRangeOutsideItsChoicesMatches)
{
    // Between choices, beyond both ends, huge and NaN: every voice of the
    // pack its own value, at full bend either way.
    const float values[] = { 0.99f, 1.0f / 12.0f, 0.5f, -0.3f, 1.7f, 1e30f, -1e30f, std::nanf ("") };
    for (int bend : { 0, 8192, 16383 })
    {
        Twins t (7);
        t.randomPatch();
        t.state.pitchBend = bend;
        for (int n = 0; n < 16; ++n)
        {
            t.noteOn (30 + 3 * n, 100);
            t.setVoice (n, 5, values[n % 8]);
        }
        ASSERT_TRUE (t.segment (256)) << "bend " << bend;
    }
}

TEST_P (VoicePack, mixedWaveformsFallBackWithoutChangingTheSum)
{
    // Voices whose waveform choices differ cannot share a pack; the sum must
    // still reach the channels in voice order.
    for (uint32_t seed = 200; seed < 210; ++seed)
    {
        Twins t (seed);
        t.randomPatch();
        for (int n = 0; n < 16; ++n)
            t.noteOn (40 + 2 * n, 100);
        for (int step = 0; step < 8; ++step)
        {
            const int voice = t.below (16);
            t.setVoice (voice, 6 + t.below (4), t.uniform());
            ASSERT_TRUE (t.segment (randomLength (t))) << "seed " << seed << " step " << step;
        }
    }
}

TEST_P (VoicePack, aWaveformChangeAtAnyVoiceKeepsTheSumExact)
{
    // Sixteen voices whose saw waveform changes from one voice on: the runs
    // on either side end anywhere in a pack and fill packs of any width,
    // alone or beside one with other tables.
    for (int split = 1; split < 16; ++split)
    {
        Twins t (900 + (uint32_t) split);
        t.randomPatch();
        t.setEverywhere (7, 0.2f);
        for (int n = 0; n < 16; ++n)
            t.noteOn (30 + 4 * n, 100);
        for (int v = split; v < 16; ++v)
            t.setVoice (v, 7, 0.8f);
        ASSERT_TRUE (t.segment (64)) << split;
        ASSERT_TRUE (t.segment (5)) << split;
    }
}

TEST_P (VoicePack, releasesGoInactiveMidSegment)
{
    // Short releases with a gate VCA: voices fall silent inside a segment
    // and are left out from the next one, in packs of changing size.
    Twins t (300);
    t.randomPatch();
    t.setEverywhere (22, 0.34f); // Gate
    t.setEverywhere (34, 0.0f);  // fastest release
    t.state.sustainPedal = 0;
    t.state.modWheel = 0; // no tremolo to hold the amplitude up
    t.state.aftertouch = 0;
    for (int n = 0; n < 16; ++n)
        t.noteOn (36 + n, 90);
    ASSERT_TRUE (t.segment (1000));
    for (int n = 0; n < 16; n += 3)
    {
        t.noteOff (36 + n);
        ASSERT_TRUE (t.segment (400 + 97 * n));
    }
    for (int n = 0; n < 16; ++n)
        t.noteOff (36 + n);
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE (t.segment (700));
    int active = 0;
    for (int v = 0; v < 16; ++v)
        active += t.packed->voices[v]->active ? 1 : 0;
    EXPECT_EQ (active, 0);
}

TEST_P (VoicePack, everyNumberOfVoicesFromOneToSixteen)
{
    // Each count splits into packs of its own widths (a voice alone, part
    // of a narrower pack, full packs side by side).
    for (int voices = 1; voices <= 16; ++voices)
    {
        Twins t (800 + (uint32_t) voices);
        t.randomPatch();
        for (int n = 0; n < voices; ++n)
            t.noteOn (30 + 4 * n, 100);
        ASSERT_TRUE (t.segment (64)) << voices;
        ASSERT_TRUE (t.segment (5)) << voices;
    }
}

TEST_P (VoicePack, glidesMatch)
{
    Twins t (400);
    t.randomPatch();
    t.setEverywhere (37, 1.0f);  // Porta Mode 1: every note glides
    t.setEverywhere (36, 0.15f); // Porta Time
    for (int round = 0; round < 6; ++round)
    {
        for (int n = 0; n < 16; ++n)
            t.noteOn (30 + ((n * 7 + round * 11) % 60), 100);
        ASSERT_TRUE (t.segment (777)) << round;
        ASSERT_TRUE (t.segment (3)) << round;
    }
}

TEST_P (VoicePack, lengthsFromNothingToASecond)
{
    Twins t (500);
    t.randomPatch();
    for (int n = 0; n < 16; ++n)
        t.noteOn (30 + 4 * n, 20 + 6 * n);
    for (int length : { 0, 1, 2, 5, 0, AlphaJuno::maxSegment, 3, 0 })
        ASSERT_TRUE (t.segment (length)) << length;
}

TEST_P (VoicePack, oneChannelAndSharedBuffers)
{
    Twins t (600);
    t.randomPatch();
    for (int n = 0; n < 7; ++n)
        t.noteOn (50 + n, 100);
    ASSERT_TRUE (t.segment (300, Twins::leftOnly));
    ASSERT_TRUE (t.segment (301, Twins::sharedBuffer));
    ASSERT_TRUE (t.segment (302, Twins::stereo));
}

TEST_P (VoicePack, everyFilterModelAndHighPassSetting)
{
    for (int model = 0; model < 3; ++model)
        for (int hpf = 0; hpf < 4; ++hpf)
        {
            Twins t (700 + (uint32_t) (model * 4 + hpf));
            t.randomPatch();
            t.state.filterType = model;
            t.setEverywhere (13, (float) hpf / 3.0f);
            t.setEverywhere (15, 0.9f); // strong resonance drives the saturators
            for (int n = 0; n < 13; ++n)
                t.noteOn (28 + 5 * n, 127);
            ASSERT_TRUE (t.segment (2000)) << model << " " << hpf;
            ASSERT_TRUE (t.segment (33)) << model << " " << hpf;
        }
}

TEST_P (VoicePack, everyWaveformCombination)
{
    for (int saw = 0; saw < 6; ++saw)
        for (int pulse = 0; pulse < 4; ++pulse)
            for (int sub = 0; sub < 6; ++sub)
            {
                Twins t ((uint32_t) (1000 + saw * 100 + pulse * 10 + sub));
                t.randomPatch();
                t.setEverywhere (7, (float) saw / 5.0f);
                t.setEverywhere (6, (float) pulse / 3.0f);
                t.setEverywhere (8, (float) sub / 5.0f);
                t.setEverywhere (9, 1.0f);
                t.setEverywhere (12, (saw + pulse) % 2 == 0 ? 0.0f : 0.7f); // PWM LFO on or off
                t.setEverywhere (1, 0.5f);                                  // vibrato: tables change per sample
                for (int n = 0; n < 9; ++n)
                    t.noteOn (20 + 11 * n, 100);
                ASSERT_TRUE (t.segment (150)) << saw << " " << pulse << " " << sub;
            }
}

INSTANTIATE_TEST_SUITE_P (Paths, VoicePack,
                          ::testing::Values (PathCase { "baseline", voicepack::Path::baseline },
                                             PathCase { "avx2", voicepack::Path::avx2 },
                                             PathCase { "avx512", voicepack::Path::avx512 }),
                          [] (const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });
