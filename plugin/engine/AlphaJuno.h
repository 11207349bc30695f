#pragma once

#include "HandedOver.h"
#include "JunoChorus.h"
#include "JunoVoice.h"
#include "Smoother.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

struct MTSClient;

// The synthesizer: parameters, key state, chord memory, 128 voices (16 used)
// and the chorus. Plain data worked on by the block renderer; no JUCE here.
struct AlphaJuno
{
    static constexpr int numVoices = 128;
    static constexpr int usedVoices = 16;
    static constexpr int maxSegment = 44100; // capacity of the smoothed streams

    // Polyphony modes as held in polyMode.
    enum
    {
        mono = 0,
        poly = 1,
        chord = 2
    };

    explicit AlphaJuno (MTSClient* client);
    ~AlphaJuno();
    AlphaJuno (const AlphaJuno&) = delete;
    AlphaJuno& operator= (const AlphaJuno&) = delete;

    void Reset();

    // Parameters.
    static float getParameterMax (int index);
    void getParameterText (int index, char* text) const;  // text: at least 48 bytes
    void InitPatch();                                     // message thread: the name goes through RequestPatchName
    void UpdateChord();                                   // audio side: chordCount and chordNotes from params 48..54
    void setParameterEverywhere (int index, float value); // engine and voices 0..15
    void copyParametersToVoices (int first, int count);

    // Notes.
    void NoteOn (int noteNumber, int velocity, int channel);
    void NoteOff (int noteNumber, int velocity, int channel);
    void AllNotesOff();

    // Patch files. A file that cannot be read, or that holds no patch (no
    // Value element), changes nothing.
    void LoadPatch (const char* path);

    // Note state shared with the message thread. While a host runs blocks,
    // the audio thread owns the voices' note fields, the key tables, the
    // chord (chordCount, chordNotes) and patchName: it alone writes them.
    // The message thread hands its changes over through the calls below,
    // and the audio thread carries them out at its next segment start,
    // before anything else of the segment, in the order notes off, chord,
    // name. An engine no host runs (before its first block, or after the
    // host stopped) carries them out at once, on the calling thread.
    // Single-word values (params, the settings) are not handed over: their
    // last writer wins.
    struct Chord
    {
        int32_t count = 0;
        int32_t notes[6] = {};
    };
    struct Name
    {
        char text[256] = {};
    };

    // Message thread (or any thread but the audio thread: these calls take
    // turns among themselves; the audio thread never waits for them).
    void RequestAllNotesOff();
    void RequestChordUpdate(); // UpdateChord from params 48..54, handed over
    void RequestPatchName (const char* name);
    // The patch name and the chord as the message thread may show or save
    // them: whole, and the newest it knows of (its own request while the
    // audio thread has not carried it out yet).
    void CopyPatchName (char (&name)[256]);
    Chord CurrentChord();

    // Audio thread: the SysEx receiver's name.
    void SetPatchNameFromAudio (const char* name);

    // The host's blocks. BeginBlock at the start of every block; false
    // while a message-thread change that started before the first block is
    // still being carried out, and the block must then leave the engine
    // alone. HostStopped once no block runs any more (releaseResources).
    bool BeginBlock();
    void HostStopped();

    // Block rendering: the renderer calls these once per segment in this order.
    struct PerformanceState
    {
        int pitchBend = 8192, modWheel = 0, aftertouch = 0, sustainPedal = 0;
        int retriggerDCO = 0, retriggerLFO = 0, aftertouchEnabled = 0, filterType = 1;
        int useMTS = 0;
        double sampleRate = 44100.0;
    };
    int BeginSegment (const PerformanceState& state); // returns the voices to consider
    void RunSmoothers (int length);
    void RenderVoices (int voiceCount, float* left, float* right, int start, int length);
    void RunChorus (float* left, float* right, int start, int length);

    float params[128] = {};
    int32_t keyDown[128] = {};
    int32_t keyOrder[128] = {};
    int32_t noteCounter = 0;
    double lastVelocity = 0.0;
    double bendAmount = 8192.0;
    double modWheelAmount = 0.0;
    double aftertouchAmount = 0.0;
    double portaTime = 0.0;
    int32_t portaMode = 0;
    int32_t polyMode = 0;
    double sampleRate = 44100.0;
    int32_t useMTS = 0;
    int32_t sustain = 0;
    int32_t sustainPrev = 0;
    std::unique_ptr<JunoVoice> voices[numVoices];
    std::unique_ptr<JunoChorus> chorus;
    Smoother smoothers[6];
    std::unique_ptr<float[]> smoothedValues[5]; // maxSegment floats each
    char patchName[256] = {};
    MTSClient* mtsClient = nullptr;
    int32_t chordCount = 3;
    int32_t chordNotes[6] = { 0, 3, 7, 0, 0, 0 };

private:
    void TakeRequests();
    void publishChord();
    void publishPatchName();
    // Runs action now when no host runs blocks, and says whether it did.
    template <typename Action> bool ifNotRunning (Action&& action);

    std::mutex messageSide; // the Request and Copy calls take turns
    std::atomic<bool> notesOffRequested { false };
    HandedOver<Chord> chordHandover { Chord {} };
    HandedOver<Name> nameHandover { Name {} };
    std::atomic<bool> running { false };       // a host runs blocks
    std::atomic<bool> messageActing { false }; // the message thread is in ifNotRunning
    bool audioOwns = false;                    // audio thread: BeginBlock took the engine over

    void applyChordRule();
    int heldKeyCount() const;
    void recordChord();
    void endChordRecordingIfReleased();
};
