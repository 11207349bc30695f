#include "MidiBufferCapacity.h"

// JUCE 7.0.5's Array keeps its capacity private. An explicit instantiation
// may name a private member, so a pointer to the array's storage member is
// taken through one; a JUCE that renames the member fails to build here
// rather than misbehave.
namespace
{
using Storage = juce::ArrayBase<juce::uint8, juce::DummyCriticalSection>;

struct StorageMember
{
    using Type = Storage juce::Array<juce::uint8>::*;
    friend Type storageMember (StorageMember);
};

template <StorageMember::Type member> struct Expose
{
    friend StorageMember::Type storageMember (StorageMember) { return member; }
};

template struct Expose<&juce::Array<juce::uint8>::values>;
} // namespace

int midiBufferCapacity (const juce::MidiBuffer& midi)
{
    return (midi.data.*storageMember (StorageMember {})).capacity();
}
