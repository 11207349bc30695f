#include "EditorHarness.h"
#include "HostListener.h"

#include "controls/CIlluButton.h"
#include "tables/PanelTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace panel_test;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// A panel with a control for every row of the refresh table, plus extras
// the test adds.
class Binding : public ::testing::Test
{
protected:
    PluginEditor& openPanel (const std::string& extraLines = {})
    {
        harness.writeStrip ("Skin/knob.png", 64, 20, 20);
        harness.writeStrip ("Skin/lamp.png", 4, 20, 10);
        harness.writeStrip ("Skin/handle.png", 1, 20, 10);
        harness.writeStrip ("Skin/led.png", 2, 10, 10);
        std::string skn = "kDummy \"Skin/knob.png\", 0,0,20,20,0\n";
        int x = 70;
        for (const auto& row : panelRows)
        {
            const std::string token = panelRowToken (row);
            const std::string at = std::to_string (x) + ",100,";
            switch (row.kind)
            {
                case PanelRowKind::value:
                    skn += token + " \"Skin/knob.png\", " + at + "20,20,0\n";
                    break;
                case PanelRowKind::switchLamp:
                    skn += token + " \"Skin/lamp.png\", " + at + "20,10,4\n";
                    break;
                case PanelRowKind::pitchWheel:
                case PanelRowKind::modWheel:
                    skn += token + " \"Skin/handle.png\", " + at + "20,100,10\n";
                    break;
                case PanelRowKind::midiLed:
                    skn += token + " \"Skin/led.png\", " + at + "10,10,1\n";
                    break;
            }
            x += 25;
        }
        harness.writeText ("Halv-2x.skn", "BACKGROUND \"Skin/knob.png\", 0,0,1400,300\n" + skn + extraLines);
        harness.writeText ("Gui.ini", "SKIN_SCALE = 1.0\n");
        auto& editor = harness.open();
        harness.processor().addListener (&host);
        return editor;
    }

    ~Binding() override
    {
        harness.close();
        harness.processor().removeListener (&host);
    }

    juce::Slider& control (const char* token) { return *harness.control (token); }

    void press (juce::Slider& s)
    {
        s.mouseDown (mouseAt (s, 2, 2));
        s.mouseUp (mouseAt (s, 2, 2));
    }

    juce::String shown() { return harness.editor().patchDisplay->text; }

    EditorHarness harness;
    HostListener host;
};
} // namespace

TEST_F (Binding, KnobSetsItsParameterAndTellsTheHost)
{
    auto& editor = openPanel();
    auto& freq = control ("kVCFFreq");
    freq.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (harness.processor().engine->params[14], 0.5f);
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.back(), std::make_pair (14, 0.5f));
    EXPECT_EQ (harness.processor().touchedParameter, 14);

    // The touched parameter's name and text, held for 50 ticks.
    EXPECT_EQ (shown(), "VCF Freq:  63");
    EXPECT_EQ (editor.displayMode, 100);
    EXPECT_EQ (editor.displayTicks, 50);

    // A drag is bracketed by a gesture on the parameter.
    freq.mouseDown (mouseAt (freq, 10, 10));
    freq.mouseDrag (mouseAt (freq, 10, 0));
    freq.mouseUp (mouseAt (freq, 10, 0));
    EXPECT_EQ (host.gestures, std::vector<std::string> ({ "begin 14", "end 14" }));
    EXPECT_GT (harness.processor().engine->params[14], 0.5f);
}

