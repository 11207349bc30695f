#pragma once

#include "FuzzSupport.h"
#include "PluginProcessor.h"
#include "mts/MTSClient.h"

#include <memory>

namespace fuzz
{
// Every value a reader of the processor may write: the processor's
// settings, maps and tables, and the engine's parameters, chord, patch name
// and the voices' parameters. visit (pointer, bytes) is called for each.
template <typename Visit> void forEachField (PluginProcessor& p, Visit&& visit)
{
    const auto field = [&] (auto& value) { visit (static_cast<void*> (&value), sizeof (value)); };
    field (p.uiWidth);
    field (p.uiHeight);
    field (p.programValues);
    field (p.defaultValues);
    field (p.midiLearnEnabled);
    field (p.touchedParameter);
    field (p.midiCCMap);
    field (p.midiKeyMap);
    field (p.pitchBend);
    field (p.modWheel);
    field (p.sustainPedal);
    field (p.aftertouch);
    field (p.midiActivity);
    field (p.lockToPresetLengths);
    field (p.emulationEngine);
    field (p.programmingMode);
    field (p.toneBytes);
    field (p.transmitSysex);
    field (p.receiveSysex);
    field (p.aftertouchEnabled);
    field (p.retriggerDCO);
    field (p.retriggerLFO);
    field (p.filterType);
    field (p.useMTS);
    field (p.dataDir);
    field (p.deltaCounters);
    field (p.deltaCountersShown);
    for (auto* i : { &p.syncMode, &p.midiMode, &p.midiOutput, &p.useVibrato, &p.vcaClicks, &p.vcaNoise, &p.vcoMode,
                     &p.outputClipping, &p.patternLock, &p.defectSlide, &p.defectAccent, &p.oversampling,
                     &p.showSticker, &p.vcoPhaseReset, &p.improvedEmulation, &p.tuningMode, &p.patternKnob })
        field (*i);
    for (auto* d : { &p.resoTrim, &p.gateTrim, &p.tuningTrim, &p.vcfTrim })
        field (*d);
    field (p.tuningTable);

    auto& e = *p.engine;
    field (e.params);
    field (e.patchName);
    field (e.chordCount);
    field (e.chordNotes);
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        field (e.voices[v]->params);
}

// The fields' bytes, so that NaN compares equal to itself.
class ProcessorSnapshot
{
public:
    explicit ProcessorSnapshot (PluginProcessor& p)
    {
        forEachField (p,
                      [this] (const void* field, size_t size)
                      {
                          const auto* b = static_cast<const uint8_t*> (field);
                          bytes.insert (bytes.end(), b, b + size);
                      });
    }

    bool operator== (const ProcessorSnapshot& other) const { return bytes == other.bytes; }

    void restore (PluginProcessor& p) const
    {
        size_t offset = 0;
        forEachField (p,
                      [&] (void* field, size_t size)
                      {
                          std::memcpy (field, bytes.data() + offset, size);
                          offset += size;
                      });
    }

private:
    std::vector<uint8_t> bytes;
};

// A processor's whole state as it was when this was made, so that one
// processor serves every input of a run and each input starts from the same
// place: the snapshot's fields, the engine's key, performance and smoother
// state, every voice, the chorus and the MTS-ESP record's own tuning.
class ProcessorBaseline
{
public:
    explicit ProcessorBaseline (PluginProcessor& p)
        : fields (p)
        , engine (*p.engine)
    {
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
            voices.push_back (*p.engine->voices[v]);
        chorus.sampleRate = p.engine->chorus->sampleRate;
        chorus.rate = p.engine->chorus->rate;
        chorus.inputGain = p.engine->chorus->inputGain;
        chorus.dry = p.engine->chorus->dry;
        chorus.phase = p.engine->chorus->phase;
        chorus.lfoStep = p.engine->chorus->lfoStep;
        chorus.length = p.engine->chorus->length;
    }

