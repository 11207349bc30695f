/*
 * Defines the two parameter tables and three lookups on them. parameterTable is indexed by
 * parameter number and gives each host parameter its identifier, display name, step count, text
 * form and host default. reparameters lists the patch-file records; each points at a parameter
 * number and gives the patch file's integer scale for it. initPatchValue turns a record's integer
 * default into the value the parameter holds. hostDefaultValue and parameterSteps check their
 * index, so callers may pass any number.
 */
#include "ParameterTable.h"

namespace
{
// These are the choice texts for TextForm::list rows. Each array holds steps + 1 entries, one per
// position k / steps: the range's 3 steps give the four texts 4' to 32'.
const char* const rangeTexts[] = { "4'", "8'", "16'", "32'" };
const char* const dcoEnvTexts[] = { "Env", "-Env", "Dyn.Env", "-Dyn.Env" };
const char* const pulseTexts[] = { "0", "1", "2", "3(PWM)" };
const char* const sawTexts[] = { "0", "1", "2", "3(PWM)", "4", "5" };
const char* const sixTexts[] = { "0", "1", "2", "3", "4", "5" };
const char* const fourTexts[] = { "0", "1", "2", "3" };
const char* const vcfEnvTexts[] = { "Env", "-Env", "Dyn.Env", "Dyn" };
const char* const vcaEnvTexts[] = { "Env", "Gate", "Dyn.Env", "Dyn.Gate" };

// LIST expands to three initialisers: the form, the array, and its element count taken by sizeof,
// so the count always follows the array. It only works on a real array, not on a pointer. PLAIN
// fills the same three fields with no choices.
#define LIST(texts) TextForm::list, texts, (int) (sizeof (texts) / sizeof (texts[0]))
#define PLAIN(form) TextForm::form, nullptr, 0
} // namespace

