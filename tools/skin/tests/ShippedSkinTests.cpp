// The skin in data/: what make-skin draws, byte for byte, and a description
// the editor's loader turns into the whole panel.

#include "ControlImages.h"
#include "DescriptionScanner.h"
#include "PanelLayout.h"
#include "SkinDescription.h"
#include "SkinFiles.h"
#include "tables/PanelTable.h"
#include "tables/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
// The data folder of the source tree, where make-skin's output is kept; every test reads the
// shipped files from here.
const juce::File shippedData = juce::File (HALVORN_SOURCE_DIR).getChildFile ("data");

// Reads the whole file as bytes; a file that cannot be read gives an empty string, which scans to
// an empty description.
std::string fileText (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes.toString().toStdString();
}

// Scanned once, on first use, and shared by every test; the controls it holds live for the whole
// run, so pointers into them stay valid.
const ScannedDescription& shippedDescription()
{
    static const ScannedDescription d = scanDescription (fileText (shippedData.getChildFile (descriptionFileName)));
    return d;
}

// Caches images by name. operator[] first inserts an invalid image, so a name that fails to load
// is tried again on each call and still returns an invalid image.
juce::Image shippedImage (const std::string& name)
{
    static std::map<std::string, juce::Image> images;
    auto& image = images[name];
    if (! image.isValid())
        image = juce::ImageFileFormat::loadFrom (shippedData.getChildFile (name));
    return image;
}

// Returns every match rather than the first, so tests can demand exactly one.
std::vector<const ScannedControl*> controlsNamed (const std::string& token)
{
    std::vector<const ScannedControl*> found;
    for (const auto& c : shippedDescription().controls)
        if (c.token == token)
            found.push_back (&c);
    return found;
}

// Frames are stacked top to bottom in the strip, frame k starting at row k * frameHeight; both a
// and b must lie inside the strip.
bool sameFrame (const juce::Image& strip, int frameHeight, int a, int b)
{
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            if (data.getPixelColour (x, a * frameHeight + y) != data.getPixelColour (x, b * frameHeight + y))
                return false;
    return true;
}
} // namespace

// Writes a fresh skin into an unused temporary folder and compares each file, found recursively,
// with the file at the same relative path in data/. The set of paths made must then equal what
// data/ holds: all of Skin/ plus the .skn, .png and .ini files at its top level, Config.ini apart.
TEST (ShippedSkin, makeSkinReproducesEveryShippedFileAndNothingElseIsShipped)
{
    SkinFonts fonts;
    std::string error;
    ASSERT_TRUE (loadSkinFonts (fonts, error)) << error;
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("halvorn1x-skin", "", false);
    const auto written = writeSkin (makeSkin (fonts), scratch, error);
    ASSERT_TRUE (error.empty()) << error;

    std::set<std::string> made;
    for (const auto& f : scratch.findChildFiles (juce::File::findFiles, true))
    {
        const auto path = f.getRelativePathFrom (scratch).toStdString();
        made.insert (path);
        juce::MemoryBlock ours, shipped;
        f.loadFileAsData (ours);
        EXPECT_TRUE (shippedData.getChildFile (path).loadFileAsData (shipped)) << path << " is not shipped";
        EXPECT_TRUE (ours == shipped) << path << " differs from what make-skin draws: run make-skin data";
    }
    scratch.deleteRecursively();
    // Each path writeSkin reports must be one file on disk: a path listed twice, or a file written
    // but not reported, breaks the count.
    EXPECT_EQ (made.size(), written.size());

    std::set<std::string> shipped;
    for (const auto& f : shippedData.getChildFile ("Skin").findChildFiles (juce::File::findFiles, true))
        shipped.insert (f.getRelativePathFrom (shippedData).toStdString());
    for (const auto& f : shippedData.findChildFiles (juce::File::findFiles, false, "*.skn;*.png;*.ini"))
        shipped.insert (f.getRelativePathFrom (shippedData).toStdString());
    // A Config.ini in data/ is not required to match anything make-skin writes.
    shipped.erase ("Config.ini");
    EXPECT_EQ (shipped, made);
}

