#pragma once

// A program started with standard input, output or error closed finds each
// of them open on /dev/null: before any other code of the program runs, so
// that no descriptor it opens (JUCE's message queue makes a socket pair at
// start) takes the number and receives what is written to the stream.
// StandardStreams.cpp does it; it must be compiled into the executable
// itself, as a static library's unreferenced object would be left out.

// Whether standard output was closed when the program started.
bool standardOutputWasClosed();
