#include "FactoryPatches.h"

#include "../StdoutDiverted.h"
#include "engine/AlphaJuno.h"
#include "mts/MTSClient.h"
#include "state/PatchFile.h"
#include "tables/ParameterTable.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
using Values = std::vector<std::pair<const char*, int>>;

// Rows every patch starts from before its own values: poly, no glide, a
// bend of two semitones, the mod wheel off, the Alpha Juno / MKS-50 filter,
// master volume at 100 and the playing switches off.
const Values performanceDefaults = {
    { "monopoly", 1 },      { "portamode", 0 },     { "portatime", 0 },         { "benderrange", 2 },
    { "dcoafterdepth", 0 }, { "vcfafterdepth", 0 }, { "vcaafterdepth", 0 },     { "mastervolume", 100 },
    { "chordmode", 0 },     { "chordmemory", 0 },   { "aftertouchenabled", 0 }, { "retrigdco", 0 },
    { "retriglfo", 0 },     { "filtermode", 1 },
};

// The chord a patch offers to Chord Mode unless it records its own.
const std::vector<int> majorTriad = { 0, 4, 7 };

std::vector<FactoryPatch> makePatches()
{
    // Rows, in the order of the front panel: LFO; DCO range, waveforms,
    // levels, PWM, pitch envelope; HPF; VCF; VCA; envelope T1 L1 T2 L2 T3
    // L3 T4 and key follow; chorus; then the performance rows that differ
    // from the defaults above.
    //
    // Levels: eight keys struck at full velocity peak below -1 dBFS, and one
    // key of any patch comes within 6 dB of the loudest (its loudest 100 ms).
    // VCA Level sets a patch's level where the VCA follows the gate or the
    // filter envelope must keep its depth; elsewhere the envelope levels do,
    // with VCF Env raised to keep the filter's sweep.
    std::vector<FactoryPatch> p;

    // Start-up sound: one bright saw with a quiet sub-octave square, the
    // filter a little over halfway and opened by a velocity-sensitive
    // envelope, a piano-like decay to a held level, chorus. Plays as keys,
    // comps as a pad; the mod wheel adds vibrato.
    p.push_back ({ "Hint",
                   {
                       { "lforate", 90 },       { "lfodelay", 60 },    { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 0 },       { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 1 },
                       { "dconoiselevel", 0 },  { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },     { "vcfhpf", 1 },       { "vcffreq", 78 },      { "vcfreso", 10 },
                       { "vcflfo", 0 },         { "vcfenv", 45 },      { "vcfenvmode", 2 },    { "vcfkeyfollow", 70 },
                       { "vcalevel", 127 },     { "vcaenv", 0 },       { "envt1", 8 },         { "envl1", 127 },
                       { "envt2", 55 },         { "envl2", 95 },       { "envt3", 60 },        { "envl3", 80 },
                       { "envt4", 55 },         { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 35 },
                       { "dcoafterdepth", 30 },
                   },
                   majorTriad });

    // Mono bass: saw and square with a quiet square an octave below, the
    // bass boost on (loud by itself: little drive); a resonant filter
    // snapped open by the envelope and falling back, the VCA on the gate so
    // the note stays full while held. Legato notes slide.
    p.push_back ({ "Round Bass",
                   {
                       { "lforate", 90 },      { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 1 },      { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 1 },
                       { "dconoiselevel", 0 }, { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },    { "vcfhpf", 0 },       { "vcffreq", 56 },      { "vcfreso", 35 },
                       { "vcflfo", 0 },        { "vcfenv", 75 },      { "vcfenvmode", 2 },    { "vcfkeyfollow", 40 },
                       { "vcalevel", 20 },     { "vcaenv", 1 },       { "envt1", 0 },         { "envl1", 127 },
                       { "envt2", 50 },        { "envl2", 40 },       { "envt3", 55 },        { "envl3", 30 },
                       { "envt4", 30 },        { "envkeyfollow", 0 }, { "chorusenabled", 0 }, { "chorusrate", 0 },
                       { "monopoly", 0 },      { "portatime", 12 },
                   },
                   majorTriad });

    // Slow pad: the Juno PWM saw swept by the PWM LFO, a half-open filter
    // that breathes with the LFO, an attack of about a second, a long release
    // and a slow chorus.
    p.push_back ({ "Warm Pad",
                   {
                       { "lforate", 60 },       { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 0 },       { "dcosaw", 3 },       { "dcosub", 0 },        { "dcosublevel", 0 },
                       { "dconoiselevel", 0 },  { "dcopwm", 70 },      { "dcopwmrate", 35 },   { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },     { "vcfhpf", 1 },       { "vcffreq", 72 },      { "vcfreso", 12 },
                       { "vcflfo", 20 },        { "vcfenv", 34 },      { "vcfenvmode", 0 },    { "vcfkeyfollow", 60 },
                       { "vcalevel", 100 },     { "vcaenv", 0 },       { "envt1", 78 },        { "envl1", 81 },
                       { "envt2", 95 },         { "envl2", 94 },       { "envt3", 90 },        { "envl3", 89 },
                       { "envt4", 88 },         { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 25 },
                       { "dcoafterdepth", 25 },
                   },
                   majorTriad });

    // Mono lead: saw and square together through a resonant filter that
    // follows the keyboard; vibrato fades in after the note starts, legato
    // notes glide.
    p.push_back ({ "Glide Lead",
                   {
                       { "lforate", 92 },      { "lfodelay", 75 },    { "dcorange", 1 },      { "dcolfo", 11 },
                       { "dcopulse", 1 },      { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 1 },
                       { "dconoiselevel", 0 }, { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },    { "vcfhpf", 1 },       { "vcffreq", 80 },      { "vcfreso", 45 },
                       { "vcflfo", 0 },        { "vcfenv", 40 },      { "vcfenvmode", 0 },    { "vcfkeyfollow", 90 },
                       { "vcalevel", 81 },     { "vcaenv", 0 },       { "envt1", 4 },         { "envl1", 127 },
                       { "envt2", 60 },        { "envl2", 100 },      { "envt3", 60 },        { "envl3", 100 },
                       { "envt4", 40 },        { "envkeyfollow", 0 }, { "chorusenabled", 0 }, { "chorusrate", 0 },
                       { "monopoly", 0 },      { "portatime", 40 },
                   },
                   majorTriad });

    // Brass: a saw behind a low filter that the envelope swells open over
    // the first tenth of a second and lets settle to a mellow hold; velocity
    // sets how bright.
    p.push_back ({ "Synth Brass",
                   {
                       { "lforate", 88 },       { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 0 },       { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 0 },
                       { "dconoiselevel", 0 },  { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },     { "vcfhpf", 1 },       { "vcffreq", 50 },      { "vcfreso", 8 },
                       { "vcflfo", 0 },         { "vcfenv", 95 },      { "vcfenvmode", 2 },    { "vcfkeyfollow", 80 },
                       { "vcalevel", 110 },     { "vcaenv", 0 },       { "envt1", 38 },        { "envl1", 127 },
                       { "envt2", 62 },         { "envl2", 85 },       { "envt3", 70 },        { "envl3", 80 },
                       { "envt4", 45 },         { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 45 },
                       { "dcoafterdepth", 25 },
                   },
                   majorTriad });

    // Pluck: a thin pulse and saw, the high-pass taking out the body; filter
    // and VCA both on a fast decay to silence, louder and brighter with
    // velocity, the filter following the keyboard.
    p.push_back ({ "Pluck",
                   {
                       { "lforate", 90 },      { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 2 },      { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 0 },
                       { "dconoiselevel", 0 }, { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },    { "vcfhpf", 2 },       { "vcffreq", 62 },      { "vcfreso", 30 },
                       { "vcflfo", 0 },        { "vcfenv", 85 },      { "vcfenvmode", 2 },    { "vcfkeyfollow", 110 },
                       { "vcalevel", 115 },    { "vcaenv", 2 },       { "envt1", 0 },         { "envl1", 127 },
                       { "envt2", 52 },        { "envl2", 30 },       { "envt3", 62 },        { "envl3", 0 },
                       { "envt4", 45 },        { "envkeyfollow", 3 }, { "chorusenabled", 1 }, { "chorusrate", 50 },
                   },
                   majorTriad });

    // Organ: square waves at 8' and 16' with the 8' saw-square blend, an
    // open filter without envelope, keyed on and off by an envelope that
    // jumps to its level and holds it (the attack aims at 1.25 x L1, about
    // L2);
    // the fast chorus stands in for a rotary speaker.
    p.push_back ({ "Drawbar Organ",
                   {
                       { "lforate", 90 },       { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 1 },       { "dcosaw", 2 },       { "dcosub", 0 },        { "dcosublevel", 2 },
                       { "dconoiselevel", 0 },  { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },     { "vcfhpf", 1 },       { "vcffreq", 105 },     { "vcfreso", 0 },
                       { "vcflfo", 0 },         { "vcfenv", 0 },       { "vcfenvmode", 0 },    { "vcfkeyfollow", 60 },
                       { "vcalevel", 60 },      { "vcaenv", 0 },       { "envt1", 0 },         { "envl1", 50 },
                       { "envt2", 0 },          { "envl2", 62 },       { "envt3", 0 },         { "envl3", 62 },
                       { "envt4", 10 },         { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 100 },
                       { "dcoafterdepth", 20 },
                   },
                   majorTriad });

    // Strings: the PWM saw with a faster PWM for the ensemble shimmer, the
    // lows thinned by the high-pass, a soft attack and release, delayed
    // vibrato and a quick chorus.
    p.push_back ({ "String Ensemble",
                   {
                       { "lforate", 95 },      { "lfodelay", 85 },    { "dcorange", 1 },      { "dcolfo", 6 },
                       { "dcopulse", 0 },      { "dcosaw", 3 },       { "dcosub", 0 },        { "dcosublevel", 0 },
                       { "dconoiselevel", 0 }, { "dcopwm", 50 },      { "dcopwmrate", 50 },   { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },    { "vcfhpf", 2 },       { "vcffreq", 88 },      { "vcfreso", 0 },
                       { "vcflfo", 0 },        { "vcfenv", 15 },      { "vcfenvmode", 0 },    { "vcfkeyfollow", 80 },
                       { "vcalevel", 90 },     { "vcaenv", 0 },       { "envt1", 65 },        { "envl1", 115 },
                       { "envt2", 75 },        { "envl2", 120 },      { "envt3", 75 },        { "envl3", 120 },
                       { "envt4", 78 },        { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 70 },
                   },
                   majorTriad });

    // Chord memory: Chord Mode on with a minor seventh recorded, so one key
    // plays root, minor third, fifth and minor seventh; a short, resonant
    // stab that decays to a quiet hold.
    p.push_back ({ "Minor 7th Chord",
                   {
                       { "lforate", 90 },      { "lfodelay", 0 },     { "dcorange", 1 },      { "dcolfo", 0 },
                       { "dcopulse", 0 },      { "dcosaw", 1 },       { "dcosub", 0 },        { "dcosublevel", 0 },
                       { "dconoiselevel", 0 }, { "dcopwm", 0 },       { "dcopwmrate", 0 },    { "dcoenvdepth", 0 },
                       { "dcoenvmode", 0 },    { "vcfhpf", 1 },       { "vcffreq", 70 },      { "vcfreso", 25 },
                       { "vcflfo", 0 },        { "vcfenv", 60 },      { "vcfenvmode", 2 },    { "vcfkeyfollow", 70 },
                       { "vcalevel", 90 },     { "vcaenv", 0 },       { "envt1", 0 },         { "envl1", 127 },
                       { "envt2", 58 },        { "envl2", 70 },       { "envt3", 64 },        { "envl3", 55 },
                       { "envt4", 52 },        { "envkeyfollow", 0 }, { "chorusenabled", 1 }, { "chorusrate", 40 },
                       { "chordmode", 1 },
                   },
                   { 0, 3, 7, 10 } });

    return p;
}

