#include "../processor/ProcessorFixture.h"
#include "AllocationCounter.h"
#include "engine/VoicePack.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Keeps the compiler from eliding the allocations under test.
void* volatile escape = nullptr;

// A host's audio callback: it owns its buffers and reuses them block after
// block, as JUCE's AudioProcessorPlayer does.
struct Host
{
    std::unique_ptr<PluginProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    Host (double sampleRate, int maxBlock, int channels)
        : processor (makeProcessor (sampleRate, maxBlock))
        , buffer (channels, maxBlock)
    {
        midi.ensureSize (4096);
    }

    // Renders numSamples with the given raw events and counts allocations.
    long block (int numSamples, const std::vector<std::vector<uint8_t>>& events = {})
    {
        midi.clear();
        int position = 0;
        for (const auto& e : events)
            midi.addEvent (e.data(), (int) e.size(), position++ % (numSamples > 0 ? numSamples : 1));
        buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);
        buffer.clear();

        AllocationScope scope;
        processor->processBlock (buffer, midi);
        return scope.count();
    }
};

std::vector<uint8_t> scaleOctaveTuning()
{
    std::vector<uint8_t> m = { 0xF0, 0x7F, 0x7F, 0x08, 0x08, 0x03, 0x7F, 0x7F };
    for (int pc = 0; pc < 12; ++pc)
        m.push_back ((uint8_t) (0x40 + pc));
    m.push_back (0xF7);
    return m;
}
} // namespace

TEST (AllocationCounter, seesAllocations)
{
    AllocationScope scope;
    auto* block = new int[16];
    escape = block;
    delete[] block;
    void* raw = std::malloc (32);
    escape = raw;
    std::free (raw);
    EXPECT_EQ (scope.count(), AllocationScope::countsMalloc() ? 2 : 1);
}

TEST (AudioThread, playingDoesNotAllocate)
{
    Host host (44100.0, 512, 2);
    host.processor->transmitSysex = 0;
    host.processor->setParameter (24, 1.0f); // chorus on
    host.processor->setParameter (38, 1.0f); // poly

    std::vector<std::vector<uint8_t>> notes;
    for (int n = 0; n < 20; ++n)
        notes.push_back ({ 0x90, (uint8_t) (40 + n), 100 });
    EXPECT_EQ (host.block (512, notes), 0);

    EXPECT_EQ (host.block (512,
                           {
                               { 0xB0, 1, 64 },      // mod wheel
                               { 0xE0, 0x00, 0x50 }, // pitch bend
                               { 0xD0, 40 },         // channel pressure
                               { 0xA0, 60, 30 },     // key pressure
                               { 0xB0, 64, 127 },    // pedal down
                               { 0x80, 45, 0 },      // note off under the pedal
                               { 0xB0, 64, 0 },      // pedal up
                               { 0xB0, 74, 100 },    // unmapped controller
                               { 0xC0, 3 },          // program change, ignored
                           }),
               0);

    EXPECT_EQ (host.block (512, { { 0xB0, 123, 0 } }), 0);
    EXPECT_EQ (host.block (512, { { 0xB0, 120, 0 } }), 0);
}

TEST (AudioThread, midiLearnAndMappedControllersDoNotAllocate)
{
    Host host (48000.0, 256, 2);
    host.processor->transmitSysex = 0;
    host.processor->midiLearnEnabled = 1;
    host.processor->setParameter (14, 0.5f);
    EXPECT_EQ (host.block (256, { { 0xB0, 74, 10 }, { 0xB0, 71, 20 } }), 0);
    host.processor->midiLearnEnabled = 0;
    EXPECT_EQ (host.block (256, { { 0xB0, 71, 90 } }), 0);
    EXPECT_EQ (host.processor->engine->params[14], 90.0f / 127.0f);
}

TEST (AudioThread, receivedSysexDoesNotAllocate)
{
    Host host (44100.0, 256, 2);
    host.processor->transmitSysex = 0;
    host.processor->useMTS = 1;
    EXPECT_EQ (host.block (256,
                           {
                               scaleOctaveTuning(),
                               { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 },
                               { 0xF0, 0x7E, 0x00, 0x09, 0x01, 0xF7 },
                               { 0x90, 69, 100 },
                           }),
               0);
}

TEST (AudioThread, everyBlockShapeAndRateIsAllocationFree)
{
    struct Case
    {
        double rate;
        int samples;
        int channels;
    };
    for (auto c : { Case { 22050.0, 64, 2 }, Case { 44100.0, 0, 2 }, Case { 44100.0, 1, 2 }, Case { 48000.0, 65536, 2 },
                    Case { 96000.0, 4096, 1 }, Case { 192000.0, 512, 2 }, Case { 44100.0, 512, 0 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.samples) + " x " + juce::String (c.channels));
        Host host (c.rate, c.samples > 0 ? c.samples : 1, c.channels);
        host.processor->transmitSysex = 0;
        host.processor->setParameter (24, 1.0f);
        EXPECT_EQ (host.block (c.samples, { { 0x90, 60, 100 }, { 0x90, 67, 100 } }), 0);
        EXPECT_EQ (host.block (c.samples, { { 0x80, 60, 0 } }), 0);
    }
}

TEST (AudioThread, everyNumberOfVoicesOnEveryPathIsAllocationFree)
{
    // Each count renders through its own mix of pack widths and the scalar voice.
    for (auto path : { voicepack::Path::baseline, voicepack::Path::avx2, voicepack::Path::avx512 })
    {
        voicepack::usePath (path);
        Host host (48000.0, 256, 2);
        host.processor->transmitSysex = 0;
        host.processor->setParameter (24, 1.0f);
        host.processor->setParameter (38, 1.0f);
        for (int voices = 1; voices <= 16; ++voices)
        {
            EXPECT_EQ (host.block (256, { { 0x90, (uint8_t) (35 + voices), 100 } }), 0) << voices;
            EXPECT_EQ (host.block (256), 0) << voices;
        }
    }
    voicepack::usePath (voicepack::Path::widest);
}

// The message thread hands the notes-off of a patch load, its chord and its
// name to the audio thread; carrying them out, and publishing the chord and
// name back, allocates nothing and takes no lock. The loads themselves run
// outside the counted block, on the message thread's side.
TEST (AudioThread, carryingOutAPatchLoadDoesNotAllocate)
{
    Host host (44100.0, 256, 2);
    host.processor->transmitSysex = 0;
    host.processor->setParameter (38, 1.0f);
    ASSERT_EQ (host.block (256, { { 0x90, 60, 100 }, { 0x90, 64, 100 } }), 0);

    const auto patch = juce::File::createTempFile (".repatch");
    patch.replaceWithText ("<Value property=\"chordcount\" type=\"number\" >\n 12\n</Value>\n");
    host.processor->loadPatch (patch.getFullPathName().toRawUTF8());
    patch.deleteFile();
    host.processor->setParameter (48, 1.0f);
    EXPECT_EQ (host.block (256, { { 0x90, 67, 100 } }), 0);
    EXPECT_EQ (host.processor->engine->chordCount, 6);

    // A chord the audio thread records itself, and a name it receives.
    host.processor->setParameter (46, 1.0f);
    std::vector<uint8_t> named = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    named.insert (named.end(), 36, 0x10);
    named.insert (named.end(), 10, 0x01);
    named.push_back (0xF7);
    EXPECT_EQ (host.block (256, { { 0x90, 62, 100 }, named }), 0);
    EXPECT_STREQ (host.processor->engine->patchName, "BBBBBBBBBB");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
