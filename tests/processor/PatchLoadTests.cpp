// PluginProcessor::loadPatch: the engine's reader plus the settings ints, the
// host notifications and the kept master volume.

#include "PatchTestSupport.h"
#include "state/AlphaJunoSysex.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Records each single-parameter change the processor reports, in order, as an index and value
// pair; whole-processor change notices are ignored.
struct ParameterLog : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Starts from the init fixture and replaces the value line of each listed key; a key the fixture
// lacks is left out silently, because withValue returns the text unchanged.
std::string patchWith (const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string text = fixtureText ("init.repatch");
    for (const auto& [key, value] : rows)
        text = withValue (text, key, value);
    return text;
}
} // namespace

TEST (PatchLoad, settingsFollowTheLoadedSwitches)
{
    struct Case
    {
        const char* key;
        // A pointer to member lets one loop check all four int switch fields.
        int32_t PluginProcessor::*field;
    };
    const Case cases[] = {
        { "aftertouchenabled", &PluginProcessor::aftertouchEnabled },
        { "retrigdco", &PluginProcessor::retriggerDCO },
        { "retriglfo", &PluginProcessor::retriggerLFO },
        { "filtermode", &PluginProcessor::filterType },
    };
    for (const auto& c : cases)
    {
        for (const int value : { 1, 0 })
        {
            ScratchProcessor s;
            // The field starts at the opposite of the file's value, so passing proves loadPatch
            // set it from the loaded patch, first for 1 and then for 0.
            s.processor.get()->*c.field = 1 - value;
            const auto path = s.data.write ("p.repatch", patchWith ({ { c.key, std::to_string (value) } }));

            s.processor->loadPatch (path.c_str());

            EXPECT_EQ (s.processor.get()->*c.field, value) << c.key;
        }
    }
}

// loadPatch keeps the current master volume: the file's 127 is overridden by the 0.3 set before,
// in the engine and in every voice, while other rows such as vcfreso 64 still load.
TEST (PatchLoad, keepsMasterVolumeAndNotifiesEveryParameter)
{
    ScratchProcessor s;
    // setParameter is deprecated in JUCE, so its warning is silenced around the call.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    s.processor->setParameter (43, 0.3f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    const auto path = s.data.write ("p.repatch", patchWith ({ { "vcfreso", "64" }, { "mastervolume", "127" } }));
    ParameterLog log;
    s.processor->addListener (&log);

    s.processor->loadPatch (path.c_str());
    s.processor->removeListener (&log);

    EXPECT_EQ (s.engine.params[43], 0.3f);
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        EXPECT_EQ (s.engine.voices[v]->params[43], 0.3f) << v;
    EXPECT_EQ ((int) (s.engine.params[15] * 127.0f), 64);
    EXPECT_EQ (s.processor->touchedParameter, 43);

    // 61 notifications: one for each parameter index from 0 upward in order, then one more for
    // parameter 43 carrying the kept 0.3.
    ASSERT_EQ (log.changes.size(), 61u);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (log.changes[(size_t) i].first, i);
    EXPECT_EQ (log.changes[48].second, 0.5f); // chord count 3 of 6, as the host sees it
    EXPECT_EQ (log.changes[60], std::make_pair (43, 0.3f));
}

// chordcount 24 / 6 gives 4 notes, chordnote1 508 / 127 gives offset 4, and chordnote3 16129 / 127
// gives 127; the other offsets come from the fixture's own chord rows.
TEST (PatchLoad, chordSurvivesTheHostRoundTrip)
{
    ScratchProcessor s;
    const auto path = s.data.write (
        "p.repatch", patchWith ({ { "chordcount", "24" }, { "chordnote1", "508" }, { "chordnote3", "16129" } }));

    s.processor->loadPatch (path.c_str());

    EXPECT_EQ (s.engine.chordCount, 4);
    const int expected[6] = { 0, 4, 7, 127, 0, 0 };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (s.engine.chordNotes[k], expected[k]) << k;
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_FLOAT_EQ (s.processor->getParameter (48), 4.0f / 6.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    const auto saved = s.data.path() + "saved.repatch";
    // Saving straight after the load must give back the loaded file unchanged.
    ASSERT_TRUE (writePatchFile (s.engine, saved.c_str()));
    EXPECT_EQ (readText (saved), readText (path));
}

// Files that hold no Value element: loading one is refused whole, while
// notes sound and blocks run.
TEST (PatchLoad, aFileThatHoldsNoPatchChangesNothing)
{
    ScratchProcessor s;
    auto& p = *s.processor;
    // Prepares at 44100 Hz with 64-sample blocks so processBlock can render between loads.
    p.setRateAndBufferSizeDetails (44100.0, 64);
    p.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    // Renders one block with every given event at sample 0 on a cleared buffer.
    const auto block = [&] (std::initializer_list<juce::MidiMessage> events)
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e, 0);
        audio.clear();
        p.processBlock (audio, midi);
    };
    // Collects the gate flag of each used voice, to show whether the held notes keep sounding.
    const auto gated = [&]
    {
        std::vector<int> gates;
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
            gates.push_back (s.engine.voices[v]->gate ? 1 : 0);
        return gates;
    };

    // A real patch is loaded and two notes are started first, so there is sounding state that a
    // refused load must leave alone.
    const auto brass = s.data.write ("Synth Brass.repatch", patchWith ({ { "vcffreq", "40" },
                                                                         { "vcfreso", "90" },
                                                                         { "chordcount", "24" },
                                                                         { "chordnote1", "508" },
                                                                         { "aftertouchenabled", "1" },
                                                                         { "retrigdco", "1" },
                                                                         { "retriglfo", "1" },
                                                                         { "filtermode", "0" } }));
    ASSERT_EQ (p.loadPatch (brass.c_str()), PluginProcessor::PatchLoad::loaded);
    block (
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    ASSERT_STREQ (s.engine.patchName, "Synth Brass");
    // At least one voice must be gated before the refused loads are tried.
    ASSERT_NE (gated(), std::vector<int> ((size_t) AlphaJuno::usedVoices, 0));

    // The sysex candidate is a tone dump that writeApr builds from the processor's current
    // toneBytes.
    uint8_t syx[alphajuno::aprSize];
    alphajuno::writeApr (p.toneBytes, syx);
    std::string map = "MidiMapSize = 128\n";
    for (int i = 0; i < 256; ++i)
        map += "-1\n";
    // None of these holds a complete Value element: an empty file, plain text, a MIDI map of 256
    // "-1" lines, a tone sysex, a bare root and an element cut off before its value.
    const std::pair<const char*, std::string> files[] = {
        { "empty.repatch", "" },
        { "notes.txt", "Synth Brass: my favourite\n" },
        { "maptwo.map", map },
        { "tone.syx", std::string ((const char*) syx, sizeof (syx)) },
        { "root.repatch", "<?xml version=\"1.0\"?>\n<ZivarazIzazi version=\"1.0\" >\n</ZivarazIzazi>\n" },
        { "cut.repatch", "<ZivarazIzazi>\n<Value property=\"vcffreq\"  type=\"number\"" },
    };
    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE (name);
        // Snapshots everything a load could change, before the attempt.
        const LoadedSound before (p);
        const auto gates = gated();
        ParameterLog log;
        p.addListener (&log);

        EXPECT_EQ (p.loadPatch (s.data.write (name, text).c_str()), PluginProcessor::PatchLoad::notAPatch);
        p.removeListener (&log);
        // One more block renders after the refused load, so the voices have run again before their
        // gates are compared.
        block ({});

        // A refused load sends the host no parameter notifications.
        EXPECT_TRUE (log.changes.empty());
        LoadedSound (p).expectSameAs (before);
        EXPECT_EQ (gated(), gates);
        EXPECT_EQ (s.engine.keyDown[60], 100);
    }
}

