/*
 * Turns the render tool's arguments into a CommandLine: options are read left to right into
 * result.options, their values checked by the small parsers below, path arguments resolved through
 * the NamedFiles helpers, and the remaining names gathered as positional files. Any problem sets
 * result.error and parsing stops, so only the first error is reported. After the loop the two
 * positional files are resolved, then valuesProblem, dataDirProblem and clashProblem run in that
 * order, each only while no error has been found. A name that ends in '/' where no folder is goes
 * to unusablePath rather than error. helpText is the usage text shown for -h.
 */
#include "CommandLine.h"

#include "NamedFiles.h"
#include "OfflineRenderer.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace render
{
namespace
{
// The character filter turns away text strtod would otherwise take, such as "inf", "nan" or
// "0x10". The end check refuses trailing junk like "1e5e", and isfinite refuses an overflow like
// "1e999". Example: " 48000 " trims to "48000" and gives 48000. value is written before the final
// check, so it may change even when false is returned; callers stop on false.
bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
        return false;
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    value = std::strtod (start, &end);
    return end != start && *end == '\0' && std::isfinite (value);
}

// Digits only, so "-1" and "+5" are refused. The nine-digit cap keeps getIntValue within int
// range: 999999999 passes, while 1000000000 is refused. Zero passes here; the range is left to
// valuesProblem.
bool parseInteger (const juce::String& text, int& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return false;
    value = trimmed.getIntValue();
    return true;
}

// Exact matches only, with no trimming or case folding: "On" or " on" is refused. value is left
// untouched on failure.
bool parseSwitch (const juce::String& text, bool& value)
{
    if (text == "on" || text == "1")
        value = true;
    else if (text == "off" || text == "0")
        value = false;
    else
        return false;
    return true;
}

// Each model is accepted by name or by its number, with halvorn as 0 and alphajuno as 1. Anything
// else leaves value untouched.
bool parseFilter (const juce::String& text, int& value)
{
    if (text == "halvorn" || text == "0")
        value = 0;
    else if (text == "alphajuno" || text == "1")
        value = 1;
    else
        return false;
    return true;
}

// The file a path argument stands for; empty, with error set, when it
// cannot be followed.
juce::File fileArgument (const juce::String& path, juce::String& error)
{
    // Callers detect failure by comparing the result with juce::File(), which is what is returned
    // here.
    if (auto problem = currentFolderProblem (path); problem.isNotEmpty())
    {
        error = problem;
        return {};
    }
    return fileAsTheSystemFinds (path);
}

// The file an input or output argument stands for. A name that says it is
// a folder ("song.mid/") where there is none names no file the system can
// read or write: the first such is kept in unusablePath.
juce::File pathArgument (const juce::String& path, const char* role, bool isOutput, CommandLine& result)
{
    const auto file = fileArgument (path, result.error);
    // The early return on an already set unusablePath also skips the check for later paths, so
    // only the first message is built.
    if (file == juce::File() || result.unusablePath.isNotEmpty())
        return file;
    const auto reason = notAFolderReason (path);
    if (reason.isEmpty())
        return file;
    // Outputs get a fixed reason; inputs get whatever notAFolderReason gave. Example: the input
    // "song.mid/" reads "cannot read MIDI file '<full path>/': " followed by that reason.
    const auto shown = "'" + file.getFullPathName() + "/'";
    if (isOutput)
        result.unusablePath =
            juce::String ("cannot write the ") + role + " " + shown + ": a name that ends in '/' names a folder";
    else
        result.unusablePath = juce::String ("cannot read ") + role + " " + shown + ": " + reason;
    // The file is returned even when it is unusable, so the option is still filled in.
    return file;
}
} // namespace

