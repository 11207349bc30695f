// The Gui.ini reader over the input's bytes: values fit their buffers, the
// scale stays one the panel can use, and what the writer makes of the result
// reads back the same.

#include "FuzzSupport.h"
#include "GuiIni.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    GuiSettings settings { "Gfx", "", 1.25f };
    parseGuiIni (data, size, settings);
    FUZZ_CHECK (settings.skin.size() <= 79 && settings.background.size() <= 79);
    FUZZ_CHECK (isUsableSkinScale (settings.skinScale));

    const std::string text = guiIniText (settings);
    GuiSettings again { "x", "y", 2.0f };
    parseGuiIni (reinterpret_cast<const uint8_t*> (text.data()), text.size(), again);
    FUZZ_CHECK (again.skin == settings.skin);
    FUZZ_CHECK (again.background == settings.background);
    // The text holds six decimals.
    FUZZ_CHECK (std::fabs (again.skinScale - settings.skinScale) <= 0.000001f);
    return 0;
}
