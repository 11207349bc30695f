// The skin description reader over the input's bytes: every line it hands on
// stays within the format's limits, and reading twice gives the same lines.
// The panel's size measured from it is one a window can have, at any scale.

#include "FuzzSupport.h"
#include "GuiIni.h"
#include "skin/SkinDescription.h"
#include "skin/SkinSize.h"

namespace
{
struct Checker : SkinDescriptionHandler
{
    void background (const SkinBackgroundLine& line) override
    {
        FUZZ_CHECK (line.converted >= 0 && line.converted <= 4);
        FUZZ_CHECK (line.image.text.size() <= 255);
        FUZZ_CHECK (! line.image.tooLong || line.image.text.empty());
        text += "B" + line.image.text + std::to_string (line.converted) + std::to_string (line.width);
    }

    void skinScale (float scale) override
    {
        FUZZ_CHECK (isUsableSkinScale (scale));
        text += "S" + std::to_string (scale);
    }

    void control (const SkinControlLine& line) override
    {
        // A token is a C string: a NUL byte ends it early.
        FUZZ_CHECK (line.token.size() <= 255);
        FUZZ_CHECK (line.token.empty() || line.token[0] != ';');
        FUZZ_CHECK (line.image.text.size() <= 255);
        ++controls;
        text += "C" + line.token + line.image.text + std::to_string (line.x) + std::to_string (line.type);
    }

    size_t controls = 0;
    std::string text;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Checker first, second;
    parseSkinDescription (data, size, first);
    parseSkinDescription (data, size, second);
    FUZZ_CHECK (first.text == second.text);
    // A control line takes at least a token, two quotes and five numbers.
    FUZZ_CHECK (first.controls <= size / 10 + 1);

    const SkinPanelSize panel (data, size);
    for (float scale : { minimumSkinScale, 0.9f, 1.25f, maximumSkinScale })
    {
        for (bool pinned : { false, true })
        {
            const auto at = panel.at (scale, pinned);
            FUZZ_CHECK (at.width >= 0 && at.width <= 32767 && at.height >= 0 && at.height <= 32767);
        }
        const float last = panel.finalScale (scale);
        FUZZ_CHECK (last == scale || isUsableSkinScale (last));
    }
    return 0;
}