CommandLine parseCommandLine (const juce::StringArray& arguments)
{
    CommandLine result;
    auto& o = result.options;
    juce::StringArray positional;

    for (int i = 0; i < arguments.size(); ++i)
    {
        juce::String name = arguments[i];
        juce::String value;
        bool hasInlineValue = false;
        // Only the first '=' splits, so "--patch=a=b.repatch" gives the value "a=b.repatch".
        // "--state=" gives an empty inline value, which readPath refuses instead of taking the
        // next argument. Single-dash names never carry inline values.
        if (name.startsWith ("--") && name.contains ("="))
        {
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // Takes the option's value, inline or from the next argument.
        auto takeValue = [&]() -> bool
        {
            // An inline value counts as taken even when it is empty.
            if (hasInlineValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            // The ++i consumes the next argument so the loop skips it. That argument is taken even
            // when it starts with '-': "--patch --quiet" names a patch file "--quiet".
            value = arguments[++i];
            return true;
        };
        // Returns a copy of result; the chain below uses it as "return fail (...)" to leave
        // parseCommandLine at once.
        auto fail = [&] (const juce::String& what)
        {
            result.error = what;
            return result;
        };
        // An unset variable in a script must not pass for "not given".
        auto readPath = [&] (juce::File& target, const char* role, bool isOutput)
        {
            // Checked here because "--state=" or an empty quoted argument reaches this point with
            // an empty value.
            if (value.isEmpty())
                result.error = name + " needs a file name";
            else
                target = pathArgument (value, role, isOutput, result);
        };

        // A flag given with an inline value, such as "--quiet=1", still matches its name here; the
        // value is ignored.
        if (name == "-h" || name == "--help")
            result.showHelp = true;
        else if (name == "-q" || name == "--quiet")
            result.quiet = true;
        else if (name == "--dump-midi")
            result.dumpMidi = true;
        else if (name == "--")
        {
            // Everything after "--" is a file name, even text that starts with '-'.
            for (++i; i < arguments.size(); ++i)
                positional.add (arguments[i]);
        }
        else if (! name.startsWith ("-") || name == "-")
            positional.add (arguments[i]);
        else if (! takeValue())
            return fail ("the option " + name + " needs a value");
        else if (name == "--state")
            readPath (o.stateFile, "state file", false);
        else if (name == "--patch")
            readPath (o.patchFile, "patch file", false);
        else if (name == "--sysex")
            readPath (o.sysexFile, "SysEx file", false);
        else if (name == "--midi-out")
            readPath (o.midiOutput, "MIDI output", true);
        else if (name == "--data-dir")
        {
            if (value.isEmpty())
                return fail ("--data-dir needs a folder name");
            // On failure fileArgument sets result.error and returns an empty File; the check after
            // the chain then returns.
            o.dataDir = fileArgument (value, result.error).getFullPathName();
        }
        else if (name == "--rate")
        {
            // Only the form is checked here; whether the rate is in range is left to
            // valuesProblem.
            if (! parseNumber (value, o.sampleRate))
                return fail ("--rate takes a number of Hz, not '" + value + "'");
        }
        else if (name == "--block")
        {
            if (! parseInteger (value, o.blockSize))
                return fail ("--block takes a whole number of samples, not '" + value + "'");
        }
        else if (name == "--tail")
        {
            if (! parseNumber (value, o.tailSeconds))
                return fail ("--tail takes a number of seconds, not '" + value + "'");
        }
        else if (name == "--bits")
        {
            if (value == "32")
                o.format = SampleFormat::float32;
            else if (value == "24")
                o.format = SampleFormat::int24;
            else
                return fail ("--bits takes 24 or 32, not '" + value + "'");
        }
        else if (name == "--transmit-sysex" || name == "--receive-sysex")
        {
            bool on = false;
            if (! parseSwitch (value, on))
                return fail (name + " takes on or off, not '" + value + "'");
            (name == "--transmit-sysex" ? o.transmitSysex : o.receiveSysex) = on;
        }
        else if (name == "--filter")
        {
            int type = 0;
            if (! parseFilter (value, type))
                return fail ("--filter takes halvorn or alphajuno, not '" + value + "'");
            o.filterType = type;
        }
        else
            return fail ("unknown option " + name);
        // readPath, pathArgument and fileArgument only set result.error without returning, so
        // their errors are caught here before the next argument.
        if (result.error.isNotEmpty())
            return result;
    }

    // Help skips the file checks, but only when no error came up earlier in the loop.
    if (result.showHelp)
        return result;
    // Exactly two names are needed. Example: "a.mid" alone gives "expected a MIDI file and a WAV
    // file, got 1 file names".
    if (positional.size() != 2)
    {
        result.error = "expected a MIDI file and a WAV file, got " + juce::String (positional.size()) + " file names";
        return result;
    }
    // An empty name is not resolved; the later checks report it.
    if (! positional[0].isEmpty())
        o.midiInput = pathArgument (positional[0], "MIDI file", false, result);
    // The WAV name is resolved only while the MIDI name gave no error, so the first error stands.
    if (! positional[1].isEmpty() && result.error.isEmpty())
        o.wavOutput = pathArgument (positional[1], "WAV output", true, result);
    if (result.error.isNotEmpty())
        return result;

    // Values the renderer would refuse, and paths that cannot be meant: a
    // data folder that is none, an output that would replace an input or
    // the other output.
    result.error = valuesProblem (o);
    if (result.error.isEmpty())
        result.error = dataDirProblem (o);
    // Standard output takes part in the clash check only with --dump-midi; -1 stands for no such
    // output.
    if (result.error.isEmpty())
        result.error = clashProblem (o, result.dumpMidi ? STDOUT_FILENO : -1);
    return result;
}

// Only text: the ranges and defaults it names are not enforced here. parseCommandLine checks the
// form of each value, and valuesProblem checks the ranges.
juce::String helpText()
{
    return R"(Usage: halvorn-render [options] INPUT.mid OUTPUT.wav

Plays a Standard MIDI File through the Halvorn1x processor, offline and as
fast as it goes, and writes the sound as a stereo WAV file. The render lasts
until the file's last event (end of track included), plus the tail.

Sound, applied in this order after the processor's own start-up:
  --state FILE          restore a saved plug-in state (the app's Options >
                        "Save current state...")
  --patch FILE          load a .repatch patch file
  --sysex FILE          import an Alpha Juno .syx tone file
  --filter TYPE         filter model: halvorn (0) or alphajuno (1)
  --transmit-sysex on|off
                        send Alpha Juno SysEx when tone parameters change
  --receive-sysex on|off
                        act on SysEx in the MIDI file
  The last three keep what the processor, the state or the patch set when
  not given (the processor starts with alphajuno, transmit on, receive on).

Rendering:
  --rate HZ             sample rate, 8000 to 384000 (default 44100)
  --block N             samples per processed block, 1 to 65536 (default 512)
  --tail SECONDS        time rendered after the last event (default 2); with
                        0 the render ends at the last event, which is then
                        not played
  --bits 24|32          24-bit integer or 32-bit float WAV (default 32)

The MIDI the processor sends (its Alpha Juno SysEx):
  --midi-out FILE       FILE.mid or FILE.midi: a Standard MIDI File (format 0,
                        120 bpm, 960 ticks per quarter note = 1920 per second);
                        FILE.syx: the messages' bytes back to back
  --dump-midi           one line per message on standard output, as the
                        render goes: the sample position, the time in
                        seconds, the bytes in hex (refused when standard
                        output is closed)
  A message's time is the start of the block that sent it. With transmit on,
  the first block sends the whole tone, since the processor starts from an
  empty tone image.

Other:
  --data-dir DIR        the processor's data folder (sets HALVORN1X_DATA_DIR);
                        it must be an existing folder that can be read
  -q, --quiet           drop the processor's diagnostic lines
  -h, --help            this text

Like the app, the processor reads Config.ini and the start-up patch
Patches/Hint.repatch from its data folder ($HALVORN1X_DATA_DIR, else
$XDG_DATA_HOME/Tarnwick/Halvorn1x/, else ~/.local/share/Tarnwick/Halvorn1x/)
when they are there; --state, --patch and --sysex come on top of that. A
folder named by --data-dir or HALVORN1X_DATA_DIR must exist (an empty
HALVORN1X_DATA_DIR counts as not set); the data folder must be readable, and
so must its Config.ini and start-up patch where they are there: the
processor would go on without them.

A path stands for the file the system finds there, as in a shell: with lnk a
link to a folder, lnk/../x is beside that folder, and a name that ends in /
names a folder. A relative path needs the current folder: when that has
been removed, the command line is refused. The leftovers of renders
and saves cut short (.NAME.<16 hex digits>.tmp, a minute old) are removed
from the output folders and the data folder, but never a file named as an
input.

Standard output carries only the --dump-midi lines: the processor's own
diagnostic lines go to standard error (or nowhere with --quiet), as do
messages of this tool. Output files are written under a temporary name beside
their target and renamed when both are complete, the WAV first: each is
replaced whole or not at all. An error before that leaves existing files as
they were; a failure between the two renames (or a kill then) leaves the new
WAV beside the old --midi-out file. A file replaced whose folder could not be
synced is reported as an error: it may not survive a power cut. On an error,
the --dump-midi lines of the messages sent before it are written, each whole.

An output may not be one of the inputs (the data folder's Config.ini and
Patches/Hint.repatch included) or the other output under any name (a linked
folder, a hard link, /proc/self/cwd); with --dump-midi, neither may a file
that standard output goes to.

Exit status: 0 when the files were written, 1 when an input could not be used
or an output not written, 2 for a command line that was not understood or
that asks for what cannot be (a value out of range, an empty file name, an
output name without a known extension), a data folder that cannot be used,
or an output that is an input or the other output.
)";
}
} // namespace render
