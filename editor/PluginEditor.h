#pragma once

#include "PatchMenu.h"
#include "PlayerDialogs.h"
#include "controls/CBitmapSlider.h"
#include "controls/CPatchDisplay.h"
#include "controls/ValueChangedListener.h"
#include "skin/SynthView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

class PluginProcessor;

// The plug-in's window content: the skinned front panel. It reads "Gui.ini"
// and the skin files from the data folder, builds the view with every
// control and image of the skin description, and writes "Gui.ini" back when
// it closes. It owns every control, image and component it builds; the view
// only parents them.
//
// Everything here runs on the message thread; the processor fields it reads
// and writes are single words shared with the audio thread, last writer wins.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Slider::Listener,
                     public juce::Label::Listener,
                     public ValueChangedListener,
                     public juce::Timer
{
public:
    explicit PluginEditor (PluginProcessor& p);
    ~PluginEditor() override;

    void timerCallback() override;
    void labelTextChanged (juce::Label*) override {}
    void valueChanged (int id, float value) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void sliderValueChanged (juce::Slider* slider) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The skin configuration dataDir + name: false when it is not a regular
    // file that can be read and written; otherwise its Skin entry, if any,
    // goes to skinDir.
    bool ReadSkinConfig (const char* name);

    // Builds the panel inside `view` from the skin description at `path`:
    // the view's background and size, and every control.
    void loadHalv2Skin (SynthView* view, const char* path);

    // A counter's distance from zero as arrows: ">>>" ... "*" ... "<<<".
    static juce::String deltaToString (int delta);

    // Holds `message` in the patch display for `ticks` timer ticks.
    void showHeldMessage (const juce::String& message, int ticks);

    // The patch menu: with `result` 0 it is shown and the player's choice
    // acts; any other result acts as if that item had been chosen. File
    // dialogs open as windows of their own, whatever `parent` is.
    void showPatchMenuHalvorn (int result, PluginEditor* parent);

    // MIDI map files (MidiMapFile.h), for the menu's map items.
    void saveMidiCCMap (const char* path);
    void loadMidiCCMap (const char* path);

    // What the patch menu, its dialogs and alert ask the player.
    PlayerDialogs* dialogs = &PlayerDialogs::juceDialogs();

    static constexpr int maxWidgets = 1024;
    static constexpr int patchDisplayId = 1001;

    juce::File currentPatchFile;
    int currentPatchIndex = 0;
    PluginProcessor* pluginProcessor;
    CPatchDisplay* patchDisplay = nullptr;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    juce::ComponentBoundsConstrainer resizeLimits;
    int numWidgets = 0;
    CBitmapSlider* widgets[maxWidgets] = {};
    int displayMode = 10;
    int displayTicks = 0;
    int tickCount = 0;
    juce::WildcardFileFilter patchFileFilter { "*.repatch;*.syx", "*", "Halvorn Patch Filter" };
    juce::TimeSliceThread scannerThread { "Directory Scanner Thread" };
    juce::DirectoryContentsList patchList { &patchFileFilter, scannerThread };
    HalvornGUI* gui = nullptr;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    // The scale this panel is built at: the view, the controls and the
    // patch display. It is chosenScale unless the window would not fit the
    // screen at that scale.
    float skinScale = 1.25f;
    // The size the player chose: "Gui.ini", then the skin description's own
    // SKIN_SCALE; the menu's size items set it for the next opening, and
    // "Gui.ini" keeps it.
    float chosenScale = 1.25f;
    // This panel is smaller than chosen, to fit the screen.
    bool fittedToScreen = false;
    // The skin description that could not be read; empty when it was.
    std::string missingSkinDescription;
    std::vector<juce::Image*> ownedImages;
    std::vector<juce::Component*> ownedComponents;

private:
    void setLookAndFeelColours();
    void setDisplayText (const juce::String& text);
    void showTouchedParameter();
    juce::String currentStatusLine();

    // The patch buttons and rocker; true when the change was theirs.
    bool patchControlChanged (juce::Slider& slider);
    void stepPatch (int direction);

    patch_menu::BuiltMenu buildPatchMenu();
    void runPatchMenuItem (int id, const std::vector<juce::File>& folderFiles);
    void runFileItem (int id);
    PlayerDialogs::FileQuestion fileQuestion (int id) const;
    void chooseSize (int id);
    void movePatchFolder (const juce::File& folder);
    void savePatchFile (const std::string& path);
    void importSysexFile (const std::string& path);
    void namePatchAfter (const std::string& path);
    void loadPatchFile (const std::string& path);
    void loadFolderFile (const juce::File& file);

    // A menu, file dialog or alert of the patch menu is open: its modal loop
    // runs timers and presses, which must not start another patch action.
    bool patchMenuOpen = false;

    void fitPanelToScreen (const std::string& descriptionPath);
    void addMenuHotSpot();
    void addMissingSkinNotice();
    void addResizeCorner();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
