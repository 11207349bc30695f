/*
 * Builds the .repatch text line by line (a fixed header, two Properties sections with one Value
 * element per reparameters row, the closing root) and saves it through replaceFileWith.
 * writePatchFile builds the text before it checks the path, so even a null path still copies the
 * chord into the engine's params.
 */
#include "PatchFile.h"

#include "AtomicFile.h"

#include "engine/AlphaJuno.h"
#include "engine/Truncate.h"

#include <cstdio>
#include <string>

const char* const patchProductID = "com.tarnwick.halvorn1x";

namespace
{
// Row 40 ("polymode") carries parameter 38 a second time and is never written.
constexpr int firstSectionEnd = 40;
constexpr int secondSectionStart = 41;
constexpr int volumeRow = 36; // the one row printed with "%f"

void appendLine (std::string& text, int indent, const std::string& line)
{
    text.append ((size_t) indent, ' ');
    text += line;
    text += '\n';
}

void appendValue (std::string& text, int row, const float* params)
{
    const ReParameter& r = reparameters[row];
    // The row's maximum times the engine value as a float product: max 127 and 0.5 give 63.5,
    // which "%d" writes as 63 after truncation.
    const float value = (float) r.max * params[r.index];

    char number[64];
    if (row == volumeRow)
        std::snprintf (number, sizeof (number), "%f", (double) value);
    else
        std::snprintf (number, sizeof (number), "%d", truncToInt (value));

    // The patch reader counts tokens: after the property token come type="number" and a lone ">",
    // then the number on its own line, so the space before '>' has to stay.
    appendLine (text, 12, std::string ("<Value property=\"") + r.name + "\"  type=\"number\" >");
    appendLine (text, 16, number);
    appendLine (text, 12, "</Value>");
}

void appendSectionClose (std::string& text)
{
    appendLine (text, 7, "</Object>");
    appendLine (text, 4, "</Properties>");
}
} // namespace

std::string patchFileText (AlphaJuno& engine)
{
    // The count goes to param 48 and the six notes to 49..54, so the chord rows written below hold
    // the current chord.
    const auto chord = engine.CurrentChord();
    engine.params[48] = (float) chord.count;
    for (int k = 0; k < 6; ++k)
        engine.params[49 + k] = (float) chord.notes[k];
    const float* params = engine.params;

    const std::string id = patchProductID;
    std::string text;
    appendLine (text, 0, "<?xml version=\"1.0\"?>");
    appendLine (text, 0, "<ZivarazIzazi version=\"1.0\" >");
    appendLine (text, 4, "<DeviceNameInEnglish>");
    appendLine (text, 8, "Halvorn Polyphonic Synthesizer");
    appendLine (text, 4, "</DeviceNameInEnglish>");

    appendLine (text, 4, "<Properties deviceProductID=\"" + id + "\"  deviceVersion=\"1.0f4\" >");
    appendLine (text, 8, "<Object name=\"custom_properties\" >");
    for (int row = 0; row < firstSectionEnd; ++row)
        appendValue (text, row, params);
    appendSectionClose (text);

    appendLine (text, 4, "<Properties deviceProductID=\"" + id + "VST\"  deviceVersion=\"1.0d2\" >");
    appendLine (text, 8, "<Object name=\"vst_properties\" >");
    for (int row = secondSectionStart; row < numReparameters; ++row)
        appendValue (text, row, params);
    appendSectionClose (text);

    appendLine (text, 0, "</ZivarazIzazi>");
    return text;
}

bool writePatchFile (AlphaJuno& engine, const char* path, std::string* reason)
{
    const std::string text = patchFileText (engine);
    if (path == nullptr)
    {
        if (reason != nullptr)
            *reason = "no file name";
        return false;
    }
    // replaceFileWith leaves any earlier file whole when it fails; `reason` takes written.reason
    // on success as well.
    const auto written = replaceFileWith (path, text.data(), text.size());
    if (! written.ok())
        std::printf ("Could not open output file:%s\n", path);
    if (reason != nullptr)
        *reason = written.reason;
    return written.ok();
}
