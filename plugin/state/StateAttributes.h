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