    // As a host that stopped: no block runs, so the next input's loads
    // take effect at once.
    void restore (PluginProcessor& p) const
    {
        p.releaseResources();
        fields.restore (p);
        auto& e = *p.engine;
        engine.restore (e);
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
            *e.voices[v] = voices[(size_t) v];

        auto& c = *e.chorus;
        c.sampleRate = chorus.sampleRate;
        c.rate = chorus.rate;
        c.inputGain = chorus.inputGain;
        c.dry = chorus.dry;
        c.phase = chorus.phase;
        c.lfoStep = chorus.lfoStep;
        c.length = chorus.length;
        c.writeIndex[0] = c.writeIndex[1] = 0;
        for (auto& line : c.delayLines)
            std::memset (line.get(), 0, sizeof (float) * (size_t) JunoChorus::lineLength);

        const auto tuning = equalTemperedDump();
        mts::parseSysex (p.mtsClient, tuning.data(), tuning.size());
    }

private:
    struct EngineState
    {
        explicit EngineState (const AlphaJuno& e)
        {
            std::memcpy (keyDown, e.keyDown, sizeof (keyDown));
            std::memcpy (keyOrder, e.keyOrder, sizeof (keyOrder));
            noteCounter = e.noteCounter;
            lastVelocity = e.lastVelocity;
            bendAmount = e.bendAmount;
            modWheelAmount = e.modWheelAmount;
            aftertouchAmount = e.aftertouchAmount;
            portaTime = e.portaTime;
            portaMode = e.portaMode;
            polyMode = e.polyMode;
            sampleRate = e.sampleRate;
            useMTS = e.useMTS;
            sustain = e.sustain;
            sustainPrev = e.sustainPrev;
            std::memcpy (smoothers, e.smoothers, sizeof (smoothers));
        }

        void restore (AlphaJuno& e) const
        {
            std::memcpy (e.keyDown, keyDown, sizeof (keyDown));
            std::memcpy (e.keyOrder, keyOrder, sizeof (keyOrder));
            e.noteCounter = noteCounter;
            e.lastVelocity = lastVelocity;
            e.bendAmount = bendAmount;
            e.modWheelAmount = modWheelAmount;
            e.aftertouchAmount = aftertouchAmount;
            e.portaTime = portaTime;
            e.portaMode = portaMode;
            e.polyMode = polyMode;
            e.sampleRate = sampleRate;
            e.useMTS = useMTS;
            e.sustain = sustain;
            e.sustainPrev = sustainPrev;
            std::memcpy (e.smoothers, smoothers, sizeof (smoothers));
        }

        int32_t keyDown[128], keyOrder[128], noteCounter;
        double lastVelocity, bendAmount, modWheelAmount, aftertouchAmount, portaTime;
        int32_t portaMode, polyMode;
        double sampleRate;
        int32_t useMTS, sustain, sustainPrev;
        Smoother smoothers[6];
    };

    struct ChorusState
    {
        double sampleRate = 0.0, rate = 0.0, inputGain = 0.0, dry = 0.0, phase = 0.0, lfoStep = 0.0;
        int32_t length = 0;
    };

    // A bulk tuning dump named "12-TET" that gives every note its 12-TET
    // frequency: the record's own tuning at registration.
    static std::vector<uint8_t> equalTemperedDump()
    {
        std::vector<uint8_t> m { 0xF0, 0x7E, 0x00, 0x08, 0x01, 0x00 };
        const char name[17] = "12-TET          ";
        m.insert (m.end(), name, name + 16);
        for (int note = 0; note < 128; ++note)
            m.insert (m.end(), { (uint8_t) note, 0, 0 });
        m.push_back (0x00);
        m.push_back (0xF7);
        return m;
    }

    ProcessorSnapshot fields;
    EngineState engine;
    std::vector<JunoVoice> voices;
    ChorusState chorus;
};

// What every reader must leave behind in the engine: finite parameters in
// the engine and in the voices' copies, a terminated patch name, a chord of
// at most six notes.
inline void checkEngineInvariants (const AlphaJuno& e)
{
    FUZZ_CHECK (allFinite (e.params, 128));
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        FUZZ_CHECK (allFinite (e.voices[v]->params, 128));
    FUZZ_CHECK (terminatedWithin (e.patchName, sizeof (e.patchName)));
    FUZZ_CHECK (e.chordCount <= 6);
}

// A processor as a host makes one, against the scratch data folder.
inline std::unique_ptr<PluginProcessor> makeProcessor (double sampleRate, int blockSize)
{
    useScratchDataFolder();
    auto p = std::make_unique<PluginProcessor>();
    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}
} // namespace fuzz
