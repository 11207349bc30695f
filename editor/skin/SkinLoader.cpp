/*
 * Builds the editor's front panel from a skin description, and reads the chosen skin folder from a
 * configuration file. loadHalv2Skin reads the description's bytes and passes them to
 * parseSkinDescription with a SkinBuilder. The parser calls the builder's background, skinScale
 * and control handlers once per line, in file order. The builder heap-allocates one juce::Image
 * per image-naming line and hands it to editor.ownedImages; controls go into editor.widgets and
 * become children of the view. Each line is placed at editor.skinScale as it stands when that line
 * is read, so a scale line affects only the lines after it.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "controls/CBitmapRocker.h"
#include "controls/CIlluButton.h"
#include "controls/CScrollDigits.h"
#include "skin/SkinConfiguration.h"
#include "skin/SkinControlTypes.h"
#include "skin/SkinDescription.h"
#include "skin/SkinImages.h"
#include "skin/SkinSize.h"
#include "state/FileBytes.h"

#include "GuiIni.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Positions and sizes a window can hold.
constexpr int64_t maxCoordinate = 32767;

// Positions, raw or scaled, may be negative down to minus the limit; sizes use fitsWindowSize and
// must not be negative.
bool fitsWindow (int64_t value)
{
    return value >= -maxCoordinate && value <= maxCoordinate;
}

bool fitsWindowSize (int64_t value)
{
    return value >= 0 && value <= maxCoordinate;
}

// A skin coordinate at the panel's scale: the float product truncated
// toward zero.
int64_t scaled (int64_t units, float scale)
{
    // Example: 101 units at 1.5 give 151.5, kept as 151; -3 units at 1.5 give -4.5, kept as -4.
    return (int64_t) ((float) units * scale);
}

// The configuration file must be a regular file with both read and write access; a directory, a
// missing file or a read-only file makes ReadSkinConfig return false.
bool isReadableWritableFile (const std::string& path)
{
    struct stat info;
    return stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && access (path.c_str(), R_OK | W_OK) == 0;
}

// Builds the panel as the description is read.
class SkinBuilder : public SkinDescriptionHandler
{
public:
    SkinBuilder (PluginEditor& e, SynthView& v)
        : editor (e)
        , view (v)
        , dataDir (e.pluginProcessor->dataDir)
    {
    }

    void background (const SkinBackgroundLine& line) override
    {
        // The image is loaded and becomes current even when the line's size is unusable, so a
        // following control line that names no image reuses it.
        juce::Image* image = load (line.image);
        view.setBackground (image);
        int width = 0, height = 0;
        // An unusable size leaves the view's bounds as earlier lines set them.
        if (backgroundSizeAt (line, editor.skinScale, width, height))
            view.setBounds (0, 0, width, height);
    }

    // The description's scale is the one chosen; the panel is built at it
    // unless it was made smaller to fit the screen.
    void skinScale (float scale) override
    {
        editor.chosenScale = scale;
        if (! editor.fittedToScreen)
            editor.skinScale = scale;
    }

    void control (const SkinControlLine& line) override
    {
        // A line that names no file reuses the image the latest line loaded, a background
        // included. A new image is made only for a given name, a too-long name, or when nothing
        // has been loaded yet, so current is non-null from here on.
        if (! line.image.text.empty() || line.image.tooLong || current == nullptr)
            current = load (line.image);

        const SkinControlType* type = findSkinControlType (line.type);
        // Unknown types and lines past maxWidgets are dropped, but the image above has already
        // been loaded and handed to the editor.
        if (type == nullptr || editor.numWidgets >= PluginEditor::maxWidgets)
            return;

        const float s = editor.skinScale;
        const int64_t x = scaled (line.x, s), y = scaled (line.y, s);
        const int64_t width = scaled (line.width, s), height = scaled (line.height, s);
        // Both the skin units and the scaled values must fit. At scale 2, x = 20000 passes as
        // units but scales to 40000, so the control is skipped.
        if (! line.inRange || ! fitsWindow (line.x) || ! fitsWindow (line.y) || ! fitsWindow (x) || ! fitsWindow (y) ||
            ! fitsWindowSize (line.width) || ! fitsWindowSize (line.height) || ! fitsWindowSize (width) ||
            ! fitsWindowSize (height))
            return;

        // The frame count is taken from the current image, so the image choice above must come
        // first.
        CBitmapSlider* control = type->make (current, framesFor (*type, line.height));
        control->setName (line.token);
        control->setBounds ((int) x, (int) y, (int) width, (int) height);
        // configure runs before the token settings below, so a token's range, style and digit
        // count override the type's.
        configure (*control, *type, line);
        editor.widgets[editor.numWidgets++] = control;
        if (type->hasComponentId)
            control->setComponentID (line.token);
        view.addAndMakeVisible (control);
        if (const auto* settings = findSkinTokenSettings (line.token.c_str(), line.type))
            applyTokenSettings (*control, *settings);
    }

private:
    // Each call makes a new Image object owned by the editor, even for a too-long name, which
    // stays without pixels. Repeated file names still share decoded pixels through
    // SkinImageLoader. Backslashes become slashes before the name is appended to the data folder.
    juce::Image* load (const SkinImageName& name)
    {
        auto* image = new juce::Image();
        if (! name.tooLong)
        {
            std::string file = name.text;
            for (auto& c : file)
                if (c == '\\')
                    c = '/';
            *image = images.load (dataDir + file);
        }
        editor.ownedImages.push_back (image);
        current = image;
        return image;
    }

    // Example: with no fixed frame count, a 640-pixel-high image and a line height of 40 give 16
    // frames. An image shorter than the line gives 1 frame, and a line height below 1 gives 64.
    int framesFor (const SkinControlType& type, int32_t lineHeight) const
    {
        if (type.frames > 0)
            return type.frames;
        if (lineHeight < 1)
            return 64;
        return std::max (current->getHeight() / lineHeight, 1);
    }

    void configure (CBitmapSlider& control, const SkinControlType& type, const SkinControlLine& line)
    {
        if (type.setsRange)
            control.setRange (type.minimum, type.maximum, type.interval);
        control.addListener (&editor);
        if (type.viewListens)
            control.addListener (&view);
        if (type.setsStyle)
            control.setSliderStyle (type.style);

        control.paintMode = type.paintMode;
        // Other inversion settings leave the control's inverted flag as make set it.
        if (type.inversion == SkinControlType::Inversion::fromDescription)
            control.inverted = line.invertedFlag != 0;
        else if (type.inversion == SkinControlType::Inversion::always)
            control.inverted = true;
        if (type.takesSnap)
            control.snapSteps = line.snap;
        if (type.scaledHandle)
            control.handleScale = editor.skinScale;
        if (type.centreOnDoubleClick)
            control.setDoubleClickReturnValue (true, 0.5);
        // Digit counts and rocker listeners take effect only when the built control is of that
        // class; otherwise they are ignored.
        if (type.numDigits > 0)
            if (auto* digits = dynamic_cast<CScrollDigits*> (&control))
                digits->numDigits = type.numDigits;
        if (type.reportsPositions)
            if (auto* rocker = dynamic_cast<CBitmapRocker*> (&control))
                rocker->listener = &editor;
    }

    static void applyTokenSettings (CBitmapSlider& control, const SkinTokenSettings& settings)
    {
        control.setRange (settings.minimum, settings.maximum, settings.interval);
        // Settings can only turn inversion on; a false setsInverted keeps what configure chose.
        if (settings.setsInverted)
            control.inverted = true;
        if (settings.setsStyle)
            control.setSliderStyle (settings.style);
        if (settings.numDigits > 0)
            if (auto* digits = dynamic_cast<CScrollDigits*> (&control))
                digits->numDigits = settings.numDigits;
    }

    PluginEditor& editor;
    SynthView& view;
    std::string dataDir;
    SkinImageLoader images;
    juce::Image* current = nullptr; // the image the latest line loaded
};
} // namespace

// The parse starts from the current skinDir, so a file that names no skin keeps it. The result is
// copied back, truncated to skinDir's capacity. A file that cannot be parsed still returns true.
bool PluginEditor::ReadSkinConfig (const char* name)
{
    const std::string path = std::string (pluginProcessor->dataDir) + name;
    std::vector<uint8_t> bytes;
    if (! isReadableWritableFile (path) || ! readFileBytes (path.c_str(), bytes))
        return false;

    std::string skin = skinDir;
    parseSkinConfiguration (bytes.data(), bytes.size(), skin);
    std::snprintf (skinDir, sizeof (skinDir), "%s", skin.c_str());
    return true;
}

void PluginEditor::loadHalv2Skin (SynthView* view, const char* path)
{
    std::vector<uint8_t> bytes;
    // A null view is treated as a missing description.
    if (view == nullptr || ! readFileBytes (path, bytes))
    {
        // Among the processor's many lines on standard output, so on
        // standard error too.
        std::printf ("No skin description at %s: the panel is empty\n", path);
        std::fprintf (stderr, "No skin description at %s: the panel is empty\n", path);
        // The path is kept in missingSkinDescription, and the view gets no background and no
        // controls.
        missingSkinDescription = path;
        return;
    }
    // The builder and its image loader exist only for this parse, so pixel sharing spans one load.
    // The images and controls it made stay with the editor.
    SkinBuilder builder (*this, *view);
    parseSkinDescription (bytes.data(), bytes.size(), builder);
}