TEST (ShippedSkin, descriptionLinesAllReadAndNameImagesThatLoad)
{
    const auto& d = shippedDescription();
    // gtest streams the message only on failure, so front() is read only when the list is not
    // empty.
    EXPECT_TRUE (d.brokenLines.empty()) << d.brokenLines.front();
    EXPECT_EQ (d.background, backgroundImageName);
    EXPECT_EQ (d.backgroundWidth, panel::width);
    EXPECT_EQ (d.backgroundHeight, panel::height);
    const auto background = shippedImage (d.background);
    // The background holds two pixels per panel unit, while the description gives its size in
    // units.
    EXPECT_EQ (background.getWidth(), 2 * panel::width);
    EXPECT_EQ (background.getHeight(), 2 * panel::height);

    for (const auto& name : d.imageLoads)
        EXPECT_TRUE (shippedImage (name).isValid()) << name;
    // The scale is the player's choice.
    for (const auto& keyword : d.keywords)
        EXPECT_NE (keyword, "SKIN_SCALE");
}

// Each control the editor binds is there once with the type its binding
// needs; no parameter reaches the host through a control of another range.
TEST (ShippedSkin, everyBoundControlIsThereOnceWithItsType)
{
    std::vector<std::pair<std::string, int>> expected;
    for (const auto& row : panelRows)
    {
        // Each row kind maps to the type number its binding needs; any kind other than the three
        // named takes 10.
        const int type = row.kind == PanelRowKind::value        ? 0
                         : row.kind == PanelRowKind::switchLamp ? 4
                         : row.kind == PanelRowKind::midiLed    ? 1
                                                                : 10;
        expected.push_back ({ panelRowToken (row), type });
    }
    expected.push_back ({ patchOpenToken, 6 });
    expected.push_back ({ patchSaveToken, 6 });
    expected.push_back ({ patchUpDownToken, 3 });

    for (const auto& [token, type] : expected)
    {
        const auto found = controlsNamed (token);
        ASSERT_EQ (found.size(), 1u) << token;
        EXPECT_EQ (found[0]->type, type) << token;
    }
    // Equal totals mean no control stands in the description beyond those expected.
    EXPECT_EQ (shippedDescription().controls.size(), expected.size());

    // Parameters from index 48 on have no control on the panel.
    for (int p = 48; p < numParameters; ++p)
        EXPECT_TRUE (controlsNamed (parameterTable[p].identifier).empty()) << parameterTable[p].identifier;
    EXPECT_TRUE (controlsNamed ("Skin").empty());
}

// The editor places each control where the background prints its label and
// scale: a comment that swallows a line, or a lost offset, moves it.
TEST (ShippedSkin, controlsStandWhereThePanelIsDrawnForThem)
{
    for (const auto& section : panelSections())
        for (const auto& control : section.controls)
        {
            const auto found = controlsNamed (control.token);
            ASSERT_EQ (found.size(), 1u) << control.token;
            // The scanned rectangle already has OFFSET applied, so it is compared directly with
            // the layout's bounds.
            EXPECT_EQ (juce::Rectangle<int> (found[0]->x, found[0]->y, found[0]->w, found[0]->h), control.bounds)
                << control.token;
        }
}

// Film strips hold whole frames of the control's size at one pixel per
// unit; the handle spans its control's width; the LED has its two frames.
TEST (ShippedSkin, stripsHoldWholeFramesOfTheirControl)
{
    for (const auto& c : shippedDescription().controls)
    {
        const auto image = shippedImage (c.image);
        // Types 0 and 1 are read as vertical strips of h-high frames at the control's width; type
        // 10 is held only to the width.
        if (c.type == 0 || c.type == 1)
        {
            ASSERT_GT (c.h, 0) << c.token;
            EXPECT_EQ (image.getHeight() % c.h, 0) << c.token;
            EXPECT_EQ (image.getWidth(), c.w) << c.token;
        }
        if (c.type == 10)
            EXPECT_EQ (image.getWidth(), c.w) << c.token;
    }
    const auto led = controlsNamed (midiLedToken);
    ASSERT_EQ (led.size(), 1u);
    // The strip's height over the control's height counts the LED's frames.
    EXPECT_EQ (shippedImage (led[0]->image).getHeight() / led[0]->h, 2);
}

