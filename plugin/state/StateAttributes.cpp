/*
 * Lists the 45 root attributes of the state block in the order getStateInformation writes them.
 * Each entry ties its attribute to an int field, a double field, an entry of programValues, or a
 * double field and an entry together. The small builders fix the type and the target, so each
 * entry reads as a name, a target and a default. applyRootAttributes pairs content.root[a] with
 * entry a, so writer and reader both depend on this order.
 */
#include "StateAttributes.h"

namespace
{
using P = PluginProcessor;
using Type = StateAttribute::Type;

// Editor sizes keep their current value when the block lacks them, so their 0.0 default is never
// applied.
constexpr StateAttribute editorSize (const char* name, int32_t P::*field)
{
    return { name, Type::integer, field, nullptr, -1, 0.0, true };
}

// The default is held as a double; a block without VCAClicks, for example, is read as 1.
constexpr StateAttribute setting (const char* name, int32_t P::*field, int readerDefault)
{
    return { name, Type::integer, field, nullptr, -1, (double) readerDefault, false };
}

constexpr StateAttribute trim (const char* name, double P::*field, double readerDefault)
{
    return { name, Type::real, nullptr, field, -1, readerDefault, false };
}

// Has no processor field: the value is written from and read into programValues[index] only.
constexpr StateAttribute programValue (const char* name, int index, double readerDefault)
{
    return { name, Type::real, nullptr, nullptr, index, readerDefault, false };
}
} // namespace

// Entries follow the writer's order, not the program index: Pattern (entry 7) comes after Drive
// (entry 10).
const StateAttribute stateAttributes[numStateAttributes] = {
    editorSize ("uiWidth", &P::uiWidth),
    editorSize ("uiHeight", &P::uiHeight),
    programValue ("Tuning", 0, 0.5),
    programValue ("Cutoff", 1, 0.0),
    programValue ("Resonance", 2, 0.0),
    programValue ("Envmod", 3, 0.0),
    programValue ("Decay", 4, 0.0),
    programValue ("Accent", 5, 0.0),
    programValue ("Volume", 6, 0.5),
    programValue ("Waveform", 8, 0.0),
    programValue ("Highpass", 9, 0.0),
    programValue ("Drive", 10, 0.5),
    programValue ("Pattern", 7, 0.0),
    setting ("MidiMode", &P::midiMode, 0),
    setting ("SyncMode", &P::syncMode, 0),
    setting ("MidiOutput", &P::midiOutput, 0),
    setting ("UseVibrato", &P::useVibrato, 0),
    setting ("VCAClicks", &P::vcaClicks, 1),
    setting ("VCANoise", &P::vcaNoise, 1),
    setting ("DefectSlide", &P::defectSlide, 0),
    setting ("DefectAccent", &P::defectAccent, 0),
    setting ("Oversampling", &P::oversampling, 0),
    setting ("VCOMode", &P::vcoMode, 1),
    setting ("OutputClipping", &P::outputClipping, 0),
    setting ("PatternLock", &P::patternLock, 0),
    setting ("PatternKnob", &P::patternKnob, 0),
    setting ("ShowSticker", &P::showSticker, 1),
    setting ("VCOPhaseReset", &P::vcoPhaseReset, 0),
    setting ("ImprovedEmulation", &P::improvedEmulation, 1),
    trim ("ResoTrim", &P::resoTrim, 0.5),
    // Written from programValues entry 17, read through vcfTrim into it.
    { "VCFTrim", Type::real, nullptr, &P::vcfTrim, 17, 0.5, false },
    trim ("GateTrim", &P::gateTrim, 0.5),
    trim ("TuningTrim", &P::tuningTrim, 0.5),
    setting ("TuningMode", &P::tuningMode, 0),
    programValue ("BassBoost", 16, 0.5),
    programValue ("TrebleBoost", 18, 0.0),
    setting ("EmulationEngine", &P::emulationEngine, 4),
    setting ("ProgrammingMode", &P::programmingMode, 0),
    setting ("transmitSysex", &P::transmitSysex, 0),
    setting ("receiveSysex", &P::receiveSysex, 0),
    setting ("retriggerDCO", &P::retriggerDCO, 0),
    setting ("retriggerLFO", &P::retriggerLFO, 0),
    setting ("aftertouchEnabled", &P::aftertouchEnabled, 0),
    setting ("filterType", &P::filterType, 1),
    setting ("useMTS", &P::useMTS, 0),
};
