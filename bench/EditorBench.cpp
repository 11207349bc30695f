// What the front panel costs: opening the editor with the shipped skin (time,
// decoded image bytes, resident memory it adds) and one 50 ms timer tick.

#include "../tools/StdoutDiverted.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
// The shipped data folder, copied so that Gui.ini written at close stays out
// of the source tree, and removed at exit.
struct ShippedDataCopy
{
    ShippedDataCopy()
    {
        juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (folder);
        setenv ("HALVORN1X_DATA_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ShippedDataCopy() { folder.deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder = juce::File::createTempFile ("halvorn1x-bench-data");
};

void shippedDataCopy()
{
    static ShippedDataCopy copy;
}

double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

double imageBytes (const PluginEditor& editor)
{
    double bytes = 0.0;
    for (const auto* image : editor.ownedImages)
        bytes += (double) image->getWidth() * image->getHeight() * 4.0;
    return bytes;
}

void BM_OpenEditor (benchmark::State& state)
{
    const StdoutDiverted quiet (true); // the processor's lines
    shippedDataCopy();
    auto processor = std::make_unique<PluginProcessor>();
    double images = 0.0, added = 0.0;
    int controls = 0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        auto editor = std::make_unique<PluginEditor> (*processor);
        added = std::max (added, residentBytes() - before); // the first opening: later ones reuse freed pages
        images = imageBytes (*editor);
        controls = editor->numWidgets;
        benchmark::DoNotOptimize (editor.get());
    }
    state.counters["decodedImageBytes"] = images;
    state.counters["residentBytesAdded"] = added;
    state.counters["controls"] = controls;
}
BENCHMARK (BM_OpenEditor)->Unit (benchmark::kMillisecond)->Iterations (10);

// A processor and its editor with the shipped skin, past the start-up text.
struct OpenPanel
{
    OpenPanel() { shippedDataCopy(); }

    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    std::unique_ptr<PluginEditor> editor = [this]
    {
        auto e = std::make_unique<PluginEditor> (*processor);
        for (int i = 0; i < 90; ++i)
            e->timerCallback();
        return e;
    }();
};

// A tick with nothing new to show: every control is looked up and left
// alone, the status line is rebuilt and found unchanged.
void BM_TimerTickSteady (benchmark::State& state)
{
    const StdoutDiverted quiet (true); // the processor's lines
    OpenPanel panel;
    for (auto _ : state)
        panel.editor->timerCallback();
}
BENCHMARK (BM_TimerTickSteady)->Unit (benchmark::kMicrosecond);

// A tick after the processor changed: a knob moves, the LED and a wheel follow.
void BM_TimerTickChanging (benchmark::State& state)
{
    const StdoutDiverted quiet (true); // the processor's lines
    OpenPanel panel;
    auto& processor = panel.processor;
    int step = 0;
    for (auto _ : state)
    {
        step = (step + 1) % 128;
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor->setParameter (14, (float) step / 127.0f);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        processor->midiActivity = step % 2;
        processor->pitchBend = step * 128;
        panel.editor->timerCallback();
    }
}
BENCHMARK (BM_TimerTickChanging)->Unit (benchmark::kMicrosecond);
} // namespace
