// The .repatch writer and the engine's reader.

#include "PatchTestSupport.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Wraps the given Value elements in the XML header and root element the reference file uses, so a
// test text holds only the rows under test.
std::string wrap (const std::string& elements)
{
    return "<?xml version=\"1.0\"?>\n<ZivarazIzazi version=\"1.0\" >\n" + elements + "</ZivarazIzazi>\n";
}

// Turns a normalised engine value back into its step by multiplying by getParameterMax for that
// index and truncating toward zero; with a value of 1.0 and a maximum of 3 it gives 3.
int engineChoice (const AlphaJuno& engine, int index)
{
    return (int) (engine.params[index] * AlphaJuno::getParameterMax (index));
}
} // namespace

// Writing the init patch must give the stored fixture byte for byte, and a successful write must
// leave no ".tmp" file beside the target.
TEST (PatchWriter, initPatchGivesTheReferenceFile)
{
    ScratchProcessor s;
    s.engine.InitPatch();
    const auto path = s.data.path() + "init.repatch";

    // ASSERT stops the test if the write fails, so the comparison below never reads a missing
    // file.
    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));

    EXPECT_EQ (readText (path), fixtureText ("init.repatch"));
    EXPECT_FALSE (juce::File (path + ".tmp").exists());
}

// The writer takes the chord rows from chordCount and chordNotes, not from params 48 and 51, and
// stores raw values times the row maximum: count 3 becomes 18 (3 x 6), offset 3 becomes 381 (3 x
// 127) and offset 7 becomes 889 (7 x 127).
TEST (PatchWriter, chordRowsComeFromTheChordFields)
{
    ScratchProcessor s;
    s.engine.chordCount = 3;
    const int offsets[6] = { 0, 3, 7, 0, 0, 0 };
    std::copy (offsets, offsets + 6, s.engine.chordNotes);
    s.engine.params[48] = 0.5f; // stale values the fields must override
    s.engine.params[51] = 0.0f;
    // Voice 0's copy of parameter 51 is kept so the test can show that the writer changes only the
    // engine-level parameters.
    const float voiceValue = s.engine.voices[0]->params[51];
    const auto path = s.data.path() + "chord.repatch";

    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));

    const auto text = readText (path);
    EXPECT_NE (text.find (valueElement ("chordcount", "18")), std::string::npos);
    EXPECT_NE (text.find (valueElement ("chordnote0", "0")), std::string::npos);
    EXPECT_NE (text.find (valueElement ("chordnote1", "381")), std::string::npos);
    EXPECT_NE (text.find (valueElement ("chordnote2", "889")), std::string::npos);
    EXPECT_NE (text.find (valueElement ("chordnote5", "0")), std::string::npos);
    // Writing also copies the chord fields into the engine: params[48] takes the count 3 and
    // params[51] the third offset, 7.
    EXPECT_EQ (s.engine.params[48], 3.0f);
    EXPECT_EQ (s.engine.params[51], 7.0f);
    EXPECT_EQ (s.engine.voices[0]->params[51], voiceValue);

    // Clearing the count first proves LoadPatch restores it from the file: 18 / 6 = 3, and each
    // note row divided by 127 gives back its offset.
    s.engine.chordCount = 0;
    s.engine.LoadPatch (path.c_str());
    EXPECT_EQ (s.engine.chordCount, 3);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (s.engine.chordNotes[k], offsets[k]) << k;
}

// The folder in this path does not exist, so opening the file fails with ENOENT.
TEST (PatchWriter, unopenablePathIsReportedAndWritesNothing)
{
    ScratchProcessor s;
    const auto path = s.data.path() + "missing-folder/x.repatch";

    // Buffered output is flushed before capture starts so that earlier text cannot land in the
    // captured string.
    std::fflush (stdout);
    testing::internal::CaptureStdout();
    std::string reason;
    // The optional third argument receives the reason text on failure.
    const bool written = writePatchFile (s.engine, path.c_str(), &reason);
    const auto out = testing::internal::GetCapturedStdout();

    EXPECT_FALSE (written);
    EXPECT_EQ (out, "Could not open output file:" + path + "\n");
    EXPECT_EQ (reason, std::strerror (ENOENT)); // the system's words for the caller
    // A failed open must not create the missing folder.
    EXPECT_FALSE (s.data.file ("missing-folder").exists());
    EXPECT_EQ (s.engine.params[48], 3.0f); // the chord copy still happened
}

