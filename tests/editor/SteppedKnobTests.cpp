// The stepped knobs of the shipped panel name one choice three ways: the
// picture the control paints, the text the display shows for the touched
// parameter and the choice the engine plays. Walked over every value a drag
// can hand the control and every value the processor can hold.

#include "EditorHarness.h"

#include "ControlImages.h"
#include "engine/Choice.h"
#include "state/PatchFile.h"
#include "tables/PanelTable.h"
#include "tables/ParameterTable.h"
#include "tables/SysexMap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace panel_test;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The parameters the panel shows on a stepped knob.
std::vector<int> steppedParameters()
{
    std::vector<int> found;
    for (const auto& row : panelRows)
        if (row.kind == PanelRowKind::value && parameterSteps (row.parameter) > 1)
            found.push_back (row.parameter);
    return found;
}

std::string pixelsOf (juce::Image image, int top, int height)
{
    const juce::Image::BitmapData data (image, 0, top, image.getWidth(), height, juce::Image::BitmapData::readOnly);
    std::string bytes;
    for (int y = 0; y < height; ++y)
        bytes.append (reinterpret_cast<const char*> (data.getLinePointer (y)),
                      (size_t) (data.pixelStride * image.getWidth()));
    return bytes;
}

struct Choices
{
    int picture; // of the frame the control paints, as the skin tool drew it
    int text;    // of the touched-parameter text in the display
    int engine;  // choiceOf on the engine's value

    bool agree() const { return picture == text && text == engine; }
};

// The shipped panel at the scale 1.0, where a knob paints its strip frame
// pixel for pixel.
class SteppedKnobs : public ::testing::Test
{
protected:
    SteppedKnobs()
    {
        juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (harness.data.file (""));
        harness.writeText ("Gui.ini", "SKIN_SCALE = 1.0\n");
        harness.open();
    }

    PluginProcessor& processor() { return harness.processor(); }
    PluginEditor& editor() { return harness.editor(); }
    CBitmapSlider& knob (int parameter) { return *harness.control (parameterTable[parameter].identifier); }

    // The choice the painted control shows: the strip frame it painted,
    // found by its pixels, and the choice the skin tool drew on that frame.
    // Painting depends on the control's value alone: each value is painted
    // once.
    int pictureChoice (int parameter)
    {
        auto& control = knob (parameter);
        const auto known = pictures.find ({ parameter, control.getValue() });
        if (known != pictures.end())
            return known->second;
        auto& frames = framesByPixels[parameter];
        if (frames.empty())
        {
            EXPECT_EQ (control.getWidth(), control.frameWidth);
            EXPECT_EQ (control.getHeight(), control.frameHeight);
            for (int f = 0; f < control.numFrames; ++f)
                frames.emplace (pixelsOf (*control.image, f * control.frameHeight, control.frameHeight), f);
        }
        const auto painted = snapshot (control);
        const auto [first, last] = frames.equal_range (pixelsOf (painted, 0, painted.getHeight()));
        std::set<int> shown;
        for (auto it = first; it != last; ++it)
            shown.insert (selectorChoiceOfFrame (it->second, parameterSteps (parameter) + 1));
        const int choice = shown.size() == 1 ? *shown.begin() : -1;
        pictures[{ parameter, control.getValue() }] = choice;
        return choice;
    }

    // The choice the display names, or -1 when it shows no message of the
    // parameter.
    int textChoice (int parameter)
    {
        const auto& info = parameterTable[parameter];
        const juce::String prefix = juce::String (info.name) + ": ";
        const juce::String shown = editor().patchDisplay->text;
        if (! shown.startsWith (prefix))
            return -1;
        const juce::String text = shown.substring (prefix.length());
        if (info.text == TextForm::list)
        {
            for (int k = 0; k < info.choiceCount; ++k)
                if (text == info.choices[k])
                    return k;
            return -1;
        }
        return text.trim().getIntValue();
    }

    int engineChoice (int parameter)
    {
        return choiceOf (processor().engine->params[parameter], parameterSteps (parameter));
    }

