#include "PluginEditor.h"

#include "GuiIni.h"
#include "MissingSkinNotice.h"
#include "PluginProcessor.h"
#include "ScreenRoom.h"
#include "controls/CBitmapButton.h"
#include "skin/SkinSize.h"
#include "state/FileBytes.h"
#include "tables/PatchDisplayArea.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
void copySetting (char (&target)[1024], const std::string& value)
{
    std::snprintf (target, sizeof (target), "%s", value.c_str());
}

// The panel's scaled coordinate: a float product truncated toward zero.
int scaled (int units, float scale)
{
    return (int) ((float) units * scale);
}
} // namespace

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p)
    , currentPatchFile (p.patchesDir)
    , pluginProcessor (&p)
{
    setOpaque (true);

    copySetting (skinDir, "Gfx");
    GuiSettings settings { skinDir, backgroundFilename, skinScale };
    readGuiIni (p.dataDir, settings);
    copySetting (skinDir, settings.skin);
    copySetting (backgroundFilename, settings.background);
    skinScale = chosenScale = settings.skinScale;

    const std::string configuration = skinDir;
    if (! ReadSkinConfig (configuration.c_str()))
    {
        copySetting (skinDir, "Halv-2x.skn");
        ReadSkinConfig (skinDir);
    }

    pluginProcessor = &p;
    currentPatchFile = p.patchesDir;
    patchList.setDirectory (p.patchesDir, false, true);
    scannerThread.startThread (juce::Thread::Priority::low);

    tickCount = 0;
    displayMode = 10;
    displayTicks = 0;
    numWidgets = 0;
    currentPatchIndex = 0;

    setLookAndFeelColours();

    gui = new HalvornGUI (this);
    addAndMakeVisible (gui);
    const std::string description = std::string (p.dataDir) + "Halv-2x.skn";
    fitPanelToScreen (description);
    loadHalv2Skin (gui, description.c_str());

    patchDisplay = new CPatchDisplay();
    patchDisplay->textColour = juce::Colour (0xC8000000u);
    patchDisplay->id = patchDisplayId;
    patchDisplay->listener = this;
    patchDisplay->fontScale = 1.0f;
    patchDisplay->skinScale = skinScale;
    const auto area = patchDisplayArea;
    patchDisplay->setBounds (scaled (area.x, skinScale), scaled (area.y, skinScale), scaled (area.width, skinScale),
                             scaled (area.height, skinScale));
    // The text stops short of the menu mark the skin draws in the display's
    // right end; a press on the mark is a press on the display.
    patchDisplay->rightInset =
        (float) (patchDisplay->getWidth() - scaled (area.width - patchDisplayMarkWidth, skinScale));
    gui->addAndMakeVisible (patchDisplay);

    addMenuHotSpot();
    addMissingSkinNotice();
    addResizeCorner();

    if (p.uiWidth == 0 && p.uiHeight == 0)
    {
        p.uiWidth = 1876;
        p.uiHeight = 971;
    }
    setBounds (getX(), getY(), std::max (p.uiWidth, 0), std::max (p.uiHeight, 0));

    timerCallback();
    startTimer (50);

    setBounds (getX(), getY(), gui->getWidth(), gui->getHeight());
}

PluginEditor::~PluginEditor()
{
    writeGuiIni (pluginProcessor->dataDir, GuiSettings { skinDir, backgroundFilename, chosenScale });

    scannerThread.stopThread (-1);
    stopTimer();

    // The view listens to some controls: it stops before it goes.
    for (int i = 0; i < numWidgets; ++i)
        if (widgets[i] != nullptr)
            widgets[i]->removeListener (gui);
    delete gui;
    gui = nullptr;

    for (int i = 0; i < numWidgets; ++i)
        delete widgets[i];
    numWidgets = 0;

    for (auto* image : ownedImages)
        delete image;
    ownedImages.clear();

    for (auto* component : ownedComponents)
        delete component;
    ownedComponents.clear();

    delete patchDisplay;
    patchDisplay = nullptr;
}

