#include "PluginProcessor.h"

#include "PluginEditor.h"

#include "DataFolder.h"
#include "Version.h"
#include "mts/MTSClient.h"
#include "state/ConfigIni.h"
#include "state/StaleTemporaries.h"
#include "state/WellFormedUtf8.h"
#include "tables/ParameterTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
{
    uiWidth = 1876;
    uiHeight = 971;

    mtsClient = mts::registerClient();

    std::printf ("\nJuceDemoPluginAudioProcessor\n");

    engine = new AlphaJuno (mtsClient);
    engine->AllNotesOff();
    engine->Reset();
    engine->InitPatch();

    std::fill (std::begin (midiCCMap), std::end (midiCCMap), -1);
    std::fill (std::begin (midiKeyMap), std::end (midiKeyMap), -1);
    for (int i = 0; i < numDefaultValues; ++i)
        defaultValues[i] = hostDefaultValue (i);
    std::copy (defaultValues, defaultValues + 117, programValues);

    resolveDataDir (dataDir, sizeof (dataDir));
    patchesDir = juce::File (juce::String::fromUTF8 (pathBytesAsUtf8 (dataDir).c_str()) + "Patches");
    // What saves cut short by a kill left where the app writes its own files.
    removeStaleTemporaries (dataDir, anyTarget);
    removeStaleTemporaries (std::string (dataDir) + "Patches", anyTarget);

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    setParameter (9, 0.0f);
    setParameter (16, 0.5f);
    setParameter (18, 0.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    retriggerLFO = 0;
    filterType = 1;
    transmitSysex = 1;
    receiveSysex = 1;
    aftertouchEnabled = 0;
    retriggerDCO = 0;
    useMTS = 0;

    ConfigIniSettings config { lockToPresetLengths, emulationEngine, programmingMode };
    readConfigIni (dataDir, config);
    lockToPresetLengths = config.lockToPresetLengths;
    emulationEngine = config.emulationEngine;
    programmingMode = config.programmingMode;

    spareMidi.ensureSize (spareMidiBytes);

    tuningMode = 0;
    tuningTable[0] = 8.175798915636872;
    for (int n = 0; n < 127; ++n)
        tuningTable[n + 1] = tuningTable[n] * 1.059463094359;

    // The start-up patch is installed data: it lives in the data folder, not
    // wherever the process happens to be started from.
    if (engine != nullptr)
    {
        std::printf ("Halvorn1x::LoadPatch\n");
        engine->LoadPatch ((std::string (dataDir) + "Patches/Hint.repatch").c_str());
    }
}

PluginProcessor::~PluginProcessor()
{
    delete engine;
    engine = nullptr;

    if (mtsClient != nullptr)
        mts::deregisterClient (mtsClient);
    mtsClient = nullptr;

    std::printf ("Version: %s %s", "Halvorn1x", versionWords);
    std::fflush (stdout);
}

const juce::String PluginProcessor::getName() const
{
    return "Halvorn1x";
}

// The engine takes the sample rate from the base at every block; the SysEx
// transmitter's spare MIDI buffer is reserved again, off the audio thread.
void PluginProcessor::prepareToPlay (double, int)
{
    spareMidi.ensureSize (spareMidiBytes);
}

// No block runs from here until the next one: the message thread's changes
// to the notes take effect at once again.
void PluginProcessor::releaseResources()
{
    engine->HostStopped();
}
double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool PluginProcessor::acceptsMidi() const
{
    return true;
}
bool PluginProcessor::producesMidi() const
{
    return true;
}
void PluginProcessor::reset() {}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::hasEditor() const
{
    return true;
}

// One program, "Default", stands for the current sound.
int PluginProcessor::getNumPrograms()
{
    return 1;
}
int PluginProcessor::getCurrentProgram()
{
    return 0;
}
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int)
{
    return "Default";
}
void PluginProcessor::changeProgramName (int, const juce::String&) {}

const juce::String PluginProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String PluginProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool PluginProcessor::isInputChannelStereoPair (int) const
{
    return true;
}
bool PluginProcessor::isOutputChannelStereoPair (int index) const
{
    return index == 0;
}
bool PluginProcessor::silenceInProducesSilenceOut() const
{
    return false;
}