    // The three after a refresh tick, the text as a press of the "Menu" hot
    // spot shows it for the touched parameter.
    Choices storedChoices (int parameter)
    {
        editor().timerCallback();
        processor().touchedParameter = parameter;
        for (auto* child : editor().getChildren())
            if (auto* menu = dynamic_cast<juce::Slider*> (child); menu != nullptr && child->getName() == "Menu")
                menu->setValue (menu->getValue() < 0.5 ? 1.0 : 0.0, juce::sendNotificationSync);
        return { pictureChoice (parameter), textChoice (parameter), engineChoice (parameter) };
    }

    EditorHarness harness;
    std::map<int, std::multimap<std::string, int>> framesByPixels;
    std::map<std::pair<int, double>, int> pictures;
};

struct Count
{
    int positions = 0;
    int disagreeing = 0;
};
} // namespace

// Every value JUCE's drag, wheel or double-click can hand the control (a
// multiple of 0.001 before the control snaps it): the picture right after the
// change and after the next refresh, the display and the engine name one
// choice.
TEST_F (SteppedKnobs, EveryDragPositionShowsTheChoiceThatPlays)
{
    std::map<std::string, Count> counts;
    for (const int p : steppedParameters())
    {
        auto& control = knob (p);
        auto& count = counts[parameterTable[p].name];
        const int steps = parameterSteps (p);
        std::set<int> reached;
        for (int i = 0; i <= 1000; ++i)
        {
            // From the far end, so that the change reaches the binding.
            control.setValue (i < 500 ? 1.0 : 0.0, juce::sendNotificationSync);
            control.setValue (i / 1000.0, juce::sendNotificationSync);
            const Choices now { pictureChoice (p), textChoice (p), engineChoice (p) };
            editor().timerCallback();
            const int afterRefresh = pictureChoice (p);
            ++count.positions;
            if (! now.agree() || afterRefresh != now.picture || textChoice (p) != now.text)
                ++count.disagreeing;
            // The panel stores what a file stores for the choice.
            if (now.engine >= 0 && now.engine <= steps)
                EXPECT_EQ (processor().engine->params[p], (float) now.engine / (float) steps)
                    << parameterTable[p].name << " at " << i;
            reached.insert (now.picture);
        }
        EXPECT_EQ (reached.size(), (size_t) steps + 1) << parameterTable[p].name;
    }
    for (const auto& [name, count] : counts)
    {
        std::printf ("%-16s %4d of %d drag positions disagree\n", name.c_str(), count.disagreeing, count.positions);
        EXPECT_EQ (count.disagreeing, 0) << name;
    }
    EXPECT_EQ (counts.size(), 11u);
}

// The player's gesture: the pointer follows a drag from the bottom to the top
// one choice after the other, the display and the sound with it, between
// refresh ticks as at them.
TEST_F (SteppedKnobs, ADragStepsThroughTheChoicesWithoutFlicker)
{
    for (const int p : steppedParameters())
    {
        auto& control = knob (p);
        const int x = control.getWidth() / 2, y = control.getHeight() / 2;
        processor().setParameter (p, 1.0f);
        editor().timerCallback();
        control.mouseDown (mouseAt (control, x, y));
        control.mouseDrag (mouseAt (control, x, y + 300));
        control.mouseUp (mouseAt (control, x, y + 300));
        ASSERT_EQ (engineChoice (p), 0) << parameterTable[p].name;

        control.mouseDown (mouseAt (control, x, y));
        int previous = 0;
        for (int up = 1; up <= control.getMouseDragSensitivity(); ++up)
        {
            control.mouseDrag (mouseAt (control, x, y - up));
            const Choices dragged { pictureChoice (p), textChoice (p), engineChoice (p) };
            editor().timerCallback();
            const std::string where = std::string (parameterTable[p].name) + " " + std::to_string (up) + " px up";
            // The message of the last change holds for 50 ticks, one a pixel here.
            ASSERT_TRUE (dragged.text == -1 ? dragged.picture == previous : dragged.agree())
                << where << ": picture " << dragged.picture << ", text " << dragged.text;
            ASSERT_EQ (dragged.picture, dragged.engine) << where;
            ASSERT_EQ (pictureChoice (p), dragged.picture) << where << ", after a refresh";
            ASSERT_TRUE (dragged.picture == previous || dragged.picture == previous + 1) << where;
            previous = dragged.picture;
        }
        control.mouseUp (mouseAt (control, x, y - control.getMouseDragSensitivity()));
        EXPECT_EQ (previous, parameterSteps (p)) << parameterTable[p].name;
    }
}