// Overwriting a 20000-byte file of 'x' must leave exactly the writer's 176 lines and no tail of
// the old bytes.
TEST (PatchWriter, replacesAnOldFileWholeAndReportsAFailedReplace)
{
    ScratchProcessor s;
    const auto path = s.data.write ("old.repatch", std::string (20000, 'x'));

    ASSERT_TRUE (writePatchFile (s.engine, path.c_str()));
    const auto text = readText (path);
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 176);
    // The char plus string makes a run of eleven x's; any leftover tail of the old file would
    // contain one.
    EXPECT_EQ (text.find ('x' + std::string (10, 'x')), std::string::npos);

    // A folder in the way stays, and nothing is left beside it.
    s.data.file ("folder.repatch").createDirectory();
    const auto folderPath = s.data.path() + "folder.repatch";
    std::string reason;
    // A folder at the target path makes the write fail with the reason "is a folder" instead of a
    // system error text.
    EXPECT_FALSE (writePatchFile (s.engine, folderPath.c_str(), &reason));
    EXPECT_EQ (reason, "is a folder");
    EXPECT_TRUE (s.data.file ("folder.repatch").isDirectory());
    // Ignoring hidden files, the scratch folder holds just old.repatch and the folder, so nothing
    // new was created beside them.
    EXPECT_EQ (s.data.file ("").getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               2);
    // With hidden files counted and the pattern ".*", no dot-named entry may exist, so no hidden
    // temporary file is left behind.
    EXPECT_EQ (s.data.file ("").getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0);
}

// The name is the last path component with only its final extension removed, cut to 255 bytes
// without splitting a UTF-8 letter.
TEST (PatchName, followsThePathRules)
{
    struct Case
    {
        std::string path, name;
    };
    const std::string longName (400, 'n');
    // 254 letters, then two-byte letters: the 255th byte would split one.
    const std::string longUtf8 = std::string (254, 'n') + "\xC3\xA4\xC3\xA4";
    // A path with no slash gives an empty name; a dot in a folder name does not count as an
    // extension; a name starting with a dot or a path ending in a slash gives an empty name. The
    // first UTF-8 case backs off to 254 bytes, while the shifted one ends exactly after a whole
    // letter at 255.
    const std::vector<Case> cases = {
        { "Patches/Hint.repatch", "Hint" },
        { "/home/p/a.b.repatch", "a.b" },
        { "Hint.repatch", "" },
        { "/home/p/noextension", "noextension" },
        { "/home/p.d/name", "name" },
        { "/home/p/.hidden", "" },
        { "/home/p/", "" },
        { "/" + longName + ".repatch", longName.substr (0, 255) },
        { "/" + longUtf8 + ".repatch", longUtf8.substr (0, 254) },
        { "/" + longUtf8.substr (1) + ".repatch", longUtf8.substr (1, 255) },
    };
    for (const auto& c : cases)
    {
        // The buffer is filled with '?' first, so a missing terminator or a stale byte would show
        // up in the string comparison; 256 bytes hold 255 name bytes plus the terminator.
        char name[256];
        std::memset (name, '?', sizeof (name));
        patchNameFromPath (c.path.c_str(), name, sizeof (name));
        EXPECT_EQ (std::string (name), c.name) << c.path;
    }
}

// The name comes from the path: the folder "Bank 1" is dropped and only ".repatch" is stripped,
// which leaves "a.b".
TEST (PatchReader, nameComesFromTheLoadedFile)
{
    ScratchProcessor s;
    const auto path = s.data.write ("Bank 1/a.b.repatch", fixtureText ("init.repatch"));

    s.engine.LoadPatch (path.c_str());

    EXPECT_STREQ (s.engine.patchName, "a.b");
}

