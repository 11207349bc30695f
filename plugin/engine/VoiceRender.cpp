#include "JunoVoice.h"

#include "../tables/Wavetables.h"
#include "Dco.h"
#include "Envelope.h"
#include "Truncate.h"
#include "Vca.h"
#include "Vcf.h"
#include "VoiceSettings.h"

void JunoVoice::RenderSegment (float* left, float* right, int start, int length)
{
    RenderSegment (setUpSegment (*this), left, right, start, length);
}

// One voice through a segment: the settings are decoded once, then every
// sample runs the stages in the order the sound flows. The DCO envelope, the
// filter envelope and the VCA use the envelope level from before this sample's
// envelope step.
void JunoVoice::RenderSegment (const VoiceSettings& s, float* left, float* right, int start, int length)
{
    const dco::Tables tables { *this, junosaw1Map() };
    const float* vcfFreq = smoothedInputs[1];
    dco::PitchMemo pitch;

    for (int i = 0; i < length; ++i)
    {
        const double lfo = envelope::stepLfo (*this, s);
        const double dcoEnv = dco::envelopeAmount (*this, s);
        dco::glide (*this, s);
        dco::setPitch (*this, s, lfo, dcoEnv, pitch);
        const double pw = dco::pulseWidth (*this, s, envelope::triangle (pwmPhase));
        dco::advanceOscillators (*this, pitch);

        const float saw = dco::saw (*this, s, tables, pw);
        const float pulse = dco::pulse (s, tables, pw);
        const float sub = dco::sub (s, tables);
        const float noise = dco::noise (noiseSeed);
        float x = dco::mix (s, saw, pulse, sub, noise);
        envelope::advancePwmLfo (*this);

        x = vcf::highPass (*this, s, x);
        x = vcf::blockDcAndDrive (*this, s, x);
        const float g0 = vcf::cutoff (*this, s, x, lfo, vcfFreq[i]);
        x = vcf::filter (filters[0], x, g0, s.resonance, truncToInt (params[59]));

        const float y = vca::apply (*this, s, x, lfo);
        envelope::stepEnvelope (*this, s);
        const float out = vca::output (*this, y);

        left[start + i] += out;
        if (right != nullptr)
            right[start + i] += out;
        denormalOffset = -denormalOffset;
    }
}
