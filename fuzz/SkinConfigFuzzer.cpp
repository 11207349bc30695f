// The skin configuration reader over the input's bytes: the skin name it
// takes fits its buffer, and a text without the key changes nothing.

#include "FuzzSupport.h"
#include "skin/SkinConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::string skin = "unchanged";
    parseSkinConfiguration (data, size, skin);
    FUZZ_CHECK (skin.size() <= 79);

    bool mentionsSkin = false;
    for (size_t i = 0; i + 4 <= size && ! mentionsSkin; ++i)
        mentionsSkin = std::memcmp (data + i, "Skin", 4) == 0;
    if (! mentionsSkin)
        FUZZ_CHECK (skin == "unchanged");
    return 0;
}
