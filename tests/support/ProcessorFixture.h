#pragma once

#include "IsolatedDataFolder.h"
#include "PlaudixProcessor.h"

#include <memory>
#include <vector>

namespace plaudix::test
{
// Processors as the tests and benchmarks need them: made on an isolated data folder with the news
// feed off (so none reaches the real user's files or the network), rendered block by block with
// MIDI as a host sends it. The folder outlives every processor the fixture made.
class ProcessorFixture
{
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kBlockSize = 512;

    // A processor that lives as long as the fixture.
    PlaudixProcessor& makeProcessor();
    // A processor for the caller to own; it must go before the fixture does.
    std::unique_ptr<PlaudixProcessor> createProcessor() const;

    // Renders numBlocks blocks of blockSize samples, with firstBlockMidi in the first, into one
    // buffer of the processor's output width.
    static juce::AudioBuffer<float> render(PlaudixProcessor& processor, int numBlocks,
                                           const juce::MidiBuffer& firstBlockMidi = {},
                                           int blockSize = kBlockSize);

    static juce::MidiBuffer noteOn(int note, int samplePosition = 0, float velocity = 1.0f);

    // Seeds the random generator of every voice, so that two processors, or two runs, play the very
    // same claps (detune, spread and gain): voice i of each synthesiser gets firstSeed + i.
    static void seedVoices(PlaudixProcessor& processor, juce::int64 firstSeed);

    // A host state naming a custom sample, as the client layer hands it to setStateInformation.
    static juce::MemoryBlock stateNamingSample(const juce::String& samplePath);
    static void restoreState(PlaudixProcessor& processor, const juce::MemoryBlock& state);
    // The custom sample path in the state the processor saves now.
    static juce::String savedSamplePath(PlaudixProcessor& processor);

    IsolatedDataFolder dataFolder;

private:
    std::vector<std::unique_ptr<PlaudixProcessor>> processors;
};
} // namespace plaudix::test
