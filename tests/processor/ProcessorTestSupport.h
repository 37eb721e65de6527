#pragma once

#include "PlaudixProcessor.h"
#include "SettingsKeys.h"
#include "SignalHelpers.h"
#include "TempDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace processor_test
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// Writes a 24-bit WAV file whose every channel holds `frames` samples of a decaying 1 kHz tone
// (a clap-like burst that starts at full level on its first sample).
inline juce::File writeWav(const juce::File& file, int frames, double sampleRate = kRate, int channels = 1)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = static_cast<double>(i) / sampleRate;
        const auto value = static_cast<float>(0.8 * std::exp(-t * 20.0) *
                                              std::cos(2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
        for (int c = 0; c < channels; ++c)
            audio.setSample(c, i, value);
    }
    file.deleteFile();
    juce::WavAudioFormat format;
    auto* stream = new juce::FileOutputStream(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream, sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        ADD_FAILURE() << "cannot write " << file.getFullPathName();
        return file;
    }
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
    return file;
}

// Index of the first sample whose magnitude exceeds the threshold in channel 0; -1 when none does.
inline int firstSoundingSample(const juce::AudioBuffer<float>& buffer, float threshold = 1.0e-6f)
{
    const float* samples = buffer.getReadPointer(0);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs(samples[i]) > threshold)
            return i;
    return -1;
}

inline float peakOf(const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumSamples() > 0 ? buffer.getMagnitude(0, buffer.getNumSamples()) : 0.0f;
}

inline juce::MidiBuffer noteOn(int note, int samplePosition = 0, float velocity = 1.0f)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), samplePosition);
    return midi;
}

// A processor on a temporary data folder with the news feed switched off, so no test reaches the
// real home folder or the network.
class ProcessorTest : public testing::Test
{
protected:
    ProcessorTest()
    {
        tavir::GlobalSettings settings;
        settings.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 0, true);
    }

    PlaudixProcessor& makeProcessor()
    {
        processors.push_back(std::make_unique<PlaudixProcessor>());
        return *processors.back();
    }

    static void set(juce::AudioProcessorParameter* parameter, float normalised)
    {
        parameter->setValueNotifyingHost(normalised);
    }

    // Renders numBlocks blocks of kBlock samples with `midi` in the first block, appended into one
    // buffer of the processor's output width.
    static juce::AudioBuffer<float> render(PlaudixProcessor& processor, int numBlocks,
                                           const juce::MidiBuffer& firstBlockMidi = {},
                                           int blockSize = kBlock)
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

    plaudix::test::TempDataFolder dataFolder;
    std::vector<std::unique_ptr<PlaudixProcessor>> processors;
};
} // namespace processor_test
