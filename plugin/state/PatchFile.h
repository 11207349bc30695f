#pragma once

#include "tables/ParameterTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct AlphaJuno;

// .repatch files: XML text with the root "ZivarazIzazi" and one Value element
// per reparameters row but row 40, in two sections (rows 0..39, rows 41..54),
// 176 lines, each ending in a single line feed. A row's file value is
// (float)max x the engine value: "volume" printed with "%f", every other row
// with "%d" of the value truncated toward zero. The raw chord rows therefore
// hold raw x max ("chordnote2" 889 for an offset of 7).

// Reverse-domain product identifier of the first section; the second one
// carries it with "VST" appended. Readers ignore both.
extern const char* const patchProductID;

// The file text of the engine's sound. The chord fields are first copied
// into params 48..54 of the engine (not the voices): they are what the chord
// rows hold.
std::string patchFileText (AlphaJuno& engine);

// Saves patchFileText (engine) to `path` through replaceFileWith, so a failed
// save leaves any earlier file whole. When anything fails (no folder, a folder
// or a read-only file in the way, a write or the replacing), "Could not open
// output file:<path>" goes to standard output and the result is false;
// `reason`, when given, then takes the writer's words for why (the system's,
// such as "Permission denied", or "is a folder").
bool writePatchFile (AlphaJuno& engine, const char* path, std::string* reason = nullptr);

// What a patch file sets, by parameter number.
struct PatchFileValues
{
    float values[numParameters] = {};
    bool present[numParameters] = {};
    bool valueSeen = false; // some Value element was read, whether or not its key named a row
};

// Token scan of the file's bytes (not an XML parse): every "<Value" token
// followed by a token holding property="key" takes the third token after
// that as its value, then skips the closing token. Keys that name no row,
// stray text and a "<Value" without a property token are skipped; when two
// rows share a parameter the later element wins. Tokens longer than 255 bytes
// keep their first 255 and lose the rest; keys longer than 63 bytes are cut.
//
// The result is whether the bytes hold a patch: some Value element was read
// (valueSeen). Nothing else is one, whatever its name says (a .map, a .syx,
// an empty file, a root without values), and every loader refuses it whole
// rather than leave the init patch under the file's name.
bool parsePatchFile (const uint8_t* data, size_t size, PatchFileValues& result);

// Why a file is refused as a patch, true of every file parsePatchFile
// refuses, values in another form than the writer's included.
constexpr const char* notAPatchReason = "it holds no patch values in the form patch files have";

// The engine value of file value `fileValue` (atof of the value text) in a row
// with maximum `max`. A whole k (up to 2^22 either way) loads as k / max,
// moved away from zero by the smallest float step needed for
// (int)((float)max x value) to give k again,
// so that the writer writes k back: stepped rows decode to step k, the raw
// chord rows come back raw, and a value at the maximum stays 1.0. Other finite
// values load as value / max, unclamped; a value that is not a finite number
// loads as 0, like a text that is no number.
float patchValueFromFile (double fileValue, int max);

// Stops every note, applies the init patch, names the patch after `path`, sets
// what the file holds and recomputes the chord. Message thread: the notes-off,
// the name and the chord go through the engine's requests, which the audio
// thread carries out at its next segment start while blocks run. Only for
// values that hold a patch.
void applyPatchFile (AlphaJuno& engine, const PatchFileValues& file, const char* path);

// AlphaJuno::LoadPatch once the file's bytes are read: when they hold a patch,
// stops every note, applies the init patch, names the patch after `path` and
// sets what the file holds, then recomputes the chord; otherwise changes
// nothing. The result is parsePatchFile's.
bool loadPatchBytes (AlphaJuno& engine, const uint8_t* data, size_t size, const char* path);

// The patch name of a file: the part of `path` after its last '/' (empty when
// there is none), cut at its last '.'; at most capacity - 1 bytes are kept,
// cut before a UTF-8 character that would not fit whole.
void patchNameFromPath (const char* path, char* name, size_t capacity);