// A missing file, and files that hold no Value element.
TEST (PatchReader, aFileThatIsNoPatchChangesNothing)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no file at all
    };
    // A null text means no file is written, so the path names a file that does not exist.
    const Case cases[] = {
        { "absent.repatch", nullptr },
        { "empty.repatch", "" },
        { "text.repatch", "just some words\n" },
        { "root.repatch", "<?xml version=\"1.0\"?>\n<ZivarazIzazi version=\"1.0\" >\n</ZivarazIzazi>\n" },
        { "lone.repatch", "<Value" },
    };
    // Each case starts from a sounding note, changed engine and voice values, a chord count and a
    // name, so any change made by a refused load would show.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchProcessor s;
        s.engine.NoteOn (60, 100, 1);
        s.engine.params[14] = 0.25f;
        s.engine.voices[3]->params[15] = 0.5f;
        s.engine.chordCount = 5;
        std::strcpy (s.engine.patchName, "Kept");
        const std::string path = c.text != nullptr ? s.data.write (c.name, c.text) : s.data.path() + c.name;

        s.engine.LoadPatch (path.c_str());

        EXPECT_EQ (s.engine.params[14], 0.25f);
        EXPECT_EQ (s.engine.voices[3]->params[15], 0.5f);
        EXPECT_EQ (s.engine.chordCount, 5);
        EXPECT_STREQ (s.engine.patchName, "Kept");
        // The note is still down, so a refused load returns before it stops any notes.
        EXPECT_EQ (s.engine.keyDown[60], 100);
    }
}

// A good load stops held notes and resets to the init patch before applying the file, so VCF Reso,
// absent from the file, drops from 0.9 to 0, while vcffreq 64 truncates back to step 64 at maximum
// 127 and reaches every voice.
TEST (PatchReader, loadingStopsNotesAndStartsFromTheInitPatch)
{
    ScratchProcessor s;
    s.engine.NoteOn (60, 100, 1);
    s.engine.params[15] = 0.9f; // VCF Reso, absent from the file below
    const auto path = s.data.write ("p.repatch", wrap (valueElement ("vcffreq", "64")));

    s.engine.LoadPatch (path.c_str());

    EXPECT_EQ (s.engine.keyDown[60], 0);
    EXPECT_EQ (s.engine.params[15], 0.0f);
    EXPECT_EQ ((int) (s.engine.params[14] * 127.0f), 64);
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
        EXPECT_EQ (s.engine.voices[v]->params[14], s.engine.params[14]) << v;
}

// With no chord rows in the file, the init chord stays: count 3 with offsets 0, 3, 5, 9, 11 and
// 13.
TEST (PatchReader, fileWithoutChordRowsKeepsTheInitChord)
{
    ScratchProcessor s;
    const auto path = s.data.write ("p.repatch", wrap (valueElement ("vcffreq", "64")));

    s.engine.LoadPatch (path.c_str());

    EXPECT_EQ (s.engine.chordCount, 3);
    const int expected[6] = { 0, 3, 5, 9, 11, 13 };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (s.engine.chordNotes[k], expected[k]) << k;
}

