#include "SkinDescription.h"

#include <sstream>

int skinTypeOf (ControlLook look)
{
    switch (look)
    {
        case ControlLook::knob:
        case ControlLook::selector:
            return 0; // film strip, turned by a vertical drag
        case ControlLook::midiLed:
            return 1; // film strip shown, not turned
        case ControlLook::patchRocker:
            return 3;
        case ControlLook::lampSwitch:
            return 4; // momentary, lit by the switch it shows
        case ControlLook::loadButton:
        case ControlLook::saveButton:
            return 6; // momentary, never lit
        case ControlLook::wheel:
            return 10;
    }
    return -1;
}

SkinDescription describeSkin (const std::vector<PanelSection>& sections)
{
    SkinDescription d;
    std::ostringstream out;
    // Numbers are followed directly by their commas: the reader takes a
    // blank before a comma for the end of the line.
    out << "; Halvorn1x front panel, written by make-skin\n"
        << "; Positions and sizes in pixels at the scale 1.0\n"
        << "BACKGROUND \"" << backgroundImageName << "\", 0,0," << panel::width << "," << panel::height << "\n"
        << "SNAP 0\n"
        << "INVERTED 0\n";
    d.imageLoads.push_back (backgroundImageName);

    std::string current = backgroundImageName;
    for (const auto& section : sections)
    {
        const auto origin = section.bounds.getPosition();
        out << "\n; " << section.title << " section\n"
            << "OFFSET " << origin.x << "," << origin.y << "\n";
        for (const auto& control : section.controls)
        {
            const auto image = imageNameFor (control);
            const bool named = image != current;
            if (named)
                d.imageLoads.push_back (image);
            current = image;
            const auto b = control.bounds - origin;
            out << control.token << " \"" << (named ? image : std::string()) << "\", " << b.getX() << "," << b.getY()
                << "," << b.getWidth() << "," << b.getHeight() << "," << skinTypeOf (control.look) << "\n";
        }
    }
    d.text = out.str();
    return d;
}
