/*
 * Assembles the whole skin in memory and writes it out. makeSkin takes the cached layout and
 * stores the description text as the first file. It then draws the background and each distinct
 * control image once, under the name the description uses, appends every image encoded as PNG, and
 * totals the memory that the description's image loads take. writeSkin puts the files under a data
 * folder in that same order.
 */
#include "SkinFiles.h"
#include "ControlImages.h"
#include "PanelBackground.h"
#include "SkinDescription.h"

namespace
{
juce::Image drawControlImage (const PanelControl& c, const SkinFonts& fonts)
{
    switch (c.look)
    {
        case ControlLook::knob:
            return drawKnobStrip (c.bounds.getWidth());
        case ControlLook::selector:
            return drawSelectorStrip (c.bounds.getWidth(), c.choices);
        case ControlLook::lampSwitch:
            return drawLampSwitch (c.bounds);
        case ControlLook::wheel:
            return drawWheelHandle (c.bounds.getWidth());
        case ControlLook::midiLed:
            return drawMidiLed (c.bounds.getWidth());
        case ControlLook::loadButton:
            return drawPatchButton (c.bounds, "LOAD", fonts);
        case ControlLook::saveButton:
            return drawPatchButton (c.bounds, "SAVE", fonts);
        case ControlLook::patchRocker:
            return drawPatchRocker (c.bounds);
    }
    return {};
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

Skin makeSkin (const SkinFonts& fonts)
{
    const auto& sections = panelSections();
    Skin skin;
    const auto description = describeSkin (sections);
    skin.files.push_back (
        { descriptionFileName, juce::MemoryBlock (description.text.data(), description.text.size()) });

    skin.images[backgroundImageName] = drawPanelBackground (sections, fonts);
    for (const auto& section : sections)
        for (const auto& control : section.controls)
        {
            // operator[] inserts an invalid image for a new name, so only the first control with
            // that name is drawn. Later controls sharing the name reuse its image, whatever their
            // own bounds.
            auto& image = skin.images[imageNameFor (control)];
            if (! image.isValid())
                image = drawControlImage (control, fonts);
        }

    // The map iterates in name order, so the image files follow the description sorted by name,
    // with the background among them.
    for (const auto& [name, image] : skin.images)
        skin.files.push_back ({ name, encodePng (image) });

    for (const auto& name : description.imageLoads)
    {
        const auto& image = skin.images[name];
        // Every load counts, repeats included, at four bytes a pixel: a 64 by 64 image loaded
        // twice adds 32768 bytes.
        skin.decodedImageBytes += (size_t) image.getWidth() * (size_t) image.getHeight() * 4;
        ++skin.imageLoads;
    }
    return skin;
}

std::vector<std::string> writeSkin (const Skin& skin, const juce::File& dataFolder, std::string& error)
{
    std::vector<std::string> written;
    for (const auto& file : skin.files)
    {
        const auto target = dataFolder.getChildFile (file.path);
        // `error` is assigned only on failure. The loop stops at the first file that cannot be
        // written and returns the paths written before it.
        if (! target.getParentDirectory().createDirectory() ||
            ! target.replaceWithData (file.bytes.getData(), file.bytes.getSize()))
        {
            error = "cannot write " + target.getFullPathName().toStdString();
            break;
        }
        written.push_back (target.getFullPathName().toStdString());
    }
    return written;
}