// A stepped knob stands only on its choices, however it is moved, and sets
// its parameter to the exact value of the choice it stands on.
TEST_F (Binding, SteppedKnobStandsOnItsChoicesAndSetsTheirValues)
{
    auto& editor = openPanel();
    auto& p = harness.processor();
    auto& range = control ("kDCORange");

    // A drag hands the control values between the choices.
    range.setValue (0.45, juce::sendNotificationSync);
    EXPECT_EQ (range.getValue(), 1.0 / 3.0);
    EXPECT_EQ (p.engine->params[0], 1.0f / 3.0f);
    EXPECT_EQ (host.changes.back(), std::make_pair (0, 1.0f / 3.0f));
    EXPECT_EQ (shown(), "DCO Range: 8'");
    editor.timerCallback();
    EXPECT_EQ (range.getValue(), 1.0 / 3.0);

    // One notch of the wheel moves one choice.
    juce::MouseWheelDetails notch {};
    notch.deltaY = 50.0f / 256.0f;
    range.mouseWheelMove (mouseAt (range, 5, 5), notch);
    EXPECT_EQ (p.engine->params[0], 2.0f / 3.0f);
    EXPECT_EQ (shown(), "DCO Range: 16'");

    // A double-click returns to the middle, which lies between two choices:
    // the control takes the upper one.
    range.setValue (0.0, juce::sendNotificationSync);
    range.mouseDoubleClick (mouseAt (range, 5, 5));
    EXPECT_EQ (p.engine->params[0], 2.0f / 3.0f);

    // Bend range steps through its thirteen choices, in semitones.
    auto& bend = control ("kBenderRange");
    bend.setValue (0.62, juce::sendNotificationSync);
    EXPECT_EQ (p.engine->params[5], 7.0f / 12.0f);
    EXPECT_EQ (shown(), "Bender Range:  7");

    // A continuous knob keeps moving freely.
    control ("kVCFFreq").setValue (0.621, juce::sendNotificationSync);
    EXPECT_EQ (p.engine->params[14], 0.621f);
}

TEST_F (Binding, SwitchesTogglOnPressAndLightAtTheNextTick)
{
    auto& editor = openPanel();
    auto& chorus = static_cast<CIlluButton&> (control ("kChorusEnabled"));
    auto& p = harness.processor();
    p.setParameter (24, 0.0f);
    editor.timerCallback();
    EXPECT_EQ (chorus.illumination, 0);

    chorus.mouseDown (mouseAt (chorus, 2, 2));
    EXPECT_EQ (p.getParameter (24), 1.0f);
    EXPECT_EQ (chorus.illumination, 0); // the lamp follows at the next tick
    editor.timerCallback();
    EXPECT_EQ (chorus.illumination, 1);

    // The release sets nothing but names the parameter.
    host.changes.clear();
    chorus.mouseUp (mouseAt (chorus, 2, 2));
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (shown(), "Chorus Enabled: On");

    press (chorus);
    EXPECT_EQ (p.getParameter (24), 0.0f);

    // A host's 0.4 shows unlit (it truncates to 0), yet a press turns it off.
    p.setParameter (38, 0.4f);
    editor.timerCallback();
    auto& poly = static_cast<CIlluButton&> (control ("kPolyMode"));
    EXPECT_EQ (poly.illumination, 0);
    press (poly);
    EXPECT_EQ (p.getParameter (38), 0.0f);
}

TEST_F (Binding, WheelsSetTheProcessorsWheelsNotParameters)
{
    openPanel();
    auto& p = harness.processor();
    control ("kVCFFreq").setValue (0.25, juce::sendNotificationSync);
    host.changes.clear();

    // The wheel already shows the centre (8192 / 16383, snapped to 0.5):
    // move it away first so that 0.5 is a change.
    control ("kWheelPitch").setValue (0.2, juce::sendNotificationSync);
    control ("kWheelPitch").setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (p.pitchBend, 8191);
    control ("kWheelPitch").setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (p.pitchBend, 16383);
    control ("kWheelModulation").setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (p.modWheel, 127);
    EXPECT_TRUE (host.changes.empty());
    // The message still names the parameter touched last.
    EXPECT_EQ (shown(), "VCF Freq:  31");
}

