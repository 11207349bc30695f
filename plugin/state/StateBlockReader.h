#pragma once

#include "StateAttributes.h"

#include <cstdint>
#include <string>

// Everything a valid state block holds, read without touching the processor.
struct StateBlockContent
{
    static constexpr int parameterSlots = 128; // the engine's params
    static constexpr int tableSize = 128;

    // Root attributes in stateAttributes order: the value read, or the
    // reader default when the attribute is absent.
    struct RootValue
    {
        bool present = false;
        int32_t intValue = 0;
        double doubleValue = 0.0;
    };
    RootValue root[numStateAttributes];

    // The engine child. Parameters 0 .. parameterCount - 1 are read; an
    // absent one takes its host default when the block is applied.
    bool hasEngine = false;
    int parameterCount = 0;
    bool parameterPresent[parameterSlots] = {};
    float parameterValues[parameterSlots] = {};
    char patchName[256] = {}; // UTF-8, at most 255 bytes, NUL-terminated

    // The old controller map form: only the entries present change.
    bool hasOldControllerMap = false;
    bool oldControllerPresent[tableSize] = {};
    int32_t oldControllerMap[tableSize] = {};

    bool hasControllerMap = false;
    int32_t controllerMap[tableSize] = {};
    bool hasKeyMap = false;
    int32_t keyMap[tableSize] = {};
    bool hasTuningTable = false;
    double tuningTable[tableSize] = {};
};

// Reads a state block (JUCE's binary XML wrapper: magic 0x21324356, the
// text's length n, n bytes of XML, a 0). False, with content unspecified and
// the reason in `refusal` when one is given, for a block that is too short,
// has another magic or n = 0, holds a text the guarded XML parser refuses
// (GuardedXml.h) or has another root; nothing beyond size is read. Every
// reader of a state block goes through here.
bool readStateBlock (const uint8_t* data, int size, StateBlockContent& content, std::string* refusal = nullptr);
