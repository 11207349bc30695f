#include "PluginProcessor.h"

#include "AtomicFile.h"

#include "AlphaJunoSysex.h"
#include "AtomicFile.h"
#include "FileBytes.h"
#include "MidiBufferCapacity.h"

#include <cstdio>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// Audio thread: plain stores that the host is not told of. Allocates nothing.
void PluginProcessor::receiveSysexMessage (const uint8_t* data, int size)
{
    using Kind = alphajuno::ReceivedMessage::Kind;
    const auto message = alphajuno::decodeMessage (data, size);
    switch (message.kind)
    {
        case Kind::parameter:
            setParameterFromAudio (sysex_map[message.row].paramIndex, message.value);
            break;
        case Kind::deltaStep:
            // Counts wrap rather than overflow.
            deltaCounters[message.counter] =
                (int32_t) ((uint32_t) deltaCounters[message.counter] + (uint32_t) message.step);
            break;
        case Kind::tone:
            for (int i = 0; i < message.toneCount; ++i)
                setParameterFromAudio (sysex_map[i].paramIndex, message.toneValues[i]);
            if (message.nameLength > 0)
                engine->SetPatchNameFromAudio (message.name);
            break;
        case Kind::ignored:
            break;
    }
}

// Audio thread, after the block's MIDI buffer was emptied. The message goes
// into the host's buffer without growing it: when its storage is too small,
// the spare buffer, reserved on the message thread, is swapped in and the
// host keeps that storage from then on. When neither has the room, toneBytes
// stay as they were and the change goes out with a later block.
void PluginProcessor::transmitToneChanges (juce::MidiBuffer& midi)
{
    uint8_t nextToneBytes[numToneBytes];
    uint8_t message[alphajuno::aprSize];
    const int size = alphajuno::encodeToneChanges (engine->params, toneBytes, nextToneBytes, message);

    if (size > 0)
    {
        // Each event is stored with its sample position (int32) and size (uint16).
        const int needed = midi.data.size() + size + (int) (sizeof (int32_t) + sizeof (uint16_t));
        if (needed > midiBufferCapacity (midi))
        {
            if (! midi.isEmpty() || needed > midiBufferCapacity (spareMidi))
                return;
            spareMidi.clear();
            midi.swapWith (spareMidi);
        }
        midi.addEvent (message, size, 0);
    }
    std::memcpy (toneBytes, nextToneBytes, sizeof (toneBytes));
}

bool PluginProcessor::ImportSysex (char* path)
{
    std::FILE* file = openRegularFileStream (path);
    if (file == nullptr)
        return false;
    uint8_t bytes[alphajuno::namedAprSize];
    const size_t size = std::fread (bytes, 1, sizeof (bytes), file);
    std::fclose (file);

    float values[numToneBytes];
    if (! alphajuno::readAprFile (bytes, size, values))
        return false;
    for (int t = 0; t < numToneBytes; ++t)
        setParameter (sysex_map[t].paramIndex, values[t]);
    return true;
}

bool PluginProcessor::ExportSysex (const char* path) const
{
    if (path == nullptr)
        return false;
    // The sound as it stands, whether or not the transmitter has sent it.
    uint8_t tone[numToneBytes];
    alphajuno::toneImage (engine->params, tone);
    uint8_t bytes[alphajuno::aprSize];
    alphajuno::writeApr (tone, bytes);
    return replaceFileWith (path, bytes, sizeof (bytes)).ok();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
