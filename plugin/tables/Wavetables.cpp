#include "Wavetables.h"

// Placeholder data: silent tables with the real layout. The generated sets
// replace this.
namespace
{
struct Data
{
    uint8_t map[mgMapSize] = {};
    int32_t length[mgTableCount] = {};
    int32_t index[mgTableCount] = {};
    float data[junoDataSize] = {};
    Data()
    {
        for (int t = 0; t < mgTableCount; ++t)
            length[t] = 512;
    }
};

const Data& data()
{
    static const Data* d = new Data();
    return *d;
}
} // namespace

WaveTable waveTableFor (WaveSet)
{
    const auto& d = data();
    WaveTable t;
    t.map = d.map;
    t.length = d.length;
    t.index = d.index;
    t.data = d.data;
    return t;
}

const uint8_t* junosaw1Map()
{
    return data().map;
}