// Row n is parameter n. steps counts the intervals of a stepped value, so a row with steps s has s
// + 1 positions. For example, Bender Range's 12 steps give 0, 1/12 up to 12/12, which times12
// shows as 0..12. Rows 39 to 42 have an empty identifier and name. For the raw chord rows 48..54,
// steps equals the max of their patch records: 6 for the count and 127 for the notes.
const ParameterInfo parameterTable[numParameters] = {
    { "kDCORange", "DCO Range", 3, LIST (rangeTexts), 0.5f },
    { "kDCOLfo", "DCO LFO", 1, PLAIN (times127), 0.0f },
    { "kDCOEnv", "DCO Env", 1, PLAIN (times127), 0.0f },
    { "kDCOEnvType", "DCO Env Type", 3, LIST (dcoEnvTexts), 0.0f },
    { "kDCOAftr", "DCO After", 1, PLAIN (times15), 0.0f },
    { "kBenderRange", "Bender Range", 12, PLAIN (times12), 0.0f },
    { "kDCOPulse", "DCO Pulse", 3, LIST (pulseTexts), 0.75f },
    { "kDCOSawtooth", "DCO Saw", 5, LIST (sawTexts), 0.0f },
    { "kDCOSub", "DCO Sub", 5, LIST (sixTexts), 0.0f },
    { "kDCOSubLevel", "DCO Sub Level", 3, LIST (fourTexts), 0.0f },
    { "kDCONoiseLevel", "DCO Noise Level", 3, LIST (fourTexts), 0.0f },
    { "kDCOPWM", "DCO PWM", 1, PLAIN (times127), 0.0f },
    { "kDCOPWMRate", "DCO PWM Rate", 1, PLAIN (times127), 0.0f },
    { "kVCFHPF", "VCF HPF", 3, LIST (fourTexts), 0.0f },
    { "kVCFFreq", "VCF Freq", 1, PLAIN (times127), 0.0f },
    { "kVCFReso", "VCF Reso", 1, PLAIN (times127), 0.0f },
    { "kVCFEnv", "VCF Env", 1, PLAIN (times127), 0.5f },
    { "kVCFEnvType", "VCF Env Type", 3, LIST (vcfEnvTexts), 0.5f },
    { "kVCFLfo", "VCF LFO", 1, PLAIN (times127), 0.0f },
    { "kVCFKeyb", "VCF Keyb", 1, PLAIN (times15), 0.75f },
    { "kVCFAftr", "VCF After", 1, PLAIN (times15), 0.5f },
    { "kVCALevel", "VCA Level", 1, PLAIN (times127), 0.75f },
    { "kVCAEnvType", "VCA Env type", 3, LIST (vcaEnvTexts), 0.5f },
    { "kVCAAftr", "VCA After", 1, PLAIN (times15), 0.5f },
    { "kChorusEnabled", "Chorus Enabled", 1, PLAIN (onOff), 0.5f },
    { "kChorusRate", "Chorus Rate", 1, PLAIN (times127), 0.75f },
    { "kLFORate", "LFO Rate", 1, PLAIN (times127), 0.5f },
    { "kLFODelay", "LFO Delay", 1, PLAIN (times127), 0.5f },
    { "kENVT1", "ENV T1", 1, PLAIN (times127), 0.5f },
    { "kENVL1", "ENV L1", 1, PLAIN (times127), 0.75f },
    { "kENVT2", "ENV T2", 1, PLAIN (times127), 0.5f },
    { "kENVL2", "ENV L2", 1, PLAIN (times127), 0.5f },
    { "kENVT3", "ENV T3", 1, PLAIN (times127), 0.75f },
    { "kENVL3", "ENV L3", 1, PLAIN (times127), 0.5f },
    { "kENVT4", "ENV T4", 1, PLAIN (times127), 0.5f },
    { "kENVKeyb", "ENV Keyb", 1, PLAIN (times15), 0.75f },
    { "kPortamentoTime", "Porta Time", 1, PLAIN (times127), 0.5f },
    { "kPortamentoMode", "Porta Mode", 1, PLAIN (onOff), 0.5f },
    { "kPolyMode", "Poly Mode", 1, PLAIN (onOff), 0.75f },
    { "", "", 1, PLAIN (times127), 0.75f },
    { "", "", 1, PLAIN (times127), 0.75f },
    { "", "", 1, PLAIN (times127), 0.5f },
    { "", "", 1, PLAIN (times127), 0.75f },
    { "kMasterVolume", "Master Volume", 1, PLAIN (times127), 0.5f },
    { "kWheelPitch", "Pitch Wheel", 1, PLAIN (times127), 0.5f },
    { "kWheelModulation", "Pitch Mod", 1, PLAIN (times127), 0.75f },
    { "kChordMemory", "Chord Memory", 1, PLAIN (onOff), 0.5f },
    { "kChordMode", "Chord Mode", 1, PLAIN (onOff), 0.75f },
    { "kParameterChordCount", "Chord Count", 6, PLAIN (raw), 0.5f },
    { "kParameterChordNote0", "Chord Note 0", 127, PLAIN (raw), 0.0f },
    { "kParameterChordNote1", "Chord Note 1", 127, PLAIN (raw), 0.0f },
    { "kParameterChordNote2", "Chord Note 2", 127, PLAIN (raw), 0.0f },
    { "kParameterChordNote3", "Chord Note 3", 127, PLAIN (raw), 0.0f },
    { "kParameterChordNote4", "Chord Note 4", 127, PLAIN (raw), 0.0f },
    { "kParameterChordNote5", "Chord Note 5", 127, PLAIN (raw), 1.0f },
    { "kParameterAftertouchEnabled", "Aftertouch", 1, PLAIN (times127), 0.5f },
    { "kParameterRetrigDCO", "Retrig DCO", 1, PLAIN (times127), 0.0f },
    { "kParameterRetrigLFO", "Retrig LFO", 1, PLAIN (times127), 0.5f },
    { "kVCFFilterModulation", "Filter Mod", 1, PLAIN (times127), 1.0f },
    { "kParameterFilterType", "Filter Type", 1, PLAIN (times127), 0.0f },
};

