// Load then save must give back the same file, however often it is done.

#include "PatchTestSupport.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int volumeRow = 36;
constexpr int masterVolumeRow = 41;
constexpr int polyModeRow = 40; // never written

std::string number (const char* format, double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}

// The file values a row can hold in a file from the writer: every step of a
// normalised row, raw x max for the raw chord rows.
std::vector<int> fileValues (const ReParameter& row)
{
    std::vector<int> values;
    if (isRawParameter (row.index))
    {
        const int rawMax = row.index == 48 ? 6 : 127;
        for (int raw = 0; raw <= rawMax; ++raw)
            values.push_back (raw * row.max);
    }
    else
    {
        for (int k = 0; k <= row.max; ++k)
            values.push_back (k);
    }
    return values;
}

// File value k of `row` as the writer prints it.
std::string valueText (int row, int k)
{
    return number (row == volumeRow ? "%f" : "%.0f", k);
}

// The reference file with `row` at file value k (and the row that shares its
// parameter set to match, as the writer would have it).
std::string fileWith (const std::string& reference, int row, int k)
{
    std::string text = withValue (reference, reparameters[row].name, valueText (row, k));
    if (row == volumeRow)
        return withValue (text, "mastervolume", valueText (masterVolumeRow, k * 127));
    if (row == masterVolumeRow)
        return withValue (text, "volume", number ("%f", k / 127.0));
    return text;
}

std::vector<float> engineValues (const AlphaJuno& engine)
{
    return std::vector<float> (engine.params, engine.params + numParameters);
}
} // namespace

// In memory: the same reader and writer as the file wrappers use.
TEST (PatchRoundTrip, everyRowAndValueComesBackByteForByte)
{
    ScratchProcessor s;
    const std::string reference = fixtureText ("init.repatch");
    const auto load = [&] (const std::string& text)
    { loadPatchBytes (s.engine, (const uint8_t*) text.data(), text.size(), "/patches/p.repatch"); };

    for (int row = 0; row < numReparameters; ++row)
    {
        if (row == polyModeRow)
            continue;
        const ReParameter& r = reparameters[row];
        for (const int k : fileValues (r))
        {
            const std::string original = fileWith (reference, row, k);
            ASSERT_NE (original.find (valueElement (r.name, valueText (row, k))), std::string::npos) << r.name;

            load (original);
            const auto loaded = engineValues (s.engine);
            const std::string saved = patchFileText (s.engine);
            ASSERT_EQ (saved, original) << r.name << " " << k;

            load (original);
            ASSERT_EQ (engineValues (s.engine), loaded) << r.name << " " << k << ": second load";
            load (saved);
            ASSERT_EQ (patchFileText (s.engine), original) << r.name << " " << k << ": second save";

            if (r.max == 127 && ! isRawParameter (r.index) && parameterTable[r.index].text == TextForm::times127)
            {
                char text[48];
                s.engine.getParameterText (r.index, text);
                ASSERT_EQ (std::atoi (text), k) << r.name;
            }
        }
    }
}

TEST (PatchRoundTrip, valuesAtTheMaximumStayAtOne)
{
    ScratchProcessor s;
    const auto path = s.data.write ("max.repatch", fileWith (fixtureText ("init.repatch"), 14, 127));

    for (int round = 0; round < 5; ++round)
    {
        s.engine.LoadPatch (path.c_str());
        EXPECT_EQ (s.engine.params[14], 1.0f);
        ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));
    }
    EXPECT_NE (readText (path).find (valueElement ("vcffreq", "127")), std::string::npos);
}

// A file value between two steps settles after one load and save.
TEST (PatchRoundTrip, foreignValuesSettleAfterOneSave)
{
    ScratchProcessor s;
    std::string text = fixtureText ("init.repatch");
    text = withValue (text, "dcorange", "2.5");
    text = withValue (text, "vcfreso", "63.75");
    text = withValue (text, "volume", "0.3");
    const auto path = s.data.write ("foreign.repatch", text);

    s.engine.LoadPatch (path.c_str());
    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));
    const auto once = readText (path);
    s.engine.LoadPatch (path.c_str());
    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));

    EXPECT_EQ (readText (path), once);
    EXPECT_NE (once.find (valueElement ("dcorange", "2")), std::string::npos);
    EXPECT_NE (once.find (valueElement ("vcfreso", "63")), std::string::npos);
}
