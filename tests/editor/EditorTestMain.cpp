#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// One GUI initialiser for the whole binary: components, images and fonts
// work without a display.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
