// The timer tick: the controls follow the processor, then the patch display
// runs its small state machine (start-up text, held messages, status line).

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "StatusText.h"

#include <cstdio>

namespace
{
// Alpha Juno parameter messages step these counters; the display shows how
// far each stands from zero.
struct DeltaRow
{
    // Index into the processor's deltaCounters and deltaCountersShown arrays; the rows are listed
    // in display order, not index order.
    int counter;
    const char* label;
};
constexpr DeltaRow deltaRows[] = {
    { 1, "BRILLIANCE " },
    { 0, "ENV TIME " },
    { 2, "MOD DEPTH " },
    { 3, "MOD RATE " },
};

// Values of displayMode; the header starts it at 10 (startup), so the first tick begins the
// version text.
enum DisplayMode
{
    statusLine = 0,
    startup = 10,
    versionShown = 11,
    versionHeld = 12,
    heldMessage = 100
};
} // namespace

// -8..8 is a dead zone shown as "*", and each further 8 steps adds an arrow: 20 gives ">> ", -20
// gives "<<".
juce::String PluginEditor::deltaToString (int delta)
{
    if (delta >= 25)
        return ">>>";
    if (delta >= 17)
        return ">> ";
    if (delta >= 9)
        return ">  ";
    if (delta >= -8)
        return "*";
    if (delta >= -16)
        return "<";
    if (delta >= -24)
        return "<<";
    return "<<<";
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void PluginEditor::timerCallback()
{
    PluginProcessor& p = *pluginProcessor;
    if (gui != nullptr)
        gui->updateDisplay();

    for (const auto& row : deltaRows)
    {
        const int counter = p.deltaCounters[row.counter];
        if (counter != p.deltaCountersShown[row.counter])
        {
            showHeldMessage (row.label + deltaToString (counter), 10);
            // Recording the shown value keeps the same change from being held again on the next
            // tick.
            p.deltaCountersShown[row.counter] = counter;
        }
    }

    switch (displayMode)
    {
        case statusLine:
            setDisplayText (currentStatusLine());
            break;
        // Start-up spends one tick here; because the test reads displayTicks before decrementing,
        // the version is then drawn for 75 ticks and kept 5 more before the status line.
        case startup:
            displayMode = versionShown;
            displayTicks = 75;
            break;
        case versionShown:
            setDisplayText (versionText());
            if (displayTicks-- <= 1)
            {
                displayMode = versionHeld;
                displayTicks = 5;
            }
            break;
        // The text already shown is left untouched until the count runs out.
        case versionHeld:
        case heldMessage:
            if (displayTicks-- <= 1)
                displayMode = statusLine;
            break;
        default:
            break;
    }
    // tickCount drives the blinking colon of the MIDI-learn line.
    ++tickCount;
}

juce::String PluginEditor::currentStatusLine()
{
    PluginProcessor& p = *pluginProcessor;
    // Without MIDI learn the line is the patch name plus any held chord; the 256-byte buffer
    // matches the limit patchLine reads.
    if (p.midiLearnEnabled == 0)
    {
        char name[256];
        p.engine->CopyPatchName (name);
        const auto chord = p.engine->CurrentChord();
        return patchLine (name, chord.count, chord.notes);
    }

    // Read once, so the controller lookup and the name both refer to the same parameter even if
    // the audio thread changes it meanwhile.
    const int t = p.touchedParameter;
    std::printf ("touchedParameter = %d\n", t);
    return midiLearnLine (t, p.midiCCMap, p.getParameterName (t), tickCount);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
