#pragma once

#include "ProcessorFixture.h"
#include "SignalHelpers.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

namespace processor_test
{
constexpr double kRate = plaudix::test::ProcessorFixture::kSampleRate;
constexpr int kBlock = plaudix::test::ProcessorFixture::kBlockSize;

// Writes a 24-bit WAV file of plaudix::test::decayingTone, a clap-like burst that starts at full
// level on its first sample.
inline juce::File writeWav(const juce::File& file, int frames, double sampleRate = kRate, int channels = 1)
{
    if (plaudix::test::writeDecayingToneWav(file, frames, sampleRate, channels) != file)
        ADD_FAILURE() << "cannot write " << file.getFullPathName();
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

using plaudix::test::ProcessorFixture;
inline juce::MidiBuffer noteOn(int note, int samplePosition = 0, float velocity = 1.0f)
{
    return ProcessorFixture::noteOn(note, samplePosition, velocity);
}

// The processor tests' fixture: processors on an isolated data folder, parameters set as the host
// sets them.
class ProcessorTest : public testing::Test, protected ProcessorFixture
{
protected:
    static void set(juce::AudioProcessorParameter* parameter, float normalised)
    {
        parameter->setValueNotifyingHost(normalised);
    }
};
} // namespace processor_test
