// Times the clap voice and the plate reverb beside JUCE's sampler voice and reverb doing the same
// work, so the ratio can be read off one run, and the reverb's filters alone, its floor.
#include "ClapSound.h"
#include "ClapSynth.h"
#include "ClapVoice.h"
#include "PlateReverb.h"

#include "SignalHelpers.h"
#include "WavFiles.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlockSize = 512;
// With 512-sample blocks a 30 s sample lasts 30 × 44100 / 512 ≈ 2584 blocks, so renderVoiceBlocks
// rarely has to retrigger and nearly every timed block renders a sounding voice.
constexpr double kSampleSeconds = 30.0;
constexpr int kNote = 60;

// The fixed seed gives both voice benchmarks the same noise on every run. nextFloat lies in [0,
// 1), so the samples lie in [-0.8, 0.8).
std::vector<float> clapLikeSample()
{
    juce::Random random(42);
    std::vector<float> samples(static_cast<size_t>(kSampleSeconds * kRate));
    for (auto& x : samples)
        x = random.nextFloat() * 1.6f - 0.8f;
    return samples;
}

juce::BigInteger allNotes()
{
    juce::BigInteger notes;
    // Sets bits 0 to 127, so the sound answers every MIDI note, kNote among them.
    notes.setRange(0, 128, true);
    return notes;
}

// Renders blocks from one sounding voice, retriggering the note whenever the voice has finished.
void renderVoiceBlocks(benchmark::State& state, juce::Synthesiser& synth,
                       const std::function<void()>& perBlock)
{
    // Keeps denormal arithmetic from slowing the timed blocks as decaying signals near zero.
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    const juce::MidiBuffer noMidi;
    for (auto _ : state)
    {
        // Voice 0 is the only voice either caller adds. Retriggering it once it has finished keeps
        // the timed blocks from rendering silence.
        if (!synth.getVoice(0)->isVoiceActive())
            synth.noteOn(1, kNote, 1.0f);
        // Runs before rendering, so a new filter target already acts in the same timed block.
        perBlock();
        // JUCE voices add into the buffer, so without clearing it, each block's output would pile
        // onto the last.
        buffer.clear();
        synth.renderNextBlock(buffer, noMidi, 0, kBlockSize);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    // Counts samples per channel, so the report reads as samples per second. For example, 1000
    // iterations count 512000 items.
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}

void clapVoiceBench(benchmark::State& state, bool rampFilter)
{
    const auto samples = clapLikeSample();
    auto reader = plaudix::test::makeWavReader(samples, kRate);
    tavir::ClapSynth synth;
    // The synthesiser takes ownership on addVoice. The raw pointer is kept so the lambda can
    // retarget the filter.
    auto* voice = new tavir::ClapVoice();
    voice->startDelaySamples = 0;
    voice->isCustomSample = true;
    voice->setAmpSustain(1.0f);
    voice->setFilterFrequency(1300.0f);
    synth.addVoice(voice);
    // The note range, root note and length match the SamplerSound built in BM_JuceSamplerVoice, so
    // both voices play the same material.
    synth.addSound(new tavir::ClapSound("clap1", *reader, allNotes(), kNote, kSampleSeconds));
    synth.setCurrentPlaybackSampleRate(kRate);

    // Flips on each block, so the targets go 1500, 1300, 1500 and so on.
    bool high = false;
    renderVoiceBlocks(state, synth,
                      [&]
                      {
                          if (rampFilter)
                          {
                              // A new target every block keeps a frequency ramp running nearly all the time.
                              high = !high;
                              voice->setFilterFrequency(high ? 1500.0f : 1300.0f);
                          }
                      });
}

void BM_ClapVoice(benchmark::State& state)
{
    clapVoiceBench(state, false);
}

void BM_ClapVoiceWithFilterRamp(benchmark::State& state)
{
    clapVoiceBench(state, true);
}

void BM_JuceSamplerVoice(benchmark::State& state)
{
    const auto samples = clapLikeSample();
    auto reader = plaudix::test::makeWavReader(samples, kRate);
    juce::Synthesiser synth;
    synth.addVoice(new juce::SamplerVoice());
    // The attack is 0.0001 s, the release 0 s and the maximum length 30 s, so the whole sample can
    // play.
    synth.addSound(new juce::SamplerSound("clap1", *reader, allNotes(), kNote, 0.0001, 0.0, kSampleSeconds));
    synth.setCurrentPlaybackSampleRate(kRate);
    renderVoiceBlocks(state, synth, [] {});
}

// Stereo block of noise, refilled before each call so both reverbs see the same input.
struct ReverbInput
{
    ReverbInput() : source(2, kBlockSize), work(2, kBlockSize)
    {
        // Seed 7 fixes the block. nextFloat × 0.5 − 0.25 puts each sample in [-0.25, 0.25).
        juce::Random random(7);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlockSize; ++i)
                source.setSample(c, i, random.nextFloat() * 0.5f - 0.25f);
    }

    // Every reverb here processes work in place. Without this copy, each iteration would feed the
    // previous block's output back in.
    void refill()
    {
        for (int c = 0; c < 2; ++c)
            work.copyFrom(c, 0, source, c, 0, kBlockSize);
    }

    juce::AudioBuffer<float> source, work;
};

