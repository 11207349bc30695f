#pragma once

#include "engine/AlphaJuno.h"

#include <sstream>
#include <string>

// What every voice's note fields must hold between two blocks, whatever
// played: a voice that is not gated has been released (release stage, gate
// level 0), as only a release clears the gate and it sets both; a gate
// level of 1 comes with an envelope stage before the release, as only a
// note start or an envelope restart sets it and both set stage 0. Two
// threads writing a voice's fields at once leave mixtures such as a voice
// that is neither gated nor in its release, which sounds for ever. (A
// gated voice may be silent and inactive: a glide onto a released voice
// gates it without restarting its envelope.) Empty when they hold, else
// what broke.
inline std::string voiceFieldsProblem (const AlphaJuno& engine)
{
    std::ostringstream problems;
    for (int i = 0; i < AlphaJuno::usedVoices; ++i)
    {
        const auto& v = *engine.voices[i];
        const bool released = v.envStage == 5 && v.gateLevel == 0.0;
        const bool consistent = v.envStage >= 0 && v.envStage <= 5 && (v.gateLevel == 0.0 || v.gateLevel == 1.0) &&
                                (v.gate || released) && (v.gateLevel == 0.0 || v.envStage < 5);
        if (! consistent)
            problems << "voice " << i << ": gate " << v.gate << ", active " << v.active << ", envelope stage "
                     << v.envStage << ", gate level " << v.gateLevel << "; ";
    }
    return problems.str();
}

// After all notes off with the pedal up: no key down and no voice gated.
inline std::string notesOffProblem (const AlphaJuno& engine)
{
    std::ostringstream problems;
    for (int k = 0; k < 128; ++k)
        if (engine.keyDown[k] != 0)
            problems << "key " << k << " down; ";
    for (int i = 0; i < AlphaJuno::usedVoices; ++i)
        if (engine.voices[i]->gate)
            problems << "voice " << i << " gated; ";
    return problems.str();
}
