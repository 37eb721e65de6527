// Times the real processor's processBlock (512 samples, 48 kHz, stereo) in its idle, typical and
// worst cases, the plate reverb alone, and a reference built from JUCE's own sampler and reverb
// playing the same dense pattern on the same samples. Real-time factors are reported as
// "rtf": seconds of audio rendered per CPU second. The processor's cases run twice, with silent
// blocks rendered in full ("skipping:0", as before silence was skipped) and skipped
// ("skipping:1"), so that one run shows both side by side. Last, how long the host's audio thread
// waits for the callback lock while a custom sample loads, and how long its longest block is while
// the claps of a replaced custom sample end.

#include "ClapSamples.h"
#include "PlaudixProcessor.h"
#include "ProcessorFixture.h"
#include "WavFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBlockSeconds = kBlock / kRate;
// Sixteenth notes at 120 beats per minute.
constexpr int kSixteenthSamples = static_cast<int>(kRate * 0.125);

void setRealTimeFactor(benchmark::State& state)
{
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlockSeconds,
                                               benchmark::Counter::kIsRate);
}

// Keeps the benchmark away from the user's data folder and the network; the folder goes at exit.
plaudix::test::ProcessorFixture& benchFixture()
{
    static plaudix::test::ProcessorFixture fixture;
    return fixture;
}

std::unique_ptr<PlaudixProcessor> makeProcessor(bool skipSilence = true)
{
    auto processor = benchFixture().createProcessor();
    processor->silenceSkippingEnabled = skipSilence;
    processor->prepareToPlay(kRate, kBlock);
    return processor;
}

std::unique_ptr<PlaudixProcessor> makeProcessor(const benchmark::State& state)
{
    return makeProcessor(state.range(0) != 0);
}

void addSkippingArgument(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("skipping")->Arg(0)->Arg(1);
}

void setParameter(juce::AudioProcessorParameter* parameter, float value)
{
    parameter->setValueNotifyingHost(value);
}

// Notes on a sixteenth grid, as the MIDI of whichever block they fall in.
class SixteenthPattern
{
public:
    void fill(juce::MidiBuffer& midi)
    {
        midi.clear();
        for (int i = 0; i < kBlock; ++i, ++position)
            if (position % kSixteenthSamples == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), i);
    }

private:
    juce::int64 position = 0;
};

