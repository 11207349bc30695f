/*
 * Note control for one voice: the constructor binds every wave set's table and the tuning client,
 * Jump starts a note at once and restarts the envelope, Glide only retargets pitch for portamento,
 * and the release calls send the envelope to its release stage unless sustain holds it. notePitch
 * supplies the frequency for both note starts.
 */
#include "JunoVoice.h"

#include "../mts/MTSClient.h"
#include "../tables/NoteTables.h"
#include "../tables/Wavetables.h"

#include <initializer_list>

JunoVoice::JunoVoice (MTSClient* client)
{
    for (int s = 0; s < numWaveSets; ++s)
        waveTables[s] = waveTableFor ((WaveSet) s);
    mtsClient = client;
    params[15] = 0.5f;
    params[40] = 1.0f;
}

double JunoVoice::notePitch (int noteNumber, int channel) const
{
    // MTS notes are masked to 0..127, so a chord note of 130 asks for note 2.
    if (useMTS != 0)
        return mts::noteFrequency (mtsClient, noteNumber & 127, channel);

    // Chord notes can leave the table; they sound at A4.
    if (noteNumber < 0 || noteNumber > 127)
        return 440.0;
    // The table value is rounded to single precision before widening.
    return (double) (float) junodcofreq[noteNumber];
}

void JunoVoice::Jump (int noteNumber, int vel, int channel)
{
    freq = notePitch (noteNumber, channel);
    glide = false;
    gateLevel = 1.0;
    note = currentNote = targetNote = noteNumber;
    velocity = vel / 127.0;
    envStage = 0;
    lfoDelayRamp = 0.0;
    if (params[56] > 0.0f)
        for (int osc : { 0, 1, 4, 5 })
            oscPhases[osc].phase = 0.0;
    if (params[57] > 0.0f)
        lfoPhase = pwmPhase = 0.25; // the triangle's peak
    active = true;
    gate = true;
}

void JunoVoice::Glide (int noteNumber, int vel, int channel)
{
    // freq is left as it is; dco::glide moves it toward targetFreq each sample.
    targetFreq = notePitch (noteNumber, channel);
    targetNote = noteNumber;
    note = noteNumber;
    velocity = vel / 127.0;
    glide = true;
    active = true;
    gate = true;
}

void JunoVoice::RestartEnvelope()
{
    envStage = 0;
    lfoDelayRamp = 0.0;
    gateLevel = 1.0;
}

void JunoVoice::Release (int sustain)
{
    if (sustain != 0)
    {
        // The gate stays open and the envelope keeps its stage; only the flag is set.
        heldBySustain = true;
        return;
    }
    ReleaseIgnoringSustain();
}

void JunoVoice::ReleaseIgnoringSustain()
{
    gate = false;
    // Stage 5 is envelope::release, an exponential fall to 0.
    envStage = 5;
    gateLevel = 0.0;
}
