#pragma once

#include "engine/AlphaJuno.h"
#include "engine/VoiceSettings.h"

#include <gtest/gtest.h>

#include <vector>

// Voice 0 of a freshly built engine holding the init patch, rendered on its
// own at 44.1 kHz with the engine's VCF Freq stream held at a constant.
struct VoiceFixture : ::testing::Test
{
    AlphaJuno engine { nullptr };
    JunoVoice& voice = *engine.voices[0];
    std::vector<float> vcfFreq = std::vector<float> (AlphaJuno::maxSegment, 1.0f);
    std::vector<float> left, right;

    VoiceFixture()
    {
        engine.InitPatch();
        voice.sampleRate = 44100.0;
        voice.bendAmount = (float) (8192.0f / 16383.0f);
        voice.smoothedInputs[1] = vcfFreq.data();
    }

    void set (int index, float value) { voice.params[index] = value; }

    // Renders n samples into fresh zeroed channels.
    void render (int n)
    {
        left.assign ((size_t) n, 0.0f);
        right.assign ((size_t) n, 0.0f);
        voice.RenderSegment (left.data(), right.data(), 0, n);
    }

    // Starts a note the way note handling does, at the given pitch in Hz.
    void play (double hz, double note = 60.0, double velocity = 1.0)
    {
        voice.freq = voice.targetFreq = hz;
        voice.note = voice.currentNote = voice.targetNote = note;
        voice.velocity = velocity;
        voice.glide = false;
        voice.gateLevel = 1.0;
        voice.envStage = 0;
        voice.lfoDelayRamp = 0.0;
        voice.active = voice.gate = true;
    }
};
