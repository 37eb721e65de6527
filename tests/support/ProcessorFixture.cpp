#include "ProcessorFixture.h"

namespace plaudix::test
{
PlaudixProcessor& ProcessorFixture::makeProcessor()
{
    processors.push_back(createProcessor());
    return *processors.back();
}

std::unique_ptr<PlaudixProcessor> ProcessorFixture::createProcessor() const
{
    return std::make_unique<PlaudixProcessor>();
}

juce::AudioBuffer<float> ProcessorFixture::render(PlaudixProcessor& processor, int numBlocks,
                                                  const juce::MidiBuffer& firstBlockMidi, int blockSize)
{
    const int channels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> all(channels, numBlocks * blockSize);
    juce::AudioBuffer<float> block(channels, blockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi = firstBlockMidi;
        processor.processBlock(block, midi);
        for (int c = 0; c < channels; ++c)
            all.copyFrom(c, b * blockSize, block, c, 0, blockSize);
    }
    return all;
}

juce::MidiBuffer ProcessorFixture::noteOn(int note, int samplePosition, float velocity)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), samplePosition);
    return midi;
}

} // namespace plaudix::test