// RANGE dragged to the bottom, then 220 px up: the pointer, the display and
// the sound name 32', and the saved patch brings back 32'.
TEST_F (SteppedKnobs, TheRangeDraggedUpKeepsItsChoiceThroughASavedPatch)
{
    auto& range = knob (0);
    const int x = range.getWidth() / 2, y = range.getHeight() / 2;
    range.mouseDown (mouseAt (range, x, y));
    range.mouseDrag (mouseAt (range, x, y + 300));
    range.mouseUp (mouseAt (range, x, y + 300));
    range.mouseDown (mouseAt (range, x, y));
    range.mouseDrag (mouseAt (range, x, y - 220));
    range.mouseUp (mouseAt (range, x, y - 220));
    EXPECT_EQ (editor().patchDisplay->text, "DCO Range: 32'");
    EXPECT_EQ (pictureChoice (0), 3);
    EXPECT_EQ (engineChoice (0), 3);

    const std::string patch = harness.data.path() + "range.repatch";
    ASSERT_TRUE (writePatchFile (*processor().engine, patch.c_str()));
    processor().engine->InitPatch();
    editor().timerCallback();
    EXPECT_EQ (pictureChoice (0), 2);
    processor().loadPatch (patch.c_str());
    const auto loaded = storedChoices (0);
    EXPECT_TRUE (loaded.agree());
    EXPECT_EQ (loaded.picture, 3);
}

// Every value of a choice that a patch file, a .syx tone, a state block or an
// Alpha Juno parameter message stores, Initialize Patch's values, and every
// value a host can set (a state block keeps it) show as the engine plays them.
TEST_F (SteppedKnobs, EveryStoredValueShowsTheChoiceThatPlays)
{
    auto& p = processor();
    const std::string patch = harness.data.path() + "choice.repatch";
    std::string syx = harness.data.path() + "choice.syx";
    std::map<std::string, Count> counts;
    const auto check = [&] (int parameter, const std::string& how, int stored)
    {
        const auto shown = storedChoices (parameter);
        auto& count = counts[how];
        ++count.positions;
        if (! shown.agree())
            ++count.disagreeing;
        if (stored >= 0)
            EXPECT_EQ (shown.engine, stored) << parameterTable[parameter].name << " " << how;
    };

    for (const int parameter : steppedParameters())
    {
        const int steps = parameterSteps (parameter);
        int toneByte = 0;
        while (sysex_map[toneByte].paramIndex != parameter)
            ++toneByte;
        for (int k = 0; k <= steps; ++k)
        {
            const float value = (float) k / (float) steps;
            p.setParameter (parameter, value);
            ASSERT_TRUE (writePatchFile (*p.engine, patch.c_str()));
            ASSERT_TRUE (p.ExportSysex (syx.c_str()));
            juce::MemoryBlock state;
            p.getStateInformation (state);

            p.engine->InitPatch();
            p.loadPatch (patch.c_str());
            check (parameter, "patch file", k);

            p.engine->InitPatch();
            ASSERT_TRUE (p.ImportSysex (syx.data()));
            check (parameter, ".syx tone", k);

            p.engine->InitPatch();
            p.setStateInformation (state.getData(), (int) state.getSize());
            check (parameter, "state block", k);

            p.engine->InitPatch();
            const uint8_t message[] = {
                0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, (uint8_t) toneByte, (uint8_t) k, 0xF7
            };
            juce::AudioBuffer<float> audio (2, 64);
            juce::MidiBuffer midi;
            midi.addEvent (message, (int) sizeof (message), 0);
            p.processBlock (audio, midi);
            check (parameter, "parameter message", k);
        }
        for (int i = 0; i <= 1000; ++i)
        {
            p.setParameter (parameter, (float) i / 1000.0f);
            check (parameter, std::string ("host value, ") + parameterTable[parameter].name, -1);
        }
    }

    editor().showPatchMenuHalvorn (patch_menu::initializePatch, &editor());
    for (const int parameter : steppedParameters())
        check (parameter, "Initialize Patch", -1);

    for (const auto& [how, count] : counts)
    {
        std::printf ("%-30s %4d of %4d stored values disagree\n", how.c_str(), count.disagreeing, count.positions);
        EXPECT_EQ (count.disagreeing, 0) << how;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
