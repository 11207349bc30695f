#include "StressRun.h"

#include "../processor/ScratchDataFolder.h"
#include "HostActions.h"
#include "RandomMidi.h"
#include "VoiceChecks.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int maxBlock = 4096;
constexpr double eventsPerSecond = 400.0;      // MIDI events per second of audio
constexpr double editorActionsPerSecond = 400; // serial runs, per second of audio
constexpr double messageActionsPerSecond = 8;  // serial runs, per second of audio
constexpr double settleSeconds = 2.0;          // silent audio after all notes off
constexpr double quietTailSeconds = 0.5;       // the end of it, which must be silent

// The two threads beside the audio thread loop on their actions until
// stopped; between episodes the audio thread parks them so that the
// all-notes-off check sees a sound nobody is changing.
class Workers
{
public:
    void start (std::function<void()> editorStep, std::function<void()> messageStep)
    {
        // A few editor changes per wake-up: a sleep lasts longer than asked.
        const auto editorBurst = [editorStep]
        {
            for (int i = 0; i < 4; ++i)
                editorStep();
        };
        threads.emplace_back ([this, editorBurst] { loop (editorBurst, std::chrono::microseconds (50)); });
        threads.emplace_back ([this, messageStep] { loop (messageStep, std::chrono::microseconds (1500)); });
    }

    void pause()
    {
        std::unique_lock<std::mutex> lock (mutex);
        paused = true;
        changed.wait (lock, [this] { return parked == (int) threads.size(); });
    }

    void resume()
    {
        std::lock_guard<std::mutex> lock (mutex);
        paused = false;
        changed.notify_all();
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
            changed.notify_all();
        }
        for (auto& t : threads)
            t.join();
        threads.clear();
    }

private:
    void loop (const std::function<void()>& step, std::chrono::microseconds pauseBetween)
    {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                if (paused && ! stopping)
                {
                    ++parked;
                    changed.notify_all();
                    changed.wait (lock, [this] { return ! paused || stopping; });
                    --parked;
                }
                if (stopping)
                    return;
            }
            step();
            std::this_thread::sleep_for (pauseBetween);
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool paused = true; // parked until the first episode starts
    bool stopping = false;
    int parked = 0;
    std::vector<std::thread> threads;
};

class StressRig
{
public:
    explicit StressRig (const StressOptions& o)
        : options (o)
        , random (o.seed, 0)
        , schedule (o.seed, 5)
        , midiSource (o.seed)
        , pool (data.file ("pool"), o.seed, 12, 8)
        , processor (std::make_unique<PluginProcessor>())
        , editor (*processor, o.seed)
        , messages (*processor, pool, o.seed)
        , buffer (2, maxBlock)
    {
        midi.ensureSize (8192);
    }

    StressReport run()
    {
        if (options.threaded)
            workers.start ([this] { editor.step(); }, [this] { messages.step(); });

        const double totalSeconds = options.audioSeconds;
        while (report.failure.empty() && report.audioSeconds < totalSeconds)
        {
            chooseSampleRate();
            if (options.threaded)
                workers.resume();
            playEpisode (random.unit() * 5.0 + 0.5);
            if (options.threaded)
                workers.pause();
            if (report.failure.empty())
                settleAndCheck();
            ++report.episodes;
        }

        if (options.threaded)
            workers.stop();
        report.midiEvents = midiSource.eventsAdded();
        report.parameterChanges = editor.parameterChanges;
        report.otherEditorChanges = editor.otherChanges;
        report.patchLoads = messages.patchLoads;
        report.stateRestores = messages.stateRestores;
        report.stateSaves = messages.stateSaves;
        return report;
    }

private:
    void chooseSampleRate()
    {
        const double rates[] = { 44100.0, 48000.0, 44100.0, 48000.0, 22050.0, 32000.0, 88200.0, 96000.0, 192000.0 };
        sampleRate = rates[random.between (0, (int) std::size (rates) - 1)];
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
        processor->prepareToPlay (sampleRate, maxBlock);
    }

    void playEpisode (double seconds)
    {
        auto left = (long) (seconds * sampleRate);
        while (left > 0 && report.failure.empty())
        {
            const int n = (int) std::min<long> (left, random.logBetween (1, maxBlock));
            midi.clear();
            midiSource.fillBlock (midi, n, sampleRate, eventsPerSecond);
            if (! options.threaded)
                runActionsBetweenBlocks (n);
            renderAndCheck (n);
            left -= n;
        }
    }

    // Serial runs: the editor's and the message thread's actions at their
    // average rates, between blocks.
    void runActionsBetweenBlocks (int n)
    {
        const double seconds = n / sampleRate;
        for (double due = editorActionsPerSecond * seconds + schedule.unit(); due >= 1.0; due -= 1.0)
            editor.step();
        for (double due = messageActionsPerSecond * seconds + schedule.unit(); due >= 1.0; due -= 1.0)
            messages.step();
    }

    // Renders n samples with whatever midi holds and checks them.
    void renderAndCheck (int n)
    {
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        processor->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = buffer.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
            {
                uint32_t bits;
                std::memcpy (&bits, &x[i], sizeof (bits));
                report.outputHash = (report.outputHash ^ bits) * 0x100000001B3ull;

                const float a = std::fabs (x[i]);
                if (! std::isfinite (x[i]) || a > outputBound)
                {
                    fail ("sample " + std::to_string (i) + " of channel " + std::to_string (ch) + " is " +
                          std::to_string (x[i]));
                    return;
                }
                report.peak = std::max (report.peak, a);
                blockPeak = std::max (blockPeak, a);
            }
        }
        checkMidiOut();
        if (const auto problem = voiceFieldsProblem (*processor->engine); ! problem.empty())
            fail ("voice fields out of step after a block: " + problem);

