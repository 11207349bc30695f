#pragma once

#include "OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace render::test
{
// A scratch folder per test, deleted afterwards; the processor's data folder
// points into it so that no user file is read.
class ScratchFolder : public ::testing::Test
{
public:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("halvorn-render-test", "", false);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        folder.getChildFile ("data").createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    RenderOptions optionsFor (const juce::File& midi, const juce::File& wav) const
    {
        RenderOptions o;
        o.midiInput = midi;
        o.wavOutput = wav;
        o.dataDir = folder.getChildFile ("data").getFullPathName();
        return o;
    }

    juce::File folder;
};

// Makes folder the current folder while it lives, as a shell's is for the
// relative paths and /proc/self/cwd of a command line.
class CurrentFolder
{
public:
    explicit CurrentFolder (const juce::File& folder)
        : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.setAsCurrentWorkingDirectory();
    }
    ~CurrentFolder() { previous.setAsCurrentWorkingDirectory(); }

    CurrentFolder (const CurrentFolder&) = delete;
    CurrentFolder& operator= (const CurrentFolder&) = delete;

private:
    juce::File previous;
};

// Sets or clears HALVORN1X_DATA_DIR while it lives.
class DataDirEnvironment
{
public:
    explicit DataDirEnvironment (const char* value)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~DataDirEnvironment()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    static constexpr const char* name = "HALVORN1X_DATA_DIR";
    std::optional<std::string> previous;
};

// A message the processor sent, at its sample position in the whole render.
struct SentMessage
{
    juce::int64 sample = 0;
    std::vector<uint8_t> bytes;
};

// Keeps every message the processor sends, for a test's small renders.
class CollectedMidi : public SentMidiWriter
{
public:
    bool add (juce::int64 sample, const uint8_t* bytes, size_t size) override
    {
        messages.push_back ({ sample, std::vector<uint8_t> (bytes, bytes + size) });
        return true;
    }
    bool finish (juce::int64) override { return true; }
    bool flush() override { return true; }

    std::vector<SentMessage> messages;
};

inline juce::MidiMessage at (juce::MidiMessage m, double ticks)
{
    m.setTimeStamp (ticks);
    return m;
}

// Writes a format 1 file with one track per sequence; time stamps in ticks.
inline void writeMidiFile (const juce::File& target, const std::vector<juce::MidiMessageSequence>& tracks,
                           int ticksPerQuarterNote = 960)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);
    for (const auto& t : tracks)
        midi.addTrack (t);
    target.deleteFile();
    juce::FileOutputStream out (target);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out, 1));
}

inline juce::MemoryBlock midiFileBytes (const std::vector<juce::MidiMessageSequence>& tracks,
                                        int ticksPerQuarterNote = 960)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);
    for (const auto& t : tracks)
        midi.addTrack (t);
    juce::MemoryOutputStream out;
    midi.writeTo (out, 1);
    return out.getMemoryBlock();
}

// A format 0 file of count events at one instant, as small as events get
// with a note in them: a note-on, then running status, a note-off after
// every note-on when noteOffs (which JUCE's order of a track moves), then
// the tail.
inline std::vector<uint8_t> eventsAtOneInstant (size_t count, bool noteOffs, const std::vector<uint8_t>& tail = {})
{
    std::vector<uint8_t> track { 0x00, 0x90, 0x3C, 0x64 };
    track.reserve (3 * count + tail.size());
    for (size_t i = 1; i < count; ++i)
        track.insert (track.end(), { 0x00, 0x3C, (uint8_t) (noteOffs && i % 2 == 1 ? 0x00 : 0x64) });
    track.insert (track.end(), tail.begin(), tail.end());

    std::vector<uint8_t> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k' };
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back ((uint8_t) (track.size() >> shift));
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

// A format 0 file of count events in groups of minGroup to maxGroup at one
// tick, a tick apart: note-ons, note-offs (as 80 and as 90 with velocity 0)
// of three keys among controller 7 messages, with running status. JUCE's
// order of such a track depends on every step of its sort: a note-off goes
// before a note-on, a controller ties with both.
inline std::vector<uint8_t> notesAmongControllers (size_t count, size_t minGroup, size_t maxGroup, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1;
    auto pick = [&state] (uint32_t n)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    static const uint8_t keys[] = { 60, 64, 67 };
    std::vector<uint8_t> track;
    uint8_t running = 0;
    for (size_t made = 0; made < count;)
    {
        const size_t group = minGroup + pick ((uint32_t) (maxGroup - minGroup + 1));
        for (size_t i = 0; i < group && made < count; ++i, ++made)
        {
            const uint32_t kind = pick (20);
            const uint8_t status = kind < 8 ? 0xB0 : kind < 17 ? 0x90 : 0x80;
            const uint8_t first = status == 0xB0 ? 7 : keys[pick (3)];
            const auto second = (uint8_t) (kind < 14 ? 1 + pick (127) : kind < 17 ? 0 : 64);
            track.push_back (i == 0 && made > 0 ? 1 : 0);
            if (status != running)
                track.push_back (running = status);
            track.insert (track.end(), { first, second });
        }
    }
    track.insert (track.end(), { 0x00, 0xFF, 0x2F, 0x00 });

    std::vector<uint8_t> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x00, 0x60, 'M', 'T', 'r', 'k' };
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back ((uint8_t) (track.size() >> shift));
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

// One note of middle C from beat 0 to beat 1 at the default 120 bpm, that is
// from 0 s to 0.5 s.
inline juce::MidiMessageSequence oneNote()
{
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 60), 960.0));
    return s;
}

