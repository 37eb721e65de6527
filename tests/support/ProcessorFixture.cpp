/*
 * Creates processors and drives them as a host would. makeProcessor keeps each one in the
 * fixture's vector. render feeds fixed-size blocks and gathers their output. The state helpers
 * build, restore and read the XML state through its WaveFile attribute.
 */
#include "ProcessorFixture.h"

namespace plaudix::test
{
PlaudixProcessor& ProcessorFixture::makeProcessor()
{
    // The vector holds unique_ptrs, so the returned reference stays valid when later calls grow
    // it.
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
    // For example, 3 blocks of 512 samples give a 1536-sample buffer, with block b copied in at
    // offset b * 512.
    juce::AudioBuffer<float> all(channels, numBlocks * blockSize);
    juce::AudioBuffer<float> block(channels, blockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;
        // Only block 0 gets firstBlockMidi; every later block sees an empty MidiBuffer.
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

void ProcessorFixture::seedVoices(PlaudixProcessor& processor, juce::int64 firstSeed)
{
    // Voices that are not ClapVoice are skipped; voice i of every synthesiser gets the same seed,
    // so seeds repeat per index across synths.
    for (auto& row : processor.synths)
        for (auto& synth : row)
            for (int i = 0; i < synth->getNumVoices(); ++i)
                if (auto* voice = dynamic_cast<tavir::ClapVoice*>(synth->getVoice(i)))
                    voice->random.setSeed(firstSeed + i);
}

juce::MemoryBlock ProcessorFixture::stateNamingSample(const juce::String& samplePath)
{
    juce::XmlElement element("Plaudix_SETTINGS");
    // Only WaveFile is set, so the state names the sample and nothing else.
    element.setAttribute("WaveFile", samplePath);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(element, state);
    return state;
}

void ProcessorFixture::restoreState(PlaudixProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

juce::String ProcessorFixture::savedSamplePath(PlaudixProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto element =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    // A state that does not parse as XML yields an empty string rather than a failure.
    return element != nullptr ? element->getStringAttribute("WaveFile") : juce::String();
}
} // namespace plaudix::test