// Each case reads one text and looks at VCF Reso (row "vcfreso", maximum 127).
TEST (PatchReader, tokenWalk)
{
    enum Outcome
    {
        skipped, // no Value element read
        noRow,   // an element was read, its key names no row
        loaded   // VCF Reso was set
    };
    struct Case
    {
        const char* what;
        std::string text;
        Outcome outcome;
        // The expected truncated value of values[15] x 127; skipped and noRow cases leave it at 0.
        int resoStep = 0;
    };
    const std::string longToken (1000, 'z');
    // "<Value" must begin a token and match its case exactly, and keys are case-sensitive. A later
    // element overrides an earlier one, while non-numeric, NaN, infinite and overflowing values
    // still mark the row present but store 0.
    const std::vector<Case> cases = {
        { "stray text around an element", "junk <x> " + valueElement ("vcfreso", "64") + " more junk\n", loaded, 64 },
        { "tokens of 1000 bytes", longToken + "\n" + valueElement ("vcfreso", "64") + longToken, loaded, 64 },
        { "long property token keeps its key",
          "<Value property=\"vcfreso\"" + longToken + " type=\"number\" >\n 64\n </Value>\n", loaded, 64 },
        { "element without property token", "<Value <Value property=\"vcfreso\" type=\"number\" > 64 </Value>\n",
          skipped },
        { "\"<Value\" last in the file", "<Value", skipped },
        { "property token last", "<Value property=\"vcfreso\"", skipped },
        { "value missing", "<Value property=\"vcfreso\"  type=\"number\" >", skipped },
        { "closing token missing", "<Value property=\"vcfreso\"  type=\"number\" > 64", loaded, 64 },
        { "property inside a longer token", "<Value xproperty=\"vcfreso\" a b 64 c\n", loaded, 64 },
        { "key without closing quote", "<Value property=\"vcfreso a b 64 c", loaded, 64 },
        { "key case counts", valueElement ("VCFRESO", "64"), noRow },
        { "key of 70 bytes", valueElement (std::string (70, 'k'), "64"), noRow },
        { "property token shorter than its prefix", "<Value property= a b 64 c", noRow },
        { "later element wins", valueElement ("vcfreso", "10") + valueElement ("vcfreso", "20"), loaded, 20 },
        { "non-numeric value", valueElement ("vcfreso", "abc"), loaded, 0 },
        { "nan", valueElement ("vcfreso", "nan"), loaded, 0 },
        { "infinity", valueElement ("vcfreso", "inf"), loaded, 0 },
        { "beyond double", valueElement ("vcfreso", "1e999"), loaded, 0 },
        { "empty", "", skipped },
        { "root without elements", "<ZivarazIzazi version=\"1.0\" >\n</ZivarazIzazi>\n", skipped },
        { "\"<Value\" inside a longer token", "x<Value property=\"vcfreso\" a b 64 c", skipped },
        { "\"<value\" in another case", "<value property=\"vcfreso\" a b 64 c", skipped },
    };

    for (const auto& c : cases)
    {
        PatchFileValues values;
        // The return value tells whether any Value element was read, whether or not its key named
        // a row.
        const bool holdsPatch = parsePatchFile ((const uint8_t*) c.text.data(), c.text.size(), values);
        EXPECT_EQ (holdsPatch, c.outcome != skipped) << c.what;
        EXPECT_EQ (values.valueSeen, holdsPatch) << c.what;
        // Index 15 is the VCF Reso parameter; present marks a row that was assigned, separately
        // from its value.
        EXPECT_EQ (values.present[15], c.outcome == loaded) << c.what;
        EXPECT_EQ ((int) (values.values[15] * 127.0f), c.resoStep) << c.what;
    }
}

// The volume and mastervolume rows both set parameter 43, so whichever comes later in the file
// wins: 50 at maximum 127 truncates back to 50, and volume 0.25 is stored as it stands.
TEST (PatchReader, sharedParameterTakesTheLaterRow)
{
    const auto masterLast = valueElement ("volume", "1.000000") + valueElement ("mastervolume", "50");
    const auto volumeLast = valueElement ("mastervolume", "50") + valueElement ("volume", "0.250000");
    PatchFileValues values;

    parsePatchFile ((const uint8_t*) masterLast.data(), masterLast.size(), values);
    EXPECT_EQ ((int) (values.values[43] * 127.0f), 50);

    // The same values object is reused, and the second parse still replaces the first result for
    // parameter 43.
    parsePatchFile ((const uint8_t*) volumeLast.data(), volumeLast.size(), values);
    EXPECT_FLOAT_EQ (values.values[43], 0.25f);
}