void BM_PlateReverb(benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    auto reverb = std::make_unique<PlateReverb>();
    reverb->sampleRate = static_cast<float>(kRate);
    reverb->samplesPerMs = static_cast<int32_t>(kRate / 1000.0);
    reverb->reset();
    reverb->setParameter(PlateReverb::dampingParameter, 0.1f);
    reverb->setParameter(PlateReverb::decayDiffusionParameter, 0.4f);
    reverb->setParameter(PlateReverb::bandwidthParameter, 0.8f);
    reverb->setParameter(PlateReverb::decayParameter, 0.4f);
    reverb->setParameter(PlateReverb::preDelayParameter, 0.0f);
    reverb->setParameter(PlateReverb::sizeParameter, 0.5f);
    // Mix, size and damping match the wet level, room size and damping given to juce::Reverb in
    // BM_JuceReverb.
    reverb->setParameter(PlateReverb::mixParameter, 0.35f);
    reverb->setParameter(PlateReverb::lateBalanceParameter, 0.75f);
    reverb->reset();

    ReverbInput input;
    for (auto _ : state)
    {
        input.refill();
        // The read and write pointers are the same channels, so the block is processed in place.
        reverb->process(input.work.getArrayOfReadPointers(), input.work.getArrayOfWritePointers(),
                        kBlockSize);
        benchmark::DoNotOptimize(input.work.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}

// The plate reverb's four state-variable filters alone, four passes a sample each, as the reverb
// steps them: work that the reverb's design fixes per sample and whose passes depend on one another,
// so BM_PlateReverb cannot fall below it.
void BM_PlateReverbFilters(benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    SvfFilter filters[4];
    for (int f = 0; f < 4; ++f)
    {
        filters[f].setSampleRate(static_cast<float>(kRate));
        // Filters 0 and 1 share one cutoff, and filters 2 and 3 share another.
        filters[f].cutoff = f < 2 ? 14820.0f : 16660.0f;
        filters[f].updateCoefficient();
    }
    SvfFilter* const filterSet[4] = {&filters[0], &filters[1], &filters[2], &filters[3]};

    ReverbInput input;
    for (auto _ : state)
    {
        input.refill();
        const float* left = input.work.getReadPointer(0);
        const float* right = input.work.getReadPointer(1);
        float* out = input.work.getWritePointer(0);
        // Lanes are built from the four filters at the start of each block and stored back after
        // its 512 samples. Those are the only points in the timed loop where the filters
        // themselves are touched.
        SvfFilter::FourLanes lanes(filterSet);
        for (int i = 0; i < kBlockSize; ++i)
        {
            float filtered[4];
            // Lanes 0 and 3 take the left sample and lanes 1 and 2 the right.
            lanes.process({left[i], right[i], right[i], left[i]}, filtered);
            // Summing all four lanes into channel 0 uses every lane's result. refill restores
            // channel 0 before the next block.
            out[i] = filtered[0] + filtered[1] + filtered[2] + filtered[3];
        }
        lanes.storeState();
        benchmark::DoNotOptimize(input.work.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}

void BM_JuceReverb(benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    juce::Reverb reverb;
    reverb.setSampleRate(kRate);
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.5f;
    parameters.damping = 0.1f;
    parameters.wetLevel = 0.35f;
    // A dry level of 0.65 beside a wet level of 0.35 pairs with the plate reverb's mix of 0.35.
    parameters.dryLevel = 0.65f;
    reverb.setParameters(parameters);

    ReverbInput input;
    for (auto _ : state)
    {
        input.refill();
        // Processes both channels in place, like the plate reverb's call.
        reverb.processStereo(input.work.getWritePointer(0), input.work.getWritePointer(1), kBlockSize);
        benchmark::DoNotOptimize(input.work.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}
} // namespace

// Benchmarks run in the order they are registered here, unless a filter on the command line picks
// them.
BENCHMARK(BM_ClapVoice);
BENCHMARK(BM_ClapVoiceWithFilterRamp);
BENCHMARK(BM_JuceSamplerVoice);
BENCHMARK(BM_PlateReverb);
BENCHMARK(BM_PlateReverbFilters);
BENCHMARK(BM_JuceReverb);

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
