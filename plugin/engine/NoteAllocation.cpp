#include "AlphaJuno.h"

#include "Truncate.h"

namespace
{
constexpr int keyCount = 128;

bool isKey (int n)
{
    return n >= 0 && n < keyCount;
}

// Chord notes are the played key plus an offset that a parameter can make
// arbitrarily large; keep the sum inside int.
int chordNote (int root, int offset)
{
    const long long n = (long long) root + offset;
    return n > 100000 ? 100000 : (n < -100000 ? -100000 : (int) n);
}
} // namespace

void AlphaJuno::applyChordRule()
{
    if (params[47] > 0.0f && params[46] == 0.0f)
        polyMode = chord;
}

int AlphaJuno::heldKeyCount() const
{
    int held = 0;
    for (int k = 0; k < keyCount; ++k)
        if (keyDown[k] > 0)
            ++held;
    return held;
}

// Mono rules of a note-on for one voice; returns false for a porta mode that
// starts nothing.
static bool monoNoteOn (JunoVoice& v, int n, int vel, int channel, int held, int portaMode, double& lastVelocity)
{
    switch (portaMode)
    {
        case 0:
            if (held == 1)
            {
                v.Jump (n, vel, channel);
                lastVelocity = vel;
            }
            else
            {
                v.Glide (n, truncToInt (lastVelocity), channel);
                v.RestartEnvelope();
            }
            return true;
        case 1:
        {
            const int legatoVel = held > 1 ? truncToInt (lastVelocity) : vel;
            v.Glide (n, legatoVel, channel);
            if (held < 2)
                v.RestartEnvelope();
            lastVelocity = legatoVel;
            return true;
        }
        case 2:
            v.Jump (n, vel, channel);
            lastVelocity = vel;
            return true;
        default:
            return false;
    }
}

// Mono rules of a note-off for one voice whose keys are still held: return to
// note n (the newest held key, plus a chord offset).
static void monoReturn (JunoVoice& v, int n, int bestVel, int channel, int portaMode, double lastVelocity)
{
    switch (portaMode)
    {
        case 0:
        {
            const bool noteChanged = v.note != (double) n;
            v.Glide (n, truncToInt (lastVelocity), channel);
            if (noteChanged)
                v.RestartEnvelope();
            break;
        }
        case 1:
            v.Glide (n, truncToInt (lastVelocity), channel);
            break;
        case 2:
            v.Jump (n, bestVel, channel);
            break;
        default:
            break;
    }
}

static void releaseVoice (JunoVoice& v, int portaMode, int sustain)
{
    // Porta Mode 2 releases at once, pedal or not.
    if (portaMode == 2)
        v.ReleaseIgnoringSustain();
    else
        v.Release (sustain);
}

void AlphaJuno::NoteOn (int noteNumber, int velocity, int channel)
{
    if (velocity == 0)
    {
        NoteOff (noteNumber, 0, channel);
        return;
    }
    if (! isKey (noteNumber))
        return;

    applyChordRule();

    if (polyMode == poly)
    {
        keyDown[noteNumber] = velocity;

        JunoVoice* chosen = nullptr;
        for (int i = usedVoices - 1; i >= 0 && chosen == nullptr; --i)
            if (truncToInt (voices[i]->note) == noteNumber)
                chosen = voices[i].get();
        for (int i = 0; i < usedVoices && chosen == nullptr; ++i)
            if (! voices[i]->active)
                chosen = voices[i].get();
        if (chosen == nullptr)
        {
            double quietest = 1e8;
            for (int i = 0; i < usedVoices; ++i)
            {
                auto& v = *voices[i];
                const double amplitude = v.smoothers[JunoVoice::vcaSmoother].state;
                if ((v.envStage == 4 || v.envStage == 5) && amplitude < quietest)
                {
                    quietest = amplitude;
                    chosen = &v;
                }
            }
        }

        if (chosen != nullptr)
        {
            if (portaMode == 0)
                chosen->Jump (noteNumber, velocity, channel);
            else if (portaMode == 1 || portaMode == 2)
            {
                chosen->Glide (noteNumber, velocity, channel);
                chosen->RestartEnvelope();
            }
            chosen->heldBySustain = false;
        }
    }
    else
    {
        keyDown[noteNumber] = velocity;
        keyOrder[noteNumber] = noteCounter++;
        const int held = heldKeyCount();

        if (polyMode == chord)
        {
            for (int i = 0; i < chordCount; ++i)
            {
                auto& v = *voices[i];
                if (monoNoteOn (v, chordNote (noteNumber, chordNotes[i]), velocity, channel, held, portaMode,
                                lastVelocity))
                    v.heldBySustain = false;
            }
        }
        else if (monoNoteOn (*voices[0], noteNumber, velocity, channel, held, portaMode, lastVelocity))
        {
            voices[0]->heldBySustain = false;
        }
    }

    if (params[46] > 0.0f)
        recordChord();
}

void AlphaJuno::recordChord()
{
    int k = 0;
    int root = -1;
    for (int key = 0; key < keyCount && k < 6; ++key)
    {
        if (keyDown[key] <= 0)
            continue;
        if (root < 0)
            root = key;
        chordNotes[k] = key - root;
        params[49 + k] = (float) (key - root);
        ++k;
    }
    params[48] = (float) k;
    chordCount = k;
    publishChord();
}

void AlphaJuno::NoteOff (int noteNumber, int, int channel)
{
    applyChordRule();

    // Internal callers (pedal release) can name chord notes beyond the keys.
    if (isKey (noteNumber))
        keyDown[noteNumber] = 0;

    if (polyMode == poly)
    {
        for (int i = 0; i < usedVoices; ++i)
            if (truncToInt (voices[i]->note) == noteNumber)
                voices[i]->Release (sustain);
    }
    else
    {
        int best = -1;
        int bestOrder = 0;
        int held = 0;
        for (int k = 0; k < keyCount; ++k)
        {
            if (keyDown[k] == 0)
                continue;
            if (best < 0 || keyOrder[k] > bestOrder)
            {
                best = k;
                bestOrder = keyOrder[k];
            }
            if (keyDown[k] > 0)
                ++held;
        }
        const int bestVel = best >= 0 ? keyDown[best] : 0;

        const int count = polyMode == chord ? chordCount : 1;
        for (int i = 0; i < count; ++i)
        {
            auto& v = *voices[i];
            if (held == 0 || best < 0)
                releaseVoice (v, portaMode, sustain);
            else
                monoReturn (v, polyMode == chord ? chordNote (best, chordNotes[i]) : best, bestVel, channel, portaMode,
                            lastVelocity);
        }
    }

    endChordRecordingIfReleased();
}

void AlphaJuno::endChordRecordingIfReleased()
{
    if (params[46] > 0.0f && heldKeyCount() == 0)
        setParameterEverywhere (46, 0.0f);
}

void AlphaJuno::AllNotesOff()
{
    for (int n = 0; n < keyCount; ++n)
        NoteOff (n, 0, 0);

    // Some voices hold a note that no key's note-off reaches: a chord note
    // above 127, a chord voice beyond a chord count that has shrunk, a poly
    // voice left behind by a switch to mono or chord mode. No key is down
    // now, so every voice still gated is released too (held, with the pedal).
    for (int i = 0; i < usedVoices; ++i)
        if (voices[i]->gate)
            voices[i]->Release (sustain);
}
