// The MIDI map reader over the input's bytes; what the writer makes of the
// maps it gives reads back the same.

#include "FuzzSupport.h"
#include "MidiMapFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const MidiMaps maps = parseMidiMap (data, size);
    const std::string text = midiMapText (maps);
    const MidiMaps again = parseMidiMap (reinterpret_cast<const uint8_t*> (text.data()), text.size());
    FUZZ_CHECK (std::memcmp (&maps, &again, sizeof (maps)) == 0);
    return 0;
}