// patchValueFromFile returns a float near file / max, chosen so that (int)((float)max x v) gives
// back the file value exactly, including out-of-range and negative ones.
TEST (PatchReader, valueRule)
{
    struct Case
    {
        double file;
        int max;
        int truncatesTo; // (int)((float)max x value)
    };
    const std::vector<Case> cases = {
        { 0, 127, 0 },
        { 64, 127, 64 },
        { 127, 127, 127 },
        { 2, 3, 2 },
        { 3, 3, 3 },
        { 1, 5, 1 },
        { 12, 12, 12 },
        { 18, 6, 18 },
        { 889, 127, 889 },
        { 16129, 127, 16129 },
        { -5, 127, -5 },
        { 200, 127, 200 },
        // Out of range: here k / max alone would truncate back to k - 1.
        { 2037, 127, 2037 },
        { -2037, 127, -2037 },
        { 4194303, 127, 4194303 },
    };
    for (const auto& c : cases)
    {
        const float v = patchValueFromFile (c.file, c.max);
        EXPECT_EQ ((int) ((float) c.max * v), c.truncatesTo) << c.file << " / " << c.max;
        // The tolerance is relative: 1e-6 of the quotient, with a floor of 1 for small quotients.
        EXPECT_NEAR (v, c.file / c.max, 1e-6 * std::max (1.0, std::fabs (c.file / c.max))) << c.file;
    }
    // Exact results: values at the top step give exactly 1.0, 889 / 127 gives exactly 7.0, NaN
    // becomes 0, and -0.0 becomes +0.0 with no sign bit.
    EXPECT_EQ (patchValueFromFile (127, 127), 1.0f);
    EXPECT_EQ (patchValueFromFile (1, 1), 1.0f);
    EXPECT_EQ (patchValueFromFile (889, 127), 7.0f);
    EXPECT_EQ (patchValueFromFile (18, 6), 3.0f);
    EXPECT_EQ (patchValueFromFile (0.787402, 1), 0.787402f);
    EXPECT_EQ (patchValueFromFile (1e7, 3), 1e7f / 3.0f);
    EXPECT_EQ (patchValueFromFile (std::nan (""), 127), 0.0f);
    EXPECT_EQ (patchValueFromFile (-0.0, 127), 0.0f);
    EXPECT_FALSE (std::signbit (patchValueFromFile (-0.0, 127)));
}

// Stepped rows decode to the step the file names.
TEST (PatchReader, steppedRowsDecodeToTheirStep)
{
    ScratchProcessor s;
    const auto path =
        s.data.write ("p.repatch", wrap (valueElement ("dcorange", "2") + valueElement ("dcosaw", "4") +
                                         valueElement ("benderrange", "7") + valueElement ("vcaenv", "3")));
    s.engine.LoadPatch (path.c_str());

    // Each stepped row lands on its step: dcorange on parameter 0, dcosaw on 7, benderrange on 5
    // and vcaenv on 22.
    EXPECT_EQ (engineChoice (s.engine, 0), 2);
    EXPECT_EQ (engineChoice (s.engine, 7), 4);
    EXPECT_EQ (engineChoice (s.engine, 5), 7);
    EXPECT_EQ (engineChoice (s.engine, 22), 3);
    // vcaenv step 3 is stored as exactly 1.0, so 3 is that row's top step.
    EXPECT_EQ (s.engine.params[22], 1.0f);
}

// Whatever the bytes, the reader stays inside them and leaves no NaN.
TEST (PatchReader, survivesArbitraryBytes)
{
    // A fixed seed makes every failing round reproducible.
    std::mt19937 random (1234);
    const std::string fixture = fixtureText ("init.repatch");
    for (int round = 0; round < 2000; ++round)
    {
        // Each round takes a prefix of random length from the fixture and makes up to 39 random
        // byte edits; every fourth round replaces every byte.
        std::string text = fixture.substr (0, random() % fixture.size());
        const int edits = (int) (random() % 40);
        for (int e = 0; e < edits && ! text.empty(); ++e)
            text[random() % text.size()] = (char) (random() % 256);
        if (round % 4 == 0)
            for (auto& c : text)
                c = (char) (random() % 256);

        // The bytes are copied into a vector of exactly that length, so the parser gets a buffer
        // with nothing meaningful after its end.
        std::vector<uint8_t> bytes (text.begin(), text.end());
        PatchFileValues values;
        parsePatchFile (bytes.data(), bytes.size(), values);
        for (int i = 0; i < numParameters; ++i)
            ASSERT_FALSE (std::isnan (values.values[i])) << round;
    }
    PatchFileValues values;
    // A null pointer with zero length must read nothing and report that no Value element was seen.
    parsePatchFile (nullptr, 0, values);
    EXPECT_FALSE (values.valueSeen);
}
