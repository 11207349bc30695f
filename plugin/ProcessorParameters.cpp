#include "PluginProcessor.h"

#include "tables/ParameterTable.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

int PluginProcessor::getNumParameters()
{
    return numParameters;
}

const juce::String PluginProcessor::getParameterName (int index)
{
    if (index < 0 || index >= numParameters)
        return {};
    return parameterTable[index].name;
}

juce::String PluginProcessor::getParameterID (int index)
{
    if (index < 0 || index >= numParameters)
        return {};
    return parameterTable[index].identifier;
}

float PluginProcessor::getParameter (int index)
{
    if (index < 0 || index >= numParameters)
        return 0.0f;
    // The raw chord parameters are offered to the host divided by their steps.
    if (isRawParameter (index))
        return engine->params[index] / AlphaJuno::getParameterMax (index);
    return engine->params[index];
}

const juce::String PluginProcessor::getParameterText (int index)
{
    char text[48];
    engine->getParameterText (index, text);
    return text;
}

float PluginProcessor::getParameterDefaultValue (int index)
{
    return index >= 0 && index <= 116 ? defaultValues[index] : 0.0f;
}

// The host's and the editor's parameter changes, on the message thread:
// plain stores, and the chord handed over to the audio thread.
void PluginProcessor::setParameter (int index, float value)
{
    storeParameter (index, value);
    if (isRawParameter (index))
        engine->RequestChordUpdate();
}

// Learned controllers and received SysEx, on the audio thread, which owns
// the chord.
void PluginProcessor::setParameterFromAudio (int index, float value)
{
    storeParameter (index, value);
    if (isRawParameter (index))
        engine->UpdateChord();
}

void PluginProcessor::storeParameter (int index, float value)
{
    touchedParameter = index;
    if (isRawParameter (index))
        value *= AlphaJuno::getParameterMax (index);
    engine->setParameterEverywhere (index, value);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
