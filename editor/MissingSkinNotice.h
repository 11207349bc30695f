#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor shows in place of the panel when the skin description is
// missing: a small panel that says so, names the file it looked for and how
// to install the data folder.
class MissingSkinNotice : public juce::Component
{
public:
    // `descriptionPath`: the path's bytes, as the editor tried to open them.
    explicit MissingSkinNotice (const char* descriptionPath);

    void paint (juce::Graphics& g) override;

    static constexpr int width = 640;
    static constexpr int margin = 24;

    juce::String text; // all that is written, as plain text

private:
    juce::TextLayout layout;
};
