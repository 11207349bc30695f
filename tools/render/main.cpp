#include "../StdoutDiverted.h"
#include "CommandLine.h"
#include "OfflineRenderer.h"
#include "OutputFiles.h"
#include "standalone/StandardStreams.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <new>
#include <optional>

namespace
{
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

int usageError (const juce::String& message)
{
    std::fprintf (stderr, "halvorn-render: %s\nTry 'halvorn-render --help'.\n", message.toRawUTF8());
    return exitUsage;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto commandLine = render::parseCommandLine (arguments);
    if (commandLine.showHelp)
    {
        std::fputs (render::helpText().toRawUTF8(), stdout);
        return 0;
    }
    if (commandLine.error.isNotEmpty())
        return usageError (commandLine.error);
    // Closed, it is /dev/null now: a dump written there would be lost
    // without a word.
    if (commandLine.dumpMidi && standardOutputWasClosed())
        return usageError ("--dump-midi writes to standard output, and standard output is closed");
    if (commandLine.unusablePath.isNotEmpty())
    {
        std::fprintf (stderr, "halvorn-render: %s\n", commandLine.unusablePath.toRawUTF8());
        return exitFailed;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    // A reader of the dump that goes away makes the render fail with a
    // message, not end by a signal.
    if (commandLine.dumpMidi)
        std::signal (SIGPIPE, SIG_IGN);

    render::RenderResult result;
    try
    {
        const StdoutDiverted diverted (commandLine.quiet);
        // The dump goes to the standard output as it was, as the render goes.
        render::DescriptorOutputStream standardOutput (diverted.original());
        std::optional<render::HexDumpWriter> dump;
        if (commandLine.dumpMidi)
            dump.emplace (standardOutput, commandLine.options.sampleRate);
        result = render::renderOffline (commandLine.options, dump ? &*dump : nullptr);
        std::fflush (stdout);
    }
    catch (const std::bad_alloc&)
    {
        // The large parts (the MIDI file's events, a block's MIDI buffer) are
        // taken up front and checked; this catches the rest.
        result.error = "there is not enough memory";
    }
    // The processor's last line ends without a line feed.
    if (! commandLine.quiet)
        std::fputc ('\n', stderr);

    if (! result.succeeded())
    {
        std::fprintf (stderr, "halvorn-render: %s\n", result.error.toRawUTF8());
        return exitFailed;
    }
    return 0;
}
