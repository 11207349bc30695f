#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The system's own text files are small: readers take them whole and scan
// the bytes in memory.
constexpr size_t maxTextFileBytes = 16 * 1024 * 1024;

// Reads the whole file at `path` into `bytes`. False when it cannot be
// opened or read, or holds more than maxTextFileBytes; `bytes` is then empty.
bool readFileBytes (const char* path, std::vector<uint8_t>& bytes);

// The same with a limit of its own.
bool readFileBytes (const char* path, std::vector<uint8_t>& bytes, size_t maxBytes);
