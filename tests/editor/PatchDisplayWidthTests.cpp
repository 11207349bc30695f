// The shipped panel's patch display holds its own texts whole at every size:
// the start-up text, every shipped patch's line, a six-note chord after the
// longest name, the MIDI-learn prompt of every parameter and a failed save.

#include "EditorHarness.h"

#include "PatchMenu.h"
#include "ScriptedDialogs.h"
#include "tables/ParameterTable.h"
#include "tables/PatchDisplayArea.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace panel_test;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The font the display paints with: the graphics context's own at the
// display's height rule.
juce::Font displayFont (const CPatchDisplay& display)
{
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    return g.getCurrentFont().withHeight (14.0f * display.fontScale * display.skinScale);
}

std::string pixelsOf (juce::Image image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::string bytes;
    for (int y = 0; y < image.getHeight(); ++y)
        bytes.append (reinterpret_cast<const char*> (data.getLinePointer (y)),
                      (size_t) (data.pixelStride * image.getWidth()));
    return bytes;
}

// How far the text reaches: the pen's position after its last character (a
// trailing blank included), as JUCE's ellipsis rule measures it.
float advanceWidth (const juce::Font& font, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

class DisplayTexts : public ::testing::Test
{
protected:
    DisplayTexts() { juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (harness.data.file ("")); }

    PluginEditor& openAt (const char* scale)
    {
        harness.close();
        harness.writeText ("Gui.ini", std::string ("SKIN_SCALE = ") + scale + "\n");
        return harness.open();
    }

    // Every text of the list as the display shows it, collected from the
    // display after the editor's own ticks.
    std::set<juce::String> shownTexts (PluginEditor& editor)
    {
        auto& p = harness.processor();
        std::set<juce::String> texts;
        editor.timerCallback();
        texts.insert (editor.patchDisplay->text); // the start-up text
        for (int i = 0; i < 80; ++i)
            editor.timerCallback();

        juce::String longestName;
        for (const auto& file :
             harness.data.file ("Patches").findChildFiles (juce::File::findFiles, false, "*.repatch"))
        {
            p.loadPatch (file.getFullPathName().toRawUTF8());
            editor.timerCallback();
            texts.insert (editor.patchDisplay->text);
            const auto name = file.getFileNameWithoutExtension();
            if (advanceWidth (displayFont (*editor.patchDisplay), name) >
                advanceWidth (displayFont (*editor.patchDisplay), longestName))
                longestName = name;
        }

        // Six notes after the longest name: a thirteenth chord an octave up,
        // every offset of two digits.
        p.loadPatch (
            harness.data.file ("Patches").getChildFile (longestName + ".repatch").getFullPathName().toRawUTF8());
        const int chord[] = { 12, 16, 19, 22, 26, 33 };
        p.setParameter (48, 1.0f);
        for (int i = 0; i < 6; ++i)
            p.setParameter (49 + i, (float) chord[i] / 127.0f);
        editor.timerCallback();
        texts.insert (editor.patchDisplay->text);

        // The learn prompt of every parameter bound to a three-digit
        // controller, with and without its colon.
        p.midiLearnEnabled = 1;
        p.midiCCMap[127] = 0;
        for (int t = 0; t < numParameters; ++t)
        {
            p.touchedParameter = t;
            p.midiCCMap[127] = t;
            for (int tick = 0; tick < 8; ++tick)
            {
                editor.timerCallback();
                texts.insert (editor.patchDisplay->text);
            }
        }
        p.midiLearnEnabled = 0;

        // A save into a folder that does not exist ("AC/DC Lead" typed),
        // held with its reason.
        ScriptedDialogs dialogs;
        dialogs.fileAnswers.push_back ({ harness.data.file ("Patches/AC/DC Lead") });
        editor.dialogs = &dialogs;
        editor.showPatchMenuHalvorn (patch_menu::savePatch, &editor);
        editor.dialogs = &PlayerDialogs::juceDialogs();
        texts.insert (editor.patchDisplay->text);
        return texts;
    }

    EditorHarness harness;
};
} // namespace

// Measured with the display's own font, the text and its shadow (one pixel
// to the right) end before the menu mark; painted, each shows whole, as a
// display wide enough for anything paints it.
TEST_F (DisplayTexts, EveryTextFitsWholeBeforeTheMenuMark)
{
    for (const char* scale : { "1.0", "1.25", "1.5" })
    {
        auto& editor = openAt (scale);
        auto& display = *editor.patchDisplay;
        const auto font = displayFont (display);
        const float textArea = (float) display.getWidth() - display.rightInset;
        EXPECT_GE (display.rightInset, (float) patchDisplayMarkWidth * editor.skinScale - 1.0f) << scale;

        CPatchDisplay unbounded;
        unbounded.textColour = display.textColour;
        unbounded.fontScale = display.fontScale;
        unbounded.skinScale = display.skinScale;
        unbounded.rightInset = display.rightInset;
        unbounded.setBounds (0, 0, 4000, display.getHeight());

        const auto texts = shownTexts (editor);
        juce::String widest;
        for (const auto& text : texts)
        {
            EXPECT_LE (advanceWidth (font, text) + 1.0f, textArea) << scale << " \"" << text << "\"";
            display.text = unbounded.text = text;
            const auto whole = snapshot (unbounded).getClippedImage (display.getLocalBounds());
            EXPECT_EQ (pixelsOf (snapshot (display)), pixelsOf (whole)) << scale << " \"" << text << "\"";
            if (advanceWidth (font, text) > advanceWidth (font, widest))
                widest = text;
        }
        std::printf ("scale %s: text area %.0f px, widest text %.1f px + 1 px shadow: \"%s\"\n", scale, textArea,
                     advanceWidth (font, widest), widest.toRawUTF8());
    }
}

// The mark lies in the display, right of its text: a press on it opens the
// patch menu.
TEST_F (DisplayTexts, APressOnTheMenuMarkOpensTheMenu)
{
    for (const char* scale : { "1.0", "1.25", "1.5" })
    {
        auto& editor = openAt (scale);
        ScriptedDialogs dialogs;
        editor.dialogs = &dialogs;
        const auto s = editor.skinScale;
        const juce::Point<int> mark ((int) ((float) (patchDisplayArea.x + patchDisplayArea.width) * s) -
                                         (int) ((float) patchDisplayMarkWidth * s) / 2,
                                     (int) ((float) (patchDisplayArea.y + patchDisplayArea.height / 2) * s));
        auto& display = *editor.patchDisplay;
        editor.setVisible (true); // as the host shows it
        ASSERT_EQ (editor.getComponentAt (mark), &display) << scale;
        const auto local = display.getLocalPoint (&editor, mark);
        EXPECT_GE ((float) local.x, (float) display.getWidth() - display.rightInset) << scale;
        display.mouseDown (mouseAt (display, local.x, local.y));
        display.mouseUp (mouseAt (display, local.x, local.y));
        EXPECT_EQ (dialogs.menus.size(), 1u) << scale;
        editor.dialogs = &PlayerDialogs::juceDialogs();
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
