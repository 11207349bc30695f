// The Alpha Juno SysEx readers: the receiver's decoder of a message, the
// .syx file reader, and now and then PluginProcessor::ImportSysex on the
// input written to a file. The input is the message or the file.

#include "FuzzSupport.h"
#include "ProcessorSnapshot.h"
#include "state/AlphaJunoSysex.h"

#include <algorithm>

namespace
{
using alphajuno::ReceivedMessage;

bool sameDecoding (const ReceivedMessage& a, const ReceivedMessage& b)
{
    return a.kind == b.kind && a.row == b.row && std::memcmp (&a.value, &b.value, sizeof (float)) == 0 &&
           a.counter == b.counter && a.step == b.step && a.toneCount == b.toneCount &&
           std::memcmp (a.toneValues, b.toneValues, sizeof (a.toneValues)) == 0 && a.nameLength == b.nameLength &&
           std::memcmp (a.name, b.name, sizeof (a.name)) == 0;
}

void checkDecoder (const uint8_t* data, size_t size)
{
    const int length = (int) std::min<size_t> (size, 1 << 20);
    const auto m = alphajuno::decodeMessage (data, length);
    switch (m.kind)
    {
        case ReceivedMessage::Kind::ignored:
            break;
        case ReceivedMessage::Kind::parameter:
            // A byte v gives v x 128/127 / divisor, unchecked against the divisor.
            FUZZ_CHECK (m.row >= 0 && m.row < numToneBytes);
            FUZZ_CHECK (m.value >= 0.0f && m.value <= 255.0f * 128.0f / 127.0f);
            break;
        case ReceivedMessage::Kind::deltaStep:
            FUZZ_CHECK (m.counter >= 0 && m.counter < 4);
            FUZZ_CHECK (m.step == 1 || m.step == -1);
            break;
        case ReceivedMessage::Kind::tone:
            FUZZ_CHECK (m.toneCount >= 0 && m.toneCount <= numToneBytes);
            FUZZ_CHECK (m.nameLength >= 0 && m.nameLength <= alphajuno::toneNameLength);
            FUZZ_CHECK (m.name[m.nameLength] == '\0');
            // A tone byte is at most 255 before the divisor.
            for (int i = 0; i < m.toneCount; ++i)
                FUZZ_CHECK (m.toneValues[i] >= 0.0f && m.toneValues[i] <= 255.0f);
            break;
    }

    // Nothing after the first F7 is read: the message cut there decodes alike.
    const auto* f7 = static_cast<const uint8_t*> (size > 1 ? std::memchr (data + 1, 0xF7, size - 1) : nullptr);
    if (f7 != nullptr)
    {
        const int cut = (int) (f7 - data) + 1;
        std::vector<uint8_t> head (data, data + cut);
        FUZZ_CHECK (sameDecoding (m, alphajuno::decodeMessage (head.data(), cut)));
    }
}

// True, with the values, when the .syx reader accepts the bytes; the values
// stay untouched otherwise.
bool checkFileReader (const uint8_t* data, size_t size, float (&values)[numToneBytes])
{
    float sentinel[numToneBytes];
    for (auto& v : sentinel)
        v = -1.0f;
    std::memcpy (values, sentinel, sizeof (values));

    const bool accepted = alphajuno::readAprFile (data, size, values);
    if (! accepted)
    {
        FUZZ_CHECK (std::memcmp (values, sentinel, sizeof (values)) == 0);
        return false;
    }
    FUZZ_CHECK (size >= (size_t) alphajuno::toneOffset + numToneBytes);
    FUZZ_CHECK (data[0] == 0xF0 && data[1] == 0x41 && data[2] == 0x35);
    for (int t = 0; t < numToneBytes; ++t)
        FUZZ_CHECK (values[t] == (float) data[alphajuno::toneOffset + t] / (float) sysex_map[t].divisor);
    return true;
}

// The file wrapper reads at most a named APR's 54 bytes of the file.
void checkImport (const uint8_t* data, size_t size)
{
    static const auto processor = fuzz::makeProcessor (44100.0, 512);
    static const fuzz::ProcessorBaseline baseline (*processor);
    auto& p = *processor;
    baseline.restore (p);

    float values[numToneBytes];
    const bool accepted = checkFileReader (data, std::min<size_t> (size, alphajuno::namedAprSize), values);

    auto path = fuzz::writeScratchFile ("import.syx", data, size);
    const fuzz::ProcessorSnapshot before (p);
    FUZZ_CHECK (p.ImportSysex (path.data()) == accepted);
    fuzz::checkEngineInvariants (*p.engine);
    if (! accepted)
    {
        FUZZ_CHECK (fuzz::ProcessorSnapshot (p) == before);
        return;
    }
    for (int t = 0; t < numToneBytes; ++t)
    {
        const int index = sysex_map[t].paramIndex;
        FUZZ_CHECK (p.engine->params[index] == values[t]);
        FUZZ_CHECK (p.engine->voices[0]->params[index] == values[t]);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkDecoder (data, size);
    float values[numToneBytes];
    checkFileReader (data, size, values);

    // The file wrapper costs a file write: one input in four, chosen by its
    // bytes so that a finding replays.
    if (size > 0 && (data[size - 1] & 3) == 0)
        checkImport (data, size);
    return 0;
}