        ++report.blocks;
        report.audioSeconds += n / sampleRate;
    }

    // The transmitter leaves only whole Alpha Juno tone messages at sample 0.
    void checkMidiOut()
    {
        for (const auto m : midi)
        {
            const bool tone = (m.numBytes == 10 || m.numBytes == 44) && m.data[0] == 0xF0 && m.data[1] == 0x41 &&
                              m.data[m.numBytes - 1] == 0xF7 && m.samplePosition == 0;
            if (! tone)
            {
                fail ("the block's MIDI output holds a " + std::to_string (m.numBytes) + "-byte event at " +
                      std::to_string (m.samplePosition) + " that is no Alpha Juno tone message");
                return;
            }
            ++report.sysexSent;
        }
    }

    void renderSilence (double seconds)
    {
        auto left = (long) (seconds * sampleRate);
        while (left > 0 && report.failure.empty())
        {
            const int n = (int) std::min<long> (left, random.logBetween (1, maxBlock));
            midi.clear();
            renderAndCheck (n);
            left -= n;
        }
    }

    void renderEvents (std::initializer_list<std::vector<uint8_t>> events)
    {
        midi.clear();
        for (const auto& e : events)
            midi.addEvent (e.data(), (int) e.size(), 0);
        renderAndCheck (64);
    }

    // All notes off with the pedal up (or down, then up) and chord memory
    // off, then silence: every voice must go idle and the output fall silent. Releases are part
    // of the sound (ENV T4 at 127 falls with a 33 s time constant, and the
    // envelope key follow slows a low note's release some 80 times more), so
    // the release is set to the shortest first: a voice still active after
    // two seconds was never released, or its state went bad. Pressure and the
    // wheel go to 0, which would otherwise hold the VCA open on purpose (VCA
    // After). Poly Mode goes on after the all-notes-off so that voices 1..15
    // are rendered: in mono mode only voice 0 runs and the others stand still.
    void settleAndCheck()
    {
        processor->modWheel = 0;
        processor->setParameter (46, 0.0f); // Chord Memory
        processor->setParameter (34, 0.0f); // ENV T4
        processor->setParameter (35, 0.0f); // ENV Keyb
        if (random.chance (0.5))
        {
            renderEvents ({ { 0xB0, 64, 0 }, { 0xD0, 0 } });
            renderEvents ({ { 0xB5, 123, 0 } });
        }
        else
        {
            // The pedal holds what all notes off releases, until it comes up.
            renderEvents ({ { 0xB0, 64, 127 }, { 0xD0, 0 } });
            renderEvents ({ { 0xB5, 123, 0 } });
            renderEvents ({ { 0xB0, 64, 0 } });
        }
        if (const auto problem = notesOffProblem (*processor->engine); ! problem.empty())
        {
            fail ("notes still held after all notes off: " + problem);
            return;
        }
        processor->setParameter (38, 1.0f); // Poly Mode

        renderSilence (settleSeconds - quietTailSeconds);
        blockPeak = 0.0f;
        renderSilence (quietTailSeconds);
        if (! report.failure.empty())
            return;

        std::ostringstream stuck;
        for (int i = 0; i < AlphaJuno::usedVoices; ++i)
        {
            const auto& v = *processor->engine->voices[i];
            if (v.active)
                stuck << "\n  voice " << i << ": note " << v.note << ", gate " << v.gate << ", held by sustain "
                      << v.heldBySustain << ", envelope stage " << v.envStage << " level " << v.envLevel << ", VCA "
                      << v.smoothers[JunoVoice::vcaSmoother].state << ", gate level " << v.gateLevel;
        }
        if (! stuck.str().empty())
        {
            const auto& e = *processor->engine;
            std::ostringstream context;
            context << "voices still active " << settleSeconds << " s after all notes off (poly mode " << e.polyMode
                    << ", chord count " << e.chordCount << ", sustain " << e.sustain << "):" << stuck.str();
            fail (context.str());
            return;
        }
        if (blockPeak > silenceLevel)
            fail ("the output still reaches " + std::to_string (blockPeak) + " with every voice idle");
    }

    void fail (const std::string& what)
    {
        if (! report.failure.empty())
            return;
        std::ostringstream s;
        s << what << "\n  (seed " << options.seed << ", episode " << report.episodes << ", block " << report.blocks
          << ", after " << report.audioSeconds << " s of audio at " << sampleRate << " Hz)";
        report.failure = s.str();
    }

    const StressOptions options;
    StressRandom random;   // block sizes, sample rates, episodes
    StressRandom schedule; // when serial runs take their actions
    RandomMidi midiSource;
    ScratchDataFolder data;
    SoundPool pool;
    std::unique_ptr<PluginProcessor> processor;
    EditorActions editor;
    MessageActions messages;
    Workers workers;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate = 44100.0;
    float blockPeak = 0.0f;
    StressReport report;
};
} // namespace

std::string StressReport::summary() const
{
    std::ostringstream s;
    s << blocks << " blocks, " << audioSeconds << " s of audio in " << episodes << " episodes; peak " << peak << "; "
      << midiEvents << " MIDI events, " << parameterChanges << " parameter changes, " << otherEditorChanges
      << " other editor changes, " << patchLoads << " patch loads, " << stateRestores << " state restores, "
      << stateSaves << " state saves, " << sysexSent << " SysEx messages sent";
    return s.str();
}

StressReport runStress (const StressOptions& options)
{
    StressRig rig (options);
    return rig.run();
}
