#pragma once

// A constant table of 128 doubles, filled from its rule at start-up.
struct NoteTable
{
    double values[128];

    // An index outside 0..127 reads the nearest end.
    double operator[] (int i) const { return values[i < 0 ? 0 : (i > 127 ? 127 : i)]; }
};

// Frequency in Hz of each MIDI note on the instrument's divider DCO: the
// equal-tempered pitch rounded to a whole divider of a 4 MHz clock.
extern const NoteTable junodcofreq;

// Envelope time in seconds of each time setting 0..127.
extern const NoteTable junoenvtime;
