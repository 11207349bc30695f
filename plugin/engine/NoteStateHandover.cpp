#include "AlphaJuno.h"

#include "Truncate.h"

#include <cstring>

namespace
{
AlphaJuno::Chord chordOf (const float* params)
{
    AlphaJuno::Chord chord;
    const int count = truncToInt (params[48]);
    chord.count = count > 6 ? 6 : count;
    for (int k = 0; k < 6; ++k)
        chord.notes[k] = truncToInt (params[49 + k]);
    return chord;
}

// At most 255 bytes of name, NUL-terminated.
AlphaJuno::Name nameOf (const char* text)
{
    AlphaJuno::Name name;
    if (text != nullptr)
        for (size_t i = 0; i + 1 < sizeof (name.text) && text[i] != '\0'; ++i)
            name.text[i] = text[i];
    return name;
}
} // namespace

// The message thread marks itself before it looks whether blocks run, and
// the audio thread marks blocks as running before it looks whether the
// message thread is acting (both sequentially consistent): so at most one
// of them goes on to touch the note state.
template <typename Action> bool AlphaJuno::ifNotRunning (Action&& action)
{
    messageActing.store (true);
    const bool idle = ! running.load();
    if (idle)
        action();
    messageActing.store (false);
    return idle;
}

void AlphaJuno::RequestAllNotesOff()
{
    const std::lock_guard<std::mutex> turn (messageSide);
    notesOffRequested.store (true, std::memory_order_release);
    ifNotRunning ([this] { TakeRequests(); });
}

void AlphaJuno::RequestChordUpdate()
{
    const std::lock_guard<std::mutex> turn (messageSide);
    chordHandover.post (chordOf (params));
    ifNotRunning ([this] { TakeRequests(); });
}

void AlphaJuno::RequestPatchName (const char* name)
{
    const std::lock_guard<std::mutex> turn (messageSide);
    nameHandover.post (nameOf (name));
    ifNotRunning ([this] { TakeRequests(); });
}

void AlphaJuno::CopyPatchName (char (&name)[256])
{
    const std::lock_guard<std::mutex> turn (messageSide);
    const bool read = ifNotRunning (
        [&]
        {
            std::memcpy (name, patchName, sizeof (name));
            name[sizeof (name) - 1] = '\0';
        });
    if (! read)
        std::memcpy (name, nameHandover.view().text, sizeof (name));
}

AlphaJuno::Chord AlphaJuno::CurrentChord()
{
    const std::lock_guard<std::mutex> turn (messageSide);
    Chord chord;
    const bool read = ifNotRunning (
        [&]
        {
            chord.count = chordCount;
            std::memcpy (chord.notes, chordNotes, sizeof (chord.notes));
        });
    return read ? chord : chordHandover.view();
}

void AlphaJuno::SetPatchNameFromAudio (const char* name)
{
    std::memcpy (patchName, nameOf (name).text, sizeof (patchName));
    publishPatchName();
}

bool AlphaJuno::BeginBlock()
{
    if (audioOwns)
        return true;
    running.store (true);
    if (messageActing.load())
        return false;
    audioOwns = true;
    // Fields written while no host ran (by the constructor, a loader, a
    // test) are the audio side's now: the message thread sees them from here.
    publishChord();
    publishPatchName();
    return true;
}

void AlphaJuno::HostStopped()
{
    const std::lock_guard<std::mutex> turn (messageSide);
    running.store (false);
    audioOwns = false;
    ifNotRunning ([this] { TakeRequests(); });
}

void AlphaJuno::TakeRequests()
{
    if (notesOffRequested.exchange (false, std::memory_order_acq_rel))
        AllNotesOff();

    Chord chord;
    if (chordHandover.take (chord))
    {
        chordCount = chord.count;
        std::memcpy (chordNotes, chord.notes, sizeof (chordNotes));
        publishChord();
    }

    Name name;
    if (nameHandover.take (name))
    {
        std::memcpy (patchName, name.text, sizeof (patchName));
        publishPatchName();
    }
}

void AlphaJuno::publishChord()
{
    Chord chord;
    chord.count = chordCount;
    std::memcpy (chord.notes, chordNotes, sizeof (chord.notes));
    chordHandover.publish (chord);
}

void AlphaJuno::publishPatchName()
{
    nameHandover.publish (nameOf (patchName));
}