// A panel whose window would not fit the display it stands on at the chosen
// scale opens at the largest multiple of 0.05 at which it fits the display it
// stands on at that scale, for this opening only.
void PluginEditor::fitPanelToScreen (const std::string& descriptionPath)
{
    const ScreenRoom room = screenRoomNow();
    std::vector<uint8_t> bytes;
    if (! room.isKnown() || ! readFileBytes (descriptionPath.c_str(), bytes))
        return;
    const SkinPanelSize panel (bytes.data(), bytes.size());
    const auto wanted = panel.at (skinScale, false);
    if (room.fits (wanted.width, wanted.height))
        return;

    const float chosen = panel.finalScale (skinScale);
    const float fitted = largestFittingScale (chosen, minimumSkinScale, room,
                                              [&panel] (float scale)
                                              {
                                                  const auto size = panel.at (scale, true);
                                                  return juce::Point<int> (size.width, size.height);
                                              });
    if (fitted >= chosen)
        return;
    skinScale = fitted;
    fittedToScreen = true;

    const auto frame = room.frame;
    const auto userArea = room.displayFor (wanted.width, wanted.height)->userArea;
    const auto fittedSize = panel.at (fitted, true);
    std::printf ("Panel scale %.2f for this run: at %.2f its window (%d x %d) does not fit the screen's user area "
                 "(%d x %d)%s; Gui.ini keeps %.2f\n",
                 (double) fitted, (double) chosen, wanted.width + frame.getLeftAndRight(),
                 wanted.height + frame.getTopAndBottom(), userArea.getWidth(), userArea.getHeight(),
                 room.fits (fittedSize.width, fittedSize.height) ? "" : ", nor at the smallest scale", (double) chosen);
}

// The five colours of the default look-and-feel (the editor has no parent and
// no look-and-feel of its own yet), so that the menu, alerts and JUCE's file
// browser are drawn dark.
void PluginEditor::setLookAndFeelColours()
{
    auto& lookAndFeel = getLookAndFeel();
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xF0202020u));
    lookAndFeel.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF202020u));
    lookAndFeel.setColour (juce::AlertWindow::outlineColourId, juce::Colour (0x00202020u));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00202020u));
    lookAndFeel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00202020u));
}

// A 64 x 64 button over the view's top-left corner that draws nothing.
void PluginEditor::addMenuHotSpot()
{
    auto* empty = new juce::Image();
    ownedImages.push_back (empty);
    auto* hotSpot = new CBitmapButton (empty, 1);
    hotSpot->setBounds (0, 0, 64, 64);
    hotSpot->setName ("Menu");
    hotSpot->addListener (this);
    addAndMakeVisible (hotSpot);
    ownedComponents.push_back (hotSpot);
}

// Without a skin description the panel would be empty and 0 x 0: a notice
// takes its place, and the view its size, so the editor opens at it. It
// lies over the view and the hot spot; the panel has nothing to press.
void PluginEditor::addMissingSkinNotice()
{
    if (missingSkinDescription.empty())
        return;
    auto* notice = new MissingSkinNotice (missingSkinDescription.c_str());
    gui->setSize (notice->getWidth(), notice->getHeight());
    addAndMakeVisible (notice);
    ownedComponents.push_back (notice);
}

void PluginEditor::addResizeCorner()
{
    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &resizeLimits);
    addAndMakeVisible (*resizer);
    // Never larger than the skin; limits stay valid for a panel without one.
    constexpr int minimumWidth = 150, minimumHeight = 50;
    resizeLimits.setSizeLimits (minimumWidth, minimumHeight, std::max (gui->getWidth(), minimumWidth),
                                std::max (gui->getHeight(), minimumHeight));
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void PluginEditor::resized()
{
    if (resizer != nullptr)
        resizer->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);
    pluginProcessor->uiWidth = getWidth();
    pluginProcessor->uiHeight = getHeight();
    repaint();
}