// An instance ten seconds after its last hit, when the tail has died away.
void BM_ProcessorIdle(benchmark::State& state)
{
    auto processor = makeProcessor(state);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    for (int block = 0; block < static_cast<int>(10.0 / kBlockSeconds); ++block)
    {
        processor->processBlock(buffer, midi);
        midi.clear();
    }
    if (state.range(0) != 0 && !processor->skippingSilence.load())
        state.SkipWithError("the tail never died away");
    for (auto _ : state)
    {
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_ProcessorIdle)->Apply(addSkippingArgument);

// One hit with the default parameters, struck again about once a second.
void BM_ProcessorTypicalHit(benchmark::State& state)
{
    auto processor = makeProcessor(state);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    int block = 0;
    for (auto _ : state)
    {
        midi.clear();
        if (block++ % 94 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_ProcessorTypicalHit)->Apply(addSkippingArgument);

// All seven layers, a 1.5 ms repetition interval, a burst of notes in every block so that every
// synthesiser keeps its voices busy, a "Tone Freq" change every block so that every filter ramps,
// and the soft clipper on.
void BM_ProcessorWorstCase(benchmark::State& state)
{
    auto processor = makeProcessor(state);
    setParameter(processor->repetitionsAmountParam, 1.0f);
    setParameter(processor->repetitionsRateParam, 0.05f);
    setParameter(processor->decayParam, 1.0f);
    setParameter(processor->randomnessParam, 1.0f);
    processor->limiter = true;
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    int block = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        midi.clear();
        for (int note = 0; note < PlaudixProcessor::kRowZeroVoices; ++note)
            midi.addEvent(juce::MidiMessage::noteOn(1, 48 + note, 1.0f), note * (kBlock / 12));
        state.ResumeTiming();
        setParameter(processor->toneFreqParam, (block++ % 2 == 0) ? 0.3f : 0.7f);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_ProcessorWorstCase)->Apply(addSkippingArgument);

// The processor and the JUCE reference below play the same pattern: sixteenth notes on all seven
// layers of the "808" family.
void BM_ProcessorDenseSixteenths(benchmark::State& state)
{
    auto processor = makeProcessor(state);
    setParameter(processor->repetitionsAmountParam, 1.0f);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    SixteenthPattern pattern;
    for (auto _ : state)
    {
        pattern.fill(midi);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_ProcessorDenseSixteenths)->Apply(addSkippingArgument);

void BM_PlateReverbAlone(benchmark::State& state)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> input(2, kBlock);
    juce::AudioBuffer<float> output(2, kBlock);
    juce::Random random(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            input.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
    for (auto _ : state)
    {
        processor->plateReverb.process(input.getArrayOfReadPointers(), output.getArrayOfWritePointers(),
                                       kBlock);
        benchmark::DoNotOptimize(output.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_PlateReverbAlone);

void BM_JuceReverbAlone(benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate(kRate);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::Random random(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
        state.ResumeTiming();
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), kBlock);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_JuceReverbAlone);

// JUCE's own building blocks doing the processor's work: seven sampler synthesisers (12 voices on
// the first, 6 on the others) on the nine "808" samples, a master gain and a reverb.
void BM_JuceReferenceDenseSixteenths(benchmark::State& state)
{
    const std::pair<const char*, int> samples[] = {
        {ClapSamples::clap808_1_wav, ClapSamples::clap808_1_wavSize},
        {ClapSamples::clap808_2_wav, ClapSamples::clap808_2_wavSize},
        {ClapSamples::clap808_3_wav, ClapSamples::clap808_3_wavSize},
        {ClapSamples::clap808_4_wav, ClapSamples::clap808_4_wavSize},
        {ClapSamples::clap808_5_wav, ClapSamples::clap808_5_wavSize},
        {ClapSamples::clap808_6_wav, ClapSamples::clap808_6_wavSize},
        {ClapSamples::clap808_7_wav, ClapSamples::clap808_7_wavSize},
        {ClapSamples::clap808_8_wav, ClapSamples::clap808_8_wavSize},
        {ClapSamples::clap808_9_wav, ClapSamples::clap808_9_wavSize},
    };
    juce::WavAudioFormat format;
    juce::BigInteger notes;
    notes.setRange(0, 127, true);
    std::vector<std::unique_ptr<juce::Synthesiser>> layers;
    for (int row = 0; row < PlaudixProcessor::kNumRows; ++row)
    {
        auto synth = std::make_unique<juce::Synthesiser>();
        for (int v = 0; v < (row == 0 ? 12 : 6); ++v)
            synth->addVoice(new juce::SamplerVoice());
        const bool mainRow = row == PlaudixProcessor::kMainRow;
        for (int position = 0; position < PlaudixProcessor::kNumPositions; ++position)
        {
            if (!mainRow && position != row)
                continue;
            const auto& [data, size] = samples[position];
            std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(
                new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
            synth->addSound(new juce::SamplerSound("clap", *reader, notes, 60, 0.0001, 0.0, 10.0));
        }
        synth->setCurrentPlaybackSampleRate(kRate);
        layers.push_back(std::move(synth));
    }
    juce::Reverb reverb;
    reverb.setSampleRate(kRate);
    juce::SmoothedValue<float> gain(1.0f);
    gain.reset(kRate, 0.01);

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    SixteenthPattern pattern;
    for (auto _ : state)
    {
        pattern.fill(midi);
        buffer.clear();
        for (auto& layer : layers)
            layer->renderNextBlock(buffer, midi, 0, kBlock);
        gain.applyGain(buffer, kBlock);
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), kBlock);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    setRealTimeFactor(state);
}
BENCHMARK(BM_JuceReferenceDenseSixteenths);

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory added by one processor and by ten, each prepared for playback.
void BM_ResidentMemory(benchmark::State& state)
{
    for (auto _ : state)
    {
        makeProcessor(); // first use of the process-wide images and fonts, not counted below
        const double before = residentMegabytes();
        auto one = makeProcessor();
        const double afterOne = residentMegabytes();
        std::vector<std::unique_ptr<PlaudixProcessor>> ten;
        ten.push_back(std::move(one));
        while (ten.size() < 10)
            ten.push_back(makeProcessor());
        const double afterTen = residentMegabytes();
        state.counters["MB_one"] = afterOne - before;
        state.counters["MB_ten"] = afterTen - before;
    }
}
BENCHMARK(BM_ResidentMemory)->Iterations(1);

// Custom samples for the benchmarks below: a 6 s stereo file at 48 kHz (sample 0) or a 10 s stereo
// file at 192 kHz (sample 1: longer than a pick accepts, but a located sample may be that long).
struct SampleKind
{
    double seconds;
    double rateHz;
};
constexpr SampleKind kSampleKinds[] = {{6.0, 48000.0}, {10.0, 192000.0}};

// Two custom samples of a kind, and for each the host state and the preset file that name it.
struct NamedSamples
{
    juce::File samples[2];
    juce::MemoryBlock states[2];
    juce::File presets[2];
};

NamedSamples writeNamedSamples(PlaudixProcessor& processor, SampleKind kind)
{
    NamedSamples named;
    const auto folder = benchFixture().dataFolder.getRoot();
    const int frames = static_cast<int>(kind.seconds * kind.rateHz);
    for (int i = 0; i < 2; ++i)
    {
        const juce::String name =
            juce::String(kind.seconds) + " s " + juce::String(kind.rateHz) + " Hz " + juce::String(i);
        named.samples[i] =
            plaudix::test::writeDecayingToneWav(folder.getChildFile(name + ".wav"), frames, kind.rateHz, 2);
        // The preset element as the processor writes it, naming the sample.
        auto element = processor.getPresetXML({});
        element.setAttribute("WaveFile", named.samples[i].getFullPathName());
        named.presets[i] = folder.getChildFile(name + ".mvp");
        element.writeTo(named.presets[i]);
        juce::AudioProcessor::copyXmlToBinary(element, named.states[i]);
    }
    return named;
}

double ticksToMs(juce::int64 ticks)
{
    return 1000.0 * juce::Time::highResolutionTicksToSeconds(ticks);
}

void setMedianAndLongest(benchmark::State& state, std::vector<double> valuesMs, const char* name)
{
    std::sort(valuesMs.begin(), valuesMs.end());
    state.counters[juce::String("median_" + juce::String(name) + "_ms").toStdString()] =
        valuesMs[valuesMs.size() / 2];
    state.counters[juce::String("longest_" + juce::String(name) + "_ms").toStdString()] = valuesMs.back();
}

// How long a thread that takes the callback lock every half millisecond (as the host's audio
// thread does around each block) waits for it while the message thread loads a custom sample:
// picked as the load button does (action 0), named by a restored host state (1), or named by the
// preset a preset step loads (2). Each iteration loads the other of two samples of a kind; the
// counters are the median and the longest of the iterations' longest waits.
void BM_CallbackLockWaitDuringSampleLoad(benchmark::State& state)
{
    const int action = static_cast<int>(state.range(0));
    auto processor = makeProcessor();
    const auto named = writeNamedSamples(*processor, kSampleKinds[state.range(1)]);

    std::atomic<bool> stop{false};
    std::atomic<juce::int64> longestWaitTicks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                const auto before = juce::Time::getHighResolutionTicks();
                {
                    const juce::ScopedLock lock(processor->getCallbackLock());
                    const auto waited = juce::Time::getHighResolutionTicks() - before;
                    if (waited > longestWaitTicks.load())
                        longestWaitTicks = waited;
                    if (!processor->isSuspended())
                        processor->processBlock(buffer, midi);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });

    std::vector<double> longestWaitsMs;
    int next = 0;
    for (auto _ : state)
    {
        const int i = next++ % 2;
        longestWaitTicks = 0;
        switch (action)
        {
        case 0:
            processor->setCustomSample(named.samples[i].getFullPathName());
            break;
        case 1:
            processor->setStateInformation(named.states[i].getData(),
                                           static_cast<int>(named.states[i].getSize()));
            break;
        default:
            processor->loadPresetFromFile(named.presets[i]);
            break;
        }
        longestWaitsMs.push_back(ticksToMs(longestWaitTicks.load()));
    }
    stop = true;
    audio.join();
    setMedianAndLongest(state, longestWaitsMs, "wait");
}
BENCHMARK(BM_CallbackLockWaitDuringSampleLoad)
    ->ArgNames({"pick0_state1_preset2", "sample"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Iterations(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The longest block the host's audio thread renders while the claps of a custom sample that a
// restored state has just replaced come to their end (the same note again ends them): a block that
// freed the old sample would take the free's time too. Counters: the median and the longest of the
// iterations' longest blocks.
void BM_LongestBlockAsAReplacedSampleStopsSounding(benchmark::State& state)
{
    constexpr int kBlocksUntilTheClapsHaveEnded = static_cast<int>(4.0 * kRate) / kBlock;
    auto processor = makeProcessor();
    const auto named = writeNamedSamples(*processor, kSampleKinds[state.range(0)]);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto renderBlock = [&](bool noteOn)
    {
        midi.clear();
        if (noteOn)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        const auto before = juce::Time::getHighResolutionTicks();
        {
            const juce::ScopedLock lock(processor->getCallbackLock());
            if (!processor->isSuspended())
                processor->processBlock(buffer, midi);
        }
        return juce::Time::getHighResolutionTicks() - before;
    };

    std::vector<double> longestBlocksMs;
    int next = 0;
    for (auto _ : state)
    {
        const int i = next++ % 2;
        processor->setStateInformation(named.states[i].getData(),
                                       static_cast<int>(named.states[i].getSize()));
        renderBlock(true);
        renderBlock(false);
        processor->setStateInformation(named.states[1 - i].getData(),
                                       static_cast<int>(named.states[1 - i].getSize()));
        juce::int64 longest = renderBlock(true);
        for (int b = 0; b < kBlocksUntilTheClapsHaveEnded; ++b)
            longest = std::max(longest, renderBlock(false));
        longestBlocksMs.push_back(ticksToMs(longest));
    }
    setMedianAndLongest(state, longestBlocksMs, "block");
}
BENCHMARK(BM_LongestBlockAsAReplacedSampleStopsSounding)
    ->ArgName("sample")
    ->DenseRange(0, 1)
    ->Iterations(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
