#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AlphaJuno.h"

#include <cstdint>

struct MTSClient;

// The plug-in object the host sees. It owns the engine and keeps every
// setting outside the engine's parameter values. The editor and the patch
// menu read and write these fields directly.
//
// Threads: processBlock runs on the audio thread; everything else on the
// message thread. No field is locked: each shared value is a single int,
// float or array entry written whole, and the last writer wins.
class PluginProcessor : public juce::AudioProcessor
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The legacy indexed parameter interface, which is how this instrument
    // speaks to its host.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    juce::String getParameterID (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // What loadPatch came to.
    enum class PatchLoad
    {
        loaded,
        notOpened, // no file to read: the current values are sent to the host again
        notAPatch, // no Value element in it: nothing changed, the host heard nothing
    };
    PatchLoad loadPatch (const char* path);
    bool ImportSysex (char* path);
    // Writes the tone of the current parameters as a 44-byte all-parameters
    // .syx file; false when the file cannot be written.
    bool ExportSysex (const char* path) const;

    // Editor.
    int32_t uiWidth = 1876, uiHeight = 971;

    // Carried through the state block only.
    float programValues[256] = {};
    float defaultValues[256] = {};

    // Shared with the audio thread (MIDI learn and the controller map).
    int32_t midiLearnEnabled = 0;

    AlphaJuno* engine = nullptr;

    int32_t touchedParameter = -1;
    int32_t midiCCMap[128];
    int32_t midiKeyMap[128];

    // Performance state: written by the audio thread from MIDI, and by the
    // editor's wheels (pitchBend, modWheel); read at every segment start.
    int32_t pitchBend = 8192;
    int32_t modWheel = 0;
    int32_t sustainPedal = 0;
    int32_t aftertouch = 0;
    int32_t midiActivity = 0; // blocks left to light the MIDI LED

    // Config.ini; the last two are carried through the state block.
    int32_t lockToPresetLengths = 0, emulationEngine = 4, programmingMode = 0;

    // Alpha Juno tone bytes last computed by the SysEx transmitter.
    uint8_t toneBytes[36] = {};

    MTSClient* mtsClient = nullptr;

    // Option flags, toggled by the patch menu and read at every segment.
    int32_t transmitSysex = 1;
    int32_t receiveSysex = 1;
    int32_t aftertouchEnabled = 0;
    int32_t retriggerDCO = 0;
    int32_t retriggerLFO = 0;
    int32_t filterType = 1;
    int32_t useMTS = 0;

    // Data folder path with a trailing slash, NUL-terminated.
    char dataDir[1024] = {};
    juce::File patchesDir;

    int32_t deltaCounters[4] = {};
    int32_t deltaCountersShown[4] = {};

    // Legacy settings, carried through the state block and read by nothing else.
    int32_t syncMode = 0, midiMode = 0, midiOutput = 0, useVibrato = 0;
    int32_t vcaClicks = 1, vcaNoise = 1, vcoMode = 1, outputClipping = 0;
    int32_t patternLock = 0, defectSlide = 0, defectAccent = 0, oversampling = 0;
    int32_t showSticker = 1, vcoPhaseReset = 0, improvedEmulation = 1;
    double resoTrim = 0.5, gateTrim = 0.5, tuningTrim = 0.5, vcfTrim = 0.5;
    int32_t tuningMode = 0;
    double tuningTable[128] = {};
    int32_t patternKnob = 0;

private:
    void setParameterFromAudio (int index, float value);
    void storeParameter (int index, float value);
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void clearOutputs (juce::AudioBuffer<float>& buffer);
    void renderSegment (const AlphaJuno::PerformanceState& state, float* left, float* right, int start, int length);
    void dispatch (const uint8_t* data, int size);
    void handleController (int controller, int value);
    void receiveSysexMessage (const uint8_t* data, int size);
    void transmitToneChanges (juce::MidiBuffer& midi);

    // Swapped into the host's MIDI buffer when that lacks the room for a
    // transmitted message; reserved on the message thread.
    static constexpr int spareMidiBytes = 256;
    juce::MidiBuffer spareMidi;

    // Render target when the host gives a buffer without channels.
    std::unique_ptr<float[]> silentChannel { new float[AlphaJuno::maxSegment]() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
