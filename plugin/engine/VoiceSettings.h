#pragma once

struct JunoVoice;

// Bender Range: whole semitones, 0..12.
constexpr int bendRangeSteps = 12;

// What a voice decodes from its parameter copy once per segment. Parameters
// not held here are read every sample.
struct VoiceSettings
{
    // Pitch and oscillators.
    double octave = 0.0;       // DCO Range: +1, 0, -1, -2
    double dcoLfoDepth = 0.0;  // DCO LFO
    double dcoEnvDepth = 0.0;  // DCO Env, squared
    int sawWave = 0;           // 0..5; others silent
    int pulseWave = 0;         // 0..3; others silent
    int subWave = 0;           // 0..5; others silent
    double subLevel = 0.0;     // 0, 1/3, 2/3, 1
    float noiseLevel = 0.0f;   // 0, 1/3, 2/3, 1
    bool pwmLfoOn = false;     // DCO PWM Rate above 0
    bool aftertouchOn = false; // aftertouch instead of the mod wheel
    double glideCoeff = 1.0;   // share of the distance to the target per sample

    // LFO and PWM LFO increments, cycles per sample.
    double lfoInc = 0.0;
    double pwmInc = 0.0;

    // Envelope and LFO rates, per sample.
    double attackRate = 0.0;    // R1
    double decayRate = 0.0;     // R2, toward a higher L2
    double decayFallRate = 0.0; // R2fall, toward a lower L2
    double sustainRate = 0.0;   // R3
    double releaseRate = 0.0;   // R4
    double lfoDelayRate = 0.0;  // Rd, fade-in of the LFO

    // High-pass stage, input DC blocker and VCF.
    double vcfRateRatio = 1.0;   // 44100 / rate: the VCF's scaling of its cutoff
    double highPassCoeff2 = 0.0; // one-pole coefficients of settings 2 and 3
    double highPassCoeff3 = 0.0;
    float bassCutoff = 0.0f; // g0 of the bass boost filter
    double bassGain = 0.0;   // its g
    double bassDamp = 0.0;   // its damping
    double inputDcCoeff = 0.0;
    float resonance = 0.0f; // k, 0.01..1
    double keyFollow = 1.0; // cutoff factor from VCF Keyb and the note
    int vcfEnvType = 0;
    double vcfLfoDepth = 0.0; // VCF LFO, squared
};

// Everything the settings are decoded from.
struct SettingsInputs
{
    static constexpr int parameters = 60;
    float params[parameters] = {}; // the voice's copy
    double currentNote = 0.0;
    double sampleRate = 0.0;
    double portaTime = 0.0;
    double bassRateRatio = 0.0; // the bass boost filter's rateRatio
};

VoiceSettings decodeSettings (const SettingsInputs& inputs);

// A voice's last settings and their inputs.
struct SettingsMemo
{
    bool valid = false;
    SettingsInputs inputs;
    VoiceSettings settings;
};

// The voice's settings for one segment, decoded again only when an input
// changed, and the voice's own per-segment fields: LFO and PWM increments
// and the VCF's rate. The settings are the voice's own, valid until its next
// segment is set up.
const VoiceSettings& setUpSegment (JunoVoice& voice);
