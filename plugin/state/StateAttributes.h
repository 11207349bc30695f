#pragma once

#include "PluginProcessor.h"

// The root attributes of the state block, in the writer's order, with the
// processor field each is written from and read into.
struct StateAttribute
{
    enum class Type
    {
        integer, // written and read as JUCE writes and reads an int
        real     // as JUCE writes and reads a double
    };

    const char* name;
    Type type;
    int32_t PluginProcessor::*intField;
    double PluginProcessor::*doubleField;
    int programIndex;     // entry of programValues written from and read into, or -1
    double readerDefault; // when the attribute is absent
    bool keepsCurrent;    // absent: the field keeps its value
};

constexpr int numStateAttributes = 45;

extern const StateAttribute stateAttributes[numStateAttributes];

// Element tags and child attribute names of the block: the root, its
// children in the writer's order, then the controller map of older blocks,
// which is only read.
namespace stateNames
{
constexpr const char* root = "MYPLUGINSETTINGS";
constexpr const char* engine = "Halvorn1x";
constexpr const char* parameterCount = "NumberOfParameters";
constexpr const char* parameterPrefix = "Parameter"; // followed by the decimal number
constexpr const char* patchName = "PatchName";
constexpr const char* controllerMap = "MidiCCMap";
constexpr const char* controllerPrefix = "cc";
constexpr const char* keyMap = "MidiKeyMap";
constexpr const char* keyPrefix = "key";
constexpr const char* tuningTable = "TuningTable";
constexpr const char* notePrefix = "note";
constexpr const char* oldControllerMap = "midicc"; // and of its entries, followed by the number
constexpr const char* oldController = "controller";
} // namespace stateNames