// Every row with that property name (two rows carry Master Volume and Poly
// Mode each); false when none has it.
bool setRow (AlphaJuno& engine, const char* property, int fileValue)
{
    bool found = false;
    for (const auto& row : reparameters)
    {
        if (std::strcmp (row.name, property) != 0)
            continue;
        engine.setParameterEverywhere (row.index, patchValueFromFile (fileValue, row.max));
        found = true;
    }
    return found;
}

struct Engine
{
    MTSClient* client = mts::registerClient();
    std::unique_ptr<AlphaJuno> engine;

    Engine()
    {
        const StdoutDiverted quiet (true);
        engine = std::make_unique<AlphaJuno> (client);
    }

    ~Engine()
    {
        engine.reset();
        mts::deregisterClient (client);
    }
};
} // namespace

const std::vector<FactoryPatch>& factoryPatches()
{
    static const std::vector<FactoryPatch> patches = makePatches();
    return patches;
}

std::vector<std::string> writeFactoryPatches (const std::string& folder, std::string& error)
{
    Engine e;
    AlphaJuno& engine = *e.engine;
    std::vector<std::string> written;

    for (const auto& patch : factoryPatches())
    {
        engine.InitPatch();
        for (const auto* values : { &performanceDefaults, &patch.values })
        {
            for (const auto& [property, value] : *values)
            {
                if (! setRow (engine, property, value))
                {
                    error = std::string (patch.name) + ": no patch-file row is named \"" + property + "\"";
                    return written;
                }
            }
        }

        if (patch.chord.empty() || patch.chord.size() > 6)
        {
            error = std::string (patch.name) + ": a chord holds 1 to 6 notes";
            return written;
        }
        engine.chordCount = (int) patch.chord.size();
        for (int k = 0; k < 6; ++k)
            engine.chordNotes[k] = k < engine.chordCount ? patch.chord[(size_t) k] : 0;
        std::snprintf (engine.patchName, sizeof (engine.patchName), "%s", patch.name);

        const std::string path = folder + "/" + patch.name + ".repatch";
        bool ok;
        {
            const StdoutDiverted quiet (true); // the writer reports a failure on standard output
            ok = writePatchFile (engine, path.c_str());
        }
        if (! ok)
        {
            error = "could not write " + path;
            return written;
        }
        written.push_back (path);
    }
    return written;
}