// The settings are derived and the values re-sent even without a file.
TEST (PatchLoad, missingFileStillResendsTheCurrentValues)
{
    // A missing file returns notOpened, yet the switch settings are still derived from the
    // engine's current values, so aftertouchEnabled falls from 1 to 0, and all 61 notifications
    // are sent.
    ScratchProcessor s;
    s.processor->aftertouchEnabled = 1;
    s.engine.params[14] = 0.25f;
    ParameterLog log;
    s.processor->addListener (&log);

    EXPECT_EQ (s.processor->loadPatch ((s.data.path() + "absent.repatch").c_str()),
               PluginProcessor::PatchLoad::notOpened);
    s.processor->removeListener (&log);

    EXPECT_EQ (s.processor->aftertouchEnabled, 0);
    EXPECT_EQ (s.engine.params[14], 0.25f);
    EXPECT_EQ (s.engine.voices[3]->params[14], 0.25f);
    // The engine keeps its current values and the name stays "Init Patch", since no file was read.
    EXPECT_STREQ (s.engine.patchName, "Init Patch");
    EXPECT_EQ (log.changes.size(), 61u);
    EXPECT_EQ (s.processor->touchedParameter, 43);
}

// The audio thread writes the option switches into parameters 55, 56, 57 and
// 59 at every segment start; a load while it renders must still leave the
// patch's switches, not the ones it replaced.
TEST (PatchLoad, switchesFollowThePatchWhileAudioRuns)
{
    ScratchProcessor s;
    auto& p = *s.processor;
    // Small 16-sample blocks make segment starts frequent, so the audio thread has many chances to
    // write the switches during a load.
    p.setRateAndBufferSizeDetails (44100.0, 16);
    const auto on = s.data.write (
        "on.repatch",
        patchWith (
            { { "aftertouchenabled", "1" }, { "retrigdco", "1" }, { "retriglfo", "1" }, { "filtermode", "0" } }));
    const auto off = s.data.write ("off.repatch", patchWith ({ { "filtermode", "1" } }));

    // Starts rendering empty blocks as soon as it is built; its destructor clears running and
    // joins, and because it is declared after s it stops before the processor is destroyed.
    struct AudioThread
    {
        PluginProcessor& processor;
        std::atomic<bool> running { true };
        // Members are initialised in declaration order, so processor and running are set before
        // the thread starts and reads them.
        std::thread thread { [this]
                             {
                                 juce::AudioBuffer<float> buffer (2, 16);
                                 juce::MidiBuffer midi;
                                 while (running)
                                 {
                                     buffer.clear();
                                     processor.processBlock (buffer, midi);
                                 }
                             } };
        ~AudioThread()
        {
            running = false;
            thread.join();
        }
    } audio { p };

    // 300 loads alternate between files with opposite switches, and right after each load the four
    // fields must match that file, whatever the audio thread wrote.
    for (int round = 0; round < 300; ++round)
    {
        const bool patchOn = round % 2 == 0;
        p.loadPatch ((patchOn ? on : off).c_str());
        ASSERT_EQ (p.aftertouchEnabled, patchOn ? 1 : 0) << round;
        ASSERT_EQ (p.retriggerDCO, patchOn ? 1 : 0) << round;
        ASSERT_EQ (p.retriggerLFO, patchOn ? 1 : 0) << round;
        ASSERT_EQ (p.filterType, patchOn ? 0 : 1) << round;
    }
}