TEST_F (Binding, LearnHidesTheMessageAndOddControlsBindSafely)
{
    auto& editor = openPanel ("kVCFFreq \"Skin/knob.png\", 0,200,20,20,0\n"
                              "kVCFReso \"Skin/knob.png\", 30,200,20,20,2\n"
                              "kVCALevel \"Skin/knob.png\", 60,200,20,20,5\n");
    auto& p = harness.processor();

    p.midiLearnEnabled = 1;
    editor.showHeldMessage ("before", 50);
    control ("kVCFFreq").setValue (0.75, juce::sendNotificationSync);
    EXPECT_EQ (p.engine->params[14], 0.75f);
    EXPECT_EQ (shown(), "before");
    p.midiLearnEnabled = 0;

    // Two controls with one token: both set it, the first follows it.
    auto* second = static_cast<juce::Slider*> (editor.widgets[editor.numWidgets - 3]);
    second->setValue (0.1, juce::sendNotificationSync);
    EXPECT_EQ (p.engine->params[14], 0.1f);
    p.setParameter (14, 0.6f);
    editor.timerCallback();
    EXPECT_NEAR (control ("kVCFFreq").getValue(), 0.6, 0.001);
    EXPECT_NEAR (second->getValue(), 0.1, 0.001);

    // A type 2 control sets its parameter but is never moved by the processor.
    auto* typeTwo = static_cast<juce::Slider*> (editor.widgets[editor.numWidgets - 2]);
    typeTwo->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (p.engine->params[15], 1.0f);
    p.setParameter (15, 0.0f);
    editor.timerCallback();
    EXPECT_EQ (typeTwo->getValue(), 1.0);

    // A parameter on a 0..999 digit display reaches the host within 0..1.
    host.changes.clear();
    auto* digits = static_cast<juce::Slider*> (editor.widgets[editor.numWidgets - 1]);
    digits->setValue (500.0, juce::sendNotificationSync);
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.back(), std::make_pair (21, 1.0f));

    // The hot spot binds nothing and re-shows the touched parameter.
    editor.showHeldMessage ("other", 50);
    press (*static_cast<juce::Slider*> (editor.getChildComponent (1)));
    EXPECT_EQ (shown(), "VCA Level: 127");
}

TEST_F (Binding, ProcessorValuesReachThePanelWithinOneTick)
{
    auto& editor = openPanel();
    auto& p = harness.processor();
    p.setRateAndBufferSizeDetails (44100.0, 64);
    p.prepareToPlay (44100.0, 64);
    p.midiCCMap[74] = 15;

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 127), 3);
    p.processBlock (audio, midi);
    host.changes.clear();

    editor.timerCallback();
    EXPECT_EQ (control (midiLedToken).getValue(), 1.0);
    EXPECT_NEAR (control ("kWheelPitch").getValue(), 12000.0 / 16383.0, 0.0005);
    EXPECT_NEAR (control ("kWheelModulation").getValue(), 64.0 / 127.0, 0.001);
    EXPECT_NEAR (control ("kVCFReso").getValue(), 1.0, 0.001);
    // Nothing went back to the processor or the host.
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (p.pitchBend, 12000);

    // A received tone and a loaded patch show the same way.
    const std::vector<uint8_t> tone = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 };
    midi.clear();
    midi.addEvent (tone.data(), (int) tone.size(), 0);
    p.processBlock (audio, midi);
    editor.timerCallback();
    EXPECT_NEAR (control ("kVCFFreq").getValue(), p.getParameter (14), 0.001);

    // A stepped parameter shows the choice the engine plays, at its position:
    // 0.5 on the VCA env type is "Gate", 1/3.
    p.setParameter (22, 0.5f);
    editor.timerCallback();
    EXPECT_EQ (control ("kVCAEnvType").getValue(), 1.0 / 3.0);
    p.setParameter (22, 1.0f);
    editor.timerCallback();
    EXPECT_EQ (control ("kVCAEnvType").getValue(), 1.0);

    // The LED goes out once the activity has run down.
    p.midiActivity = 0;
    editor.timerCallback();
    EXPECT_EQ (control (midiLedToken).getValue(), 0.0);
}

TEST_F (Binding, RefreshSkipsComponentsThatAreNoControls)
{
    auto& editor = openPanel();
    juce::Component impostor;
    impostor.setComponentID ("kVCFFreq");
    editor.gui->addChildComponent (impostor, 0); // found before the real knob
    harness.processor().setParameter (14, 0.9f);
    editor.timerCallback();
    EXPECT_NE (control ("kVCFFreq").getValue(), 0.9);
    editor.gui->removeChildComponent (&impostor);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
