/*
 * Turns the processor's state into an XML block and restores it from one. getStateInformation
 * writes the root attributes from stateAttributes, then an engine element with each parameter and
 * the patch name, then three 128-entry tables, and passes the tree to copyXmlToBinary.
 * setStateInformation has readStateBlock fill a StateBlockContent. Only if the block is accepted
 * does it apply the root attributes, the engine parameters and the tables, in that order.
 */
#include "PluginProcessor.h"

#include "StateAttributes.h"
#include "StateBlockReader.h"
#include "WellFormedUtf8.h"
#include "tables/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace
{
// JUCE writes a double through a cast to int that NaN makes undefined; NaN
// is written as JUCE reads it back.
void setReal (juce::XmlElement& e, const juce::Identifier& name, double value)
{
    if (std::isnan (value))
        e.setAttribute (name, "nan");
    else
        e.setAttribute (name, value);
}

juce::String patchNameText (const char (&patchName)[256])
{
    // The buffer's bytes are made well-formed UTF-8 before they become a juce::String, which is
    // built from the result's c_str and so ends at its first zero byte.
    const auto name = wellFormedUtf8 (patchName, sizeof (patchName));
    return juce::String (juce::CharPointer_UTF8 (name.c_str()));
}

void applyRootAttributes (PluginProcessor& p, const StateBlockContent& content)
{
    for (int a = 0; a < numStateAttributes; ++a)
    {
        const auto& attribute = stateAttributes[a];
        const auto& value = content.root[a];
        // Only the editor sizes skip an absent attribute; every other one is assigned the value
        // content holds for it.
        if (attribute.keepsCurrent && ! value.present)
            continue;
        if (attribute.type == StateAttribute::Type::integer)
        {
            p.*attribute.intField = value.intValue;
            continue;
        }
        // VCFTrim passes both tests and lands in both vcfTrim and programValues[17]; a trim lands
        // only in its field, a program value only in programValues.
        if (attribute.doubleField != nullptr)
            p.*attribute.doubleField = value.doubleValue;
        if (attribute.programIndex >= 0)
            p.programValues[attribute.programIndex] = (float) value.doubleValue;
    }
}

// Values are stored as read: no scaling and no host notification.
void applyEngine (PluginProcessor& p, const StateBlockContent& content)
{
    auto& engine = *p.engine;
    for (int i = 0; i < content.parameterCount; ++i)
    {
        // Indices past 116 have no entry in defaultValues here, so an absent Parameter117 becomes
        // 0.
        const float hostDefault = i <= 116 ? p.defaultValues[i] : 0.0f;
        const float value = content.parameterPresent[i] ? content.parameterValues[i] : hostDefault;
        p.programValues[i] = value;
        engine.setParameterEverywhere (i, value);
    }
    // Both requests are made once, after every parameter is set.
    engine.RequestChordUpdate();
    engine.RequestPatchName (content.patchName);
}

void applyMaps (PluginProcessor& p, const StateBlockContent& content)
{
    constexpr size_t tableBytes = sizeof (content.controllerMap);
    if (content.hasOldControllerMap)
    {
        // The old map is applied entry by entry first, so a block that also holds the new map ends
        // up with the new map whole.
        for (int i = 0; i < StateBlockContent::tableSize; ++i)
        {
            if (content.oldControllerPresent[i])
                p.midiCCMap[i] = content.oldControllerMap[i];
        }
    }
    if (content.hasControllerMap)
        std::memcpy (p.midiCCMap, content.controllerMap, tableBytes);
    if (content.hasKeyMap)
        std::memcpy (p.midiKeyMap, content.keyMap, tableBytes);
    if (content.hasTuningTable)
        std::memcpy (p.tuningTable, content.tuningTable, sizeof (p.tuningTable));
}
} // namespace

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateNames::root);
    for (const auto& attribute : stateAttributes)
    {
        // A real with a program index is written from programValues, so VCFTrim is written from
        // programValues[17], not from vcfTrim.
        if (attribute.type == StateAttribute::Type::integer)
            root.setAttribute (attribute.name, (int) (this->*attribute.intField));
        else if (attribute.programIndex >= 0)
            setReal (root, attribute.name, (double) programValues[attribute.programIndex]);
        else
            setReal (root, attribute.name, this->*attribute.doubleField);
    }

    // With no engine, no engine element is written; on restore, applyEngine needs both an engine
    // and an engine element.
    if (engine != nullptr)
    {
        auto* e = root.createNewChildElement (stateNames::engine);
        e->setAttribute (stateNames::parameterCount, numParameters);
        for (int i = 0; i < numParameters; ++i)
            setReal (*e, stateNames::parameterPrefix + juce::String (i), (double) engine->params[i]);
        char name[sizeof (engine->patchName)];
        engine->CopyPatchName (name);
        e->setAttribute (stateNames::patchName, patchNameText (name));
    }

    auto* cc = root.createNewChildElement (stateNames::controllerMap);
    auto* keys = root.createNewChildElement (stateNames::keyMap);
    auto* tuning = root.createNewChildElement (stateNames::tuningTable);
    for (int i = 0; i < 128; ++i)
        cc->setAttribute (stateNames::controllerPrefix + juce::String (i), (int) midiCCMap[i]);
    for (int i = 0; i < 128; ++i)
        keys->setAttribute (stateNames::keyPrefix + juce::String (i), (int) midiKeyMap[i]);
    for (int i = 0; i < 128; ++i)
        setReal (*tuning, stateNames::notePrefix + juce::String (i), tuningTable[i]);

    copyXmlToBinary (root, destData);
}

// Restores what a valid block holds and ignores an invalid one. The settings
// reach the engine at the next segment; no note is stopped.
void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto content = std::make_unique<StateBlockContent>();
    if (! readStateBlock (static_cast<const uint8_t*> (data), sizeInBytes, *content))
        return;

    // Root attributes go first: when the block has an engine element, applyEngine then overwrites
    // programValues[0] to [parameterCount-1], including the program values just set from the root.
    applyRootAttributes (*this, *content);
    if (engine != nullptr && content->hasEngine)
        applyEngine (*this, *content);
    applyMaps (*this, *content);
}
