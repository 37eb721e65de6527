// Times what a user waits for and what an open editor costs the host's message thread: opening the
// editor (the first time in the process, when the shared images are decoded, and again), and the
// message thread's CPU time per second of wall-clock time while the editor sits on screen idle,
// and while the host automates four parameters. CPU use is reported as "cpu_percent" of one core.
// Also what one refresh's following of the host's window costs, with and without a dialog open,
// and the host's wait while a project builds ten instances with the interface brightness set,
// reported per instance as "per_instance". Needs an X display (run under xvfb-run).

#include "GlobalSettings.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "SettingsKeys.h"
#include "WindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace
{
plaudix::test::ProcessorFixture& fixture()
{
    static plaudix::test::ProcessorFixture instance;
    return instance;
}

std::unique_ptr<PlaudixProcessor> makeProcessor()
{
    auto processor = fixture().createProcessor();
    processor->prepareToPlay(48000.0, 512);
    return processor;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor(PlaudixProcessor& processor)
{
    return std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditor());
}

// Runs the message loop as a host's does, sleeping until the next event (the test pumps poll).
void runMessageLoopFor(double seconds)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

void timeOpenings(benchmark::State& state)
{
    auto processor = makeProcessor();
    for (auto _ : state)
    {
        auto editor = openEditor(*processor);
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        plaudix::test::pumpMessagesFor(1);
        state.ResumeTiming();
    }
}

// Must run first: the first editor of the process decodes the shared images.
void BM_EditorOpenFirst(benchmark::State& state)
{
    timeOpenings(state);
}
BENCHMARK(BM_EditorOpenFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EditorOpenAgain(benchmark::State& state)
{
    timeOpenings(state);
}
BENCHMARK(BM_EditorOpenAgain)->Unit(benchmark::kMillisecond);

// Each iteration is one second of wall-clock time on screen; range(0) parameters are automated
// from another thread every 10 ms, as a host's automation does.
void BM_EditorOnScreen(benchmark::State& state)
{
    auto processor = makeProcessor();
    auto editor = openEditor(*processor);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    plaudix::test::pumpMessagesFor(2000); // past the opening's timed save and first paints

    juce::AudioProcessorParameter* automated[] = {processor->decayParam, processor->toneFreqParam,
                                                  processor->reverbParam, processor->gainParam};
    const int numAutomated = static_cast<int>(state.range(0));
    std::atomic<bool> stop{false};
    std::thread automation(
        [&]
        {
            float phase = 0.0f;
            while (!stop)
            {
                phase = phase >= 1.0f ? 0.0f : phase + 0.01f;
                for (int i = 0; i < numAutomated; ++i)
                    automated[i]->setValueNotifyingHost(phase);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });

    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state)
    {
        const double cpuStart = threadCpuSeconds();
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor(1.0);
        cpu += threadCpuSeconds() - cpuStart;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    }
    stop = true;
    automation.join();
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    editor.reset();
}
BENCHMARK(BM_EditorOnScreen)
    ->ArgName("automated")
    ->Arg(0)
    ->Arg(4)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// One refresh's following of the host's window (DialogHost::followOwner) with the editor on screen:
// range(0) 0 with no dialog open, 1 with a message box open over the editor.
void BM_DialogsFollowTheEditor(benchmark::State& state)
{
    auto processor = makeProcessor();
    auto editor = openEditor(*processor);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    plaudix::test::pumpMessagesUntil([&editor] { return tavir::DialogHost::isOnScreen(*editor); }, 5000);
    auto& dialogs = dynamic_cast<PlaudixEditor&>(*editor).window->getDialogHost();
    if (state.range(0) != 0)
        dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, "Export failed", "The disk is full.");

    for (auto _ : state)
        dialogs.followOwner();
    dialogs.closeAll();
    plaudix::test::pumpMessagesFor(50);
    editor.reset();
}
BENCHMARK(BM_DialogsFollowTheEditor)->ArgName("dialogs_open")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A project that holds ten instances, with the interface brightness set in the plug-in's settings:
// the host builds them one after the other on its thread. range(0) 0 starts with no instance in the
// process, so the first of the ten creates the shared images; 1 keeps one instance alive throughout,
// so all ten are further instances. Deleting the ten is not timed.
void BM_TenInstancesBuiltWithBrightnessSet(benchmark::State& state)
{
    constexpr int numInstances = 10;
    plaudix::test::ProcessorFixture brightened; // its own data folder, so the other benchmarks keep 0
    tavir::GlobalSettings().setPluginDouble(tavir::SettingsKeys::brightness, 0.1, true);
    std::unique_ptr<PlaudixProcessor> alreadyLoaded;
    if (state.range(0) != 0)
        alreadyLoaded = brightened.createProcessor();

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<PlaudixProcessor>> instances;
        for (int i = 0; i < numInstances; ++i)
            instances.push_back(brightened.createProcessor());
        state.PauseTiming();
        instances.clear();
        state.ResumeTiming();
    }
    state.counters["per_instance"] =
        benchmark::Counter(static_cast<double>(state.iterations() * numInstances),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    alreadyLoaded.reset();
}
BENCHMARK(BM_TenInstancesBuiltWithBrightnessSet)
    ->ArgName("one_already_loaded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!plaudix::test::internWindowManagerAtoms())
    {
        std::fprintf(stderr, "editor_bench needs an X display (run under xvfb-run)\n");
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
