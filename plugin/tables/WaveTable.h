#pragma once

#include <cstdint>

// Descriptor of one shared, read-only wavetable set.
struct WaveTable
{
    const uint8_t* map = nullptr;    // table number by period (mg) or by frequency in Hz (juno)
    const int32_t* length = nullptr; // samples in each table
    int32_t mapCount = 22050;        // usable map entries
    const int32_t* index = nullptr;  // start of each table in data
    const float* data = nullptr;
};
