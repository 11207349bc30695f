#pragma once

#include "../tables/WaveTable.h"
#include "JunoVCF.h"
#include "OscPhase.h"
#include "Smoother.h"
#include "VoiceSettings.h"

#include <cstdint>

struct MTSClient;

// One voice. Only voices 0..15 of the engine are ever used; the others keep
// their construction values.
struct JunoVoice
{
    // Smoother slots.
    enum
    {
        cutoffSmoother = 0,
        vcaSmoother = 2, // the note stealer compares this slot's state
        inputDcBlocker = 5,
        outputDcBlocker = 6,
        highPassSmoother = 7,
        sawDcBlocker = 9
    };

    // Wavetable slots.
    enum
    {
        mgsaw = 0,
        mgsqu,
        junosaw1,
        junosaw4,
        junosaw5,
        junosub3
    };

    explicit JunoVoice (MTSClient* client);

    // Note handling.
    double notePitch (int noteNumber, int channel) const;
    void Jump (int noteNumber, int vel, int channel);
    void Glide (int noteNumber, int vel, int channel);
    void RestartEnvelope();
    void Release (int sustain); // sustain: the engine's pedal state
    void ReleaseIgnoringSustain();

    // Decodes the parameter copy, then renders samples [start, start + length)
    // and adds them into both channels. right may be null (one-channel buffer).
    void RenderSegment (float* left, float* right, int start, int length);
    // The same with the settings setUpSegment gave for this segment.
    void RenderSegment (const VoiceSettings& s, float* left, float* right, int start, int length);

    double sampleRate = 44100.0;
    double phaseInc = 0.5;     // oscillator A, cycles per sample, at most 0.5
    double phaseInc2 = 0.0;    // 2 x phaseInc, at most 0.5
    double freq = 110.0;       // current pitch in Hz
    double targetFreq = 110.0; // pitch of the current note in Hz
    float params[128] = {};    // this voice's copy of the engine parameters
    double lfoPhase = 0.0;
    double lfoInc = 0.0;
    double lfoDelayRamp = 0.0; // LFO fade-in 0..1
    double pwmPhase = 0.0;
    double pwmInc = 0.0;
    uint32_t noiseSeed = 132151223u;
    JunoVCF filters[4];
    OscPhase oscPhases[6]; // [0] A, [1] B (octave up), [4] C (octave down), [5] D (two down)
    int32_t useMTS = 0;
    bool heldBySustain = false;
    bool active = false;
    bool gate = false;
    bool glide = false;
    double gateLevel = 0.0;
    double note = 0.0;
    double velocity = 0.0; // note-on velocity / 127
    double bendAmount = 0.0, modWheelAmount = 0.0, aftertouchAmount = 0.0;
    double portaTime = 0.0;
    double targetNote = 32.0;
    double currentNote = 32.0; // gliding note number for the filter key follow
    Smoother smoothers[10];
    float* smoothedInputs[5] = {};
    int32_t envStage = 5;
    float envLevel = 0.0f;
    double denormalOffset = 1e-14;
    WaveTable waveTables[6];
    MTSClient* mtsClient = nullptr;
    SettingsMemo settingsMemo; // the last segment's settings
};