// Nothing under the editor's own top-left button, its resize corner or its
// patch display, and no control over another.
TEST (ShippedSkin, controlsLieOnThePanelApartFromEachOtherAndTheEditorsOwnParts)
{
    const juce::Rectangle<int> panelArea (0, 0, panel::width, panel::height);
    const juce::Rectangle<int> hotSpot (0, 0, panel::hotSpotSize, panel::hotSpotSize);
    const juce::Rectangle<int> corner (panel::width - panel::resizeCornerSize, panel::height - panel::resizeCornerSize,
                                       panel::resizeCornerSize, panel::resizeCornerSize);
    const auto& controls = shippedDescription().controls;
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        const juce::Rectangle<int> r (c.x, c.y, c.w, c.h);
        EXPECT_TRUE (panelArea.contains (r)) << c.token;
        EXPECT_FALSE (r.intersects (hotSpot)) << c.token;
        EXPECT_FALSE (r.intersects (corner)) << c.token;
        EXPECT_FALSE (r.intersects (panel::displayWindow)) << c.token;
        // Each pair is tested once, j starting after i, and the message names both tokens.
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE (
                r.intersects (juce::Rectangle<int> (controls[j].x, controls[j].y, controls[j].w, controls[j].h)))
                << c.token << " overlaps " << controls[j].token;
    }
}

// The display window is clear glass where the editor writes, and the menu
// mark stands in its right end, where a press still lands on the display.
TEST (ShippedSkin, theMenuMarkStandsRightOfTheDisplaysText)
{
    const auto background = shippedImage (backgroundImageName);
    // Pixels per panel unit, 2 for the background checked above; the lambda scales a rectangle in
    // units to pixels and collects the brightness of each pixel in it.
    const int perUnit = background.getWidth() / panel::width;
    const auto pixels = [&] (juce::Rectangle<int> units)
    {
        std::vector<float> brightness;
        for (int y = units.getY() * perUnit; y < units.getBottom() * perUnit; ++y)
            for (int x = units.getX() * perUnit; x < units.getRight() * perUnit; ++x)
                brightness.push_back (background.getPixelAt (x, y).getBrightness());
        return brightness;
    };
    // The window less its right patchDisplayMarkWidth units is where text goes; every pixel there
    // must be bright.
    const auto textArea = panel::displayWindow.withTrimmedRight (patchDisplayMarkWidth);
    for (const float b : pixels (textArea))
        ASSERT_GT (b, 0.7f);
    const auto mark = pixels (panel::displayMenuMark);
    EXPECT_LT (*std::min_element (mark.begin(), mark.end()), 0.6f);
    // Together these put the mark flush at the window's right end, filling exactly the trimmed
    // strip: a window from x 100 to 200 with a mark width of 12 leaves text on 100 to 188 and the
    // mark on 188 to 200.
    EXPECT_EQ (panel::displayMenuMark.getRight(), panel::displayWindow.getRight());
    EXPECT_EQ (panel::displayMenuMark.getX(), textArea.getRight());
}

// A selector shows position k at the value k / n, also a frame short of it
// or past it (where k / n falls in binary); neighbouring positions look
// different.
TEST (ShippedSkin, selectorsShowEachPositionAroundItsValue)
{
    int selectors = 0;
    for (int p = 0; p < numParameters; ++p)
    {
        const int n = panelChoiceSteps (p);
        const auto found = controlsNamed (parameterTable[p].identifier);
        // Only parameters with choice steps and exactly one type-0 control count as selectors.
        if (n == 0 || found.size() != 1 || found[0]->type != 0)
            continue;
        ++selectors;
        const auto strip = shippedImage (found[0]->image);
        const int frameHeight = found[0]->h;
        const int frames = strip.getHeight() / frameHeight;
        // The frames after the first must divide into n equal steps, frame (frames - 1) / n * k
        // showing position k.
        ASSERT_EQ ((frames - 1) % n, 0) << parameterTable[p].identifier;
        for (int k = 0; k <= n; ++k)
        {
            // For 61 frames and n = 4 the step is 15, so positions sit at frames 0, 15, 30, 45 and
            // 60; for k = 2, frames 29 and 31 must match 30 and frame 15 must not.
            const int own = (frames - 1) / n * k;
            if (k > 0)
            {
                EXPECT_TRUE (sameFrame (strip, frameHeight, own, own - 1)) << parameterTable[p].identifier << " " << k;
                EXPECT_FALSE (sameFrame (strip, frameHeight, own, own - (frames - 1) / n))
                    << parameterTable[p].identifier << " " << k;
            }
            if (k < n)
                EXPECT_TRUE (sameFrame (strip, frameHeight, own, own + 1)) << parameterTable[p].identifier << " " << k;
        }
    }
    // The count pins how many selectors were found, so a lost or retyped control shows here.
    EXPECT_EQ (selectors, 11);
}