struct WavInfo
{
    bool readable = false;
    juce::int64 frames = 0;
    unsigned int channels = 0;
    unsigned int bits = 0;
    bool floatingPoint = false;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> audio;
};

inline WavInfo readWav (const juce::File& f)
{
    WavInfo info;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (f), true));
    if (reader == nullptr)
        return info;
    info.readable = true;
    info.frames = reader->lengthInSamples;
    info.channels = reader->numChannels;
    info.bits = reader->bitsPerSample;
    info.floatingPoint = reader->usesFloatingPointData;
    info.sampleRate = reader->sampleRate;
    info.audio.setSize ((int) info.channels, (int) info.frames);
    reader->read (&info.audio, 0, (int) info.frames, 0, true, true);
    return info;
}

inline std::vector<uint8_t> bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    const auto* d = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (d, d + block.getSize());
}

inline void writeBytes (const juce::File& f, const std::vector<uint8_t>& bytes)
{
    f.deleteFile();
    f.appendData (bytes.data(), bytes.size());
}

// An Alpha Juno all-parameters file: header, 36 tone bytes, F7.
inline std::vector<uint8_t> aprFile (const std::vector<uint8_t>& tone)
{
    const uint8_t header[] = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    std::vector<uint8_t> bytes (sizeof (header) + tone.size() + 1, 0xF7);
    std::copy (std::begin (header), std::end (header), bytes.begin());
    std::copy (tone.begin(), tone.end(), bytes.begin() + sizeof (header));
    return bytes;
}

// A state block as the processor writes it: copyXmlToBinary around root.
inline std::vector<uint8_t> stateBlock (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    const auto* d = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (d, d + block.getSize());
}

// A format 0 file of count toggles of controller 1 between 127 and 0, one
// tick (1 ms) apart, with running status; with the state below, each toggle
// makes the processor send a 10-byte message, one per block of 8 samples
// at 8 kHz.
inline std::vector<uint8_t> controllerToggles (size_t count)
{
    std::vector<uint8_t> track { 0x00, 0xB0, 0x01, 0x00 };
    for (size_t i = 1; i < count; ++i)
        track.insert (track.end(), { 0x01, 0x01, (uint8_t) (i % 2 == 1 ? 0x7F : 0x00) });
    track.insert (track.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    std::vector<uint8_t> file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xF4, 'M', 'T', 'r', 'k' };
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back ((uint8_t) (track.size() >> shift));
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

// A state block with transmit on and controller 1 mapped to a tone parameter.
inline std::vector<uint8_t> stateSendingControllerOne()
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.setAttribute ("transmitSysex", 1);
    root.createNewChildElement ("MidiCCMap")->setAttribute ("cc1", 1);
    return stateBlock (root);
}

// JUCE's binary XML wrapper around any text: magic, length, text, a 0.
inline std::vector<uint8_t> stateBlockOfText (const std::string& text)
{
    std::vector<uint8_t> block { 0x56, 0x43, 0x32, 0x21 };
    for (int i = 0; i < 4; ++i)
        block.push_back ((uint8_t) (text.size() >> (8 * i)));
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}
} // namespace render::test