// The patch-file records are in file order, not parameter order. Each index is a parameter number;
// max is the full scale the file stores, and def is the init value on that scale, e.g. dcorange's
// 2 of 3. Parameters 38 and 43 each appear in two records with different names, scales and groups:
// volume on 0..1 and mastervolume on 0..127 both write parameter 43.
const ReParameter reparameters[numReparameters] = {
    { "lforate", "LFO Rate", 26, 0, 127, 0, 0 },
    { "lfodelay", "LFO Delay", 27, 0, 127, 0, 0 },
    { "dcorange", "DCO Range", 0, 0, 3, 2, 0 },
    { "dcolfo", "DCO LFO", 1, 0, 127, 0, 0 },
    { "dcopulse", "DCO Pulse", 6, 0, 3, 0, 0 },
    { "dcosaw", "DCO Saw", 7, 0, 5, 1, 0 },
    { "dcosub", "DCO Sub", 8, 0, 5, 0, 0 },
    { "dcosublevel", "Sub Level", 9, 0, 3, 0, 0 },
    { "dconoiselevel", "Noise Level", 10, 0, 3, 0, 0 },
    { "dcopwm", "DCO PWM", 11, 0, 127, 0, 0 },
    { "dcopwmrate", "DCO PWM Rate", 12, 0, 127, 0, 0 },
    { "dcoenvdepth", "DCO Env", 2, 0, 127, 0, 0 },
    { "dcoenvmode", "DCO Env Mode", 3, 0, 3, 0, 0 },
    { "vcfhpf", "VCF HPF", 13, 0, 3, 0, 0 },
    { "vcffreq", "VCF Freq", 14, 0, 127, 127, 0 },
    { "vcfreso", "VCF Reso", 15, 0, 127, 0, 0 },
    { "vcflfo", "VCF LFO", 18, 0, 127, 0, 0 },
    { "vcfenv", "VCF ENV", 16, 0, 127, 0, 0 },
    { "vcfenvmode", "VCF Env Mode", 17, 0, 3, 0, 0 },
    { "vcfkeyfollow", "VCF Key Follow", 19, 0, 127, 0, 0 },
    { "vcalevel", "VCA Level", 21, 0, 127, 0, 0 },
    { "vcaenv", "VCA Env Mode", 22, 0, 3, 1, 0 },
    { "envt1", "Env T1", 28, 0, 127, 0, 0 },
    { "envl1", "Env L1", 29, 0, 127, 0, 0 },
    { "envt2", "Env T2", 30, 0, 127, 0, 0 },
    { "envl2", "Env L2", 31, 0, 127, 0, 0 },
    { "envt3", "Env T3", 32, 0, 127, 0, 0 },
    { "envl3", "Env L3", 33, 0, 127, 0, 0 },
    { "envt4", "Env T4", 34, 0, 127, 0, 0 },
    { "envkeyfollow", "Env Key Follow", 35, 0, 127, 0, 0 },
    { "portatime", "Porta Time", 36, 0, 127, 0, 0 },
    { "portamode", "Porta Mode", 37, 0, 1, 0, 0 },
    { "benderrange", "Bender Range", 5, 0, 12, 12, 0 },
    { "monopoly", "Poly Mode", 38, 0, 1, 1, 0 },
    { "chorusenabled", "Chorus", 24, 0, 1, 0, 0 },
    { "chorusrate", "Chorus Rate", 25, 0, 127, 0, 0 },
    { "volume", "Master Volume", 43, 0, 1, 1, 4 },
    { "dcoafterdepth", "DCO After", 4, 0, 127, 0, 0 },
    { "vcfafterdepth", "VCF After", 20, 0, 127, 0, 0 },
    { "vcaafterdepth", "VCA After", 23, 0, 127, 0, 0 },
    { "polymode", "Poly Mode", 38, 0, 1, 1, 2 },
    { "mastervolume", "Master Volume", 43, 0, 127, 100, 1 },
    { "chordmode", "Chord Mode", 47, 0, 1, 0, 1 },
    { "chordmemory", "Chord Write", 46, 0, 1, 0, 1 },
    { "chordcount", "Chord Count", 48, 0, 6, 3, 1 },
    { "chordnote0", "Chord Note 0", 49, 0, 127, 0, 1 },
    { "chordnote1", "Chord Note 1", 50, 0, 127, 3, 1 },
    { "chordnote2", "Chord Note 2", 51, 0, 127, 5, 1 },
    { "chordnote3", "Chord Note 3", 52, 0, 127, 9, 1 },
    { "chordnote4", "Chord Note 4", 53, 0, 127, 11, 1 },
    { "chordnote5", "Chord Note 5", 54, 0, 127, 13, 1 },
    { "aftertouchenabled", "Aftertouch Enabled", 55, 0, 1, 0, 1 },
    { "retrigdco", "Retrig DCO", 56, 0, 1, 0, 1 },
    { "retriglfo", "Retrig LFO", 57, 0, 1, 0, 1 },
    { "filtermode", "Filter Mode", 59, 0, 1, 0, 1 },
};

// Any index outside 0..59, such as the LED row's -1, counts as one step, which panelChoiceSteps
// then treats as a freely moving control.
int parameterSteps (int index)
{
    return index >= 0 && index < numParameters ? parameterTable[index].steps : 1;
}

// Dividing by max maps the file scale onto 0..1: mastervolume's 100 of 127 gives about 0.787, and
// dcorange's 2 of 3 gives about 0.667. Raw rows keep the number itself, so chordnote2's 5 stays
// 5.0. Every record shown has a max of at least 1, so the division never meets zero.
float initPatchValue (const ReParameter& row)
{
    if (isRawParameter (row.index))
        return (float) row.def;
    return (float) row.def / (float) row.max;
}

// There are three bands: 0..59 read the table, 73..83 give 1.0, and everything else, including
// 60..72 and negative numbers, gives 0.
float hostDefaultValue (int index)
{
    if (index >= 0 && index < numParameters)
        return parameterTable[index].hostDefault;
    if (index >= 73 && index <= 83)
        return 1.0f;
    return 0.0f;
}
