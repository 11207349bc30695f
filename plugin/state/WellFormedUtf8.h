#pragma once

#include <cstddef>
#include <string>

// The bytes up to the first 0 or length, with every byte that does not begin
// a well-formed UTF-8 sequence (no overlong form, no surrogate, nothing above
// U+10FFFF) replaced by '?'. JUCE sizes a string by decoding its UTF-8 but
// then copies the raw bytes, so only well-formed text may become a
// juce::String; names from files and SysEx, and state blocks, pass here first.
std::string wellFormedUtf8 (const char* bytes, size_t length);

// A file-system path's bytes as UTF-8 text for a juce::File: well-formed
// sequences stay as they are, and any other byte becomes the character of
// the same number (U+0080..U+00FF).
std::string pathBytesAsUtf8 (const char* bytes);
