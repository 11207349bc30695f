/*
 * Shows a fixed-width notice naming the missing skin description's path and how to install the
 * data folder. The constructor lays out the four text parts once, at the width less both margins.
 * It sizes the component to that layout's height plus the margins and keeps the same words as
 * plain text in `text`. paint only fills the background and draws that layout inset by the margin.
 */
#include "MissingSkinNotice.h"

#include "state/WellFormedUtf8.h"

#include <cmath>

namespace
{
const juce::Colour background (0xFF202020u);
const juce::Colour lettering (0xFFE6E6E6u);
const juce::Colour highlight (0xFFFFA040u);

// `path` in lines no wider than `maxWidth`: a path has no spaces to break
// at, so it breaks anywhere.
juce::String brokenIntoLines (const juce::String& path, const juce::Font& font, float maxWidth)
{
    juce::String lines, line;
    for (auto c = path.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const juce::String next = line + juce::String::charToString (*c);
        // A character starts a new line only when it would overflow a nonempty line, so a
        // character wider than `maxWidth` stands alone rather than leaving an empty line.
        if (line.isNotEmpty() && font.getStringWidthFloat (next) > maxWidth)
        {
            lines += line + "\n";
            line = juce::String::charToString (*c);
        }
        else
            line = next;
    }
    return lines + line;
}
} // namespace

MissingSkinNotice::MissingSkinNotice (const char* descriptionPath)
{
    // 640 - 2 * 24 gives 592 pixels of text width.
    const float textWidth = (float) (width - 2 * margin);
    const juce::Font title (20.0f, juce::Font::bold), body (15.0f);
    const juce::String path = juce::String::fromUTF8 (pathBytesAsUtf8 (descriptionPath).c_str());

    struct Part
    {
        juce::String words;
        juce::Font font;
        juce::Colour colour;
    };
    const Part parts[] = {
        { "The skin description was not found\n\n", title, lettering },
        { "The panel is drawn from the skin in the data folder. The app looked for:\n", body, lettering },
        { brokenIntoLines (path, body, textWidth) + "\n\n", body, highlight },
        { "To install the data folder, run scripts/run in the source folder (see the README): it builds the app, "
          "installs the data folder and starts the app. Sound, MIDI and the saved state work without the panel.",
          body, lettering },
    };
    juce::AttributedString attributed;
    for (const auto& part : parts)
    {
        attributed.append (part.words, part.font, part.colour);
        text += part.words;
    }
    layout.createLayout (attributed, textWidth);
    // For example, a layout 301.2 high gives 48 + 302 = 350.
    setSize (width, 2 * margin + (int) std::ceil (layout.getHeight()));
    setOpaque (true);
}

void MissingSkinNotice::paint (juce::Graphics& g)
{
    g.fillAll (background);
    layout.draw (g, getLocalBounds().reduced (margin).toFloat());
}
