#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tavir
{

// Sample-by-sample copy, add and mix operations on the first two channels of float buffers.
// Every buffer touched, the source included, ends up marked as not clear.
class AudioBufferHelper
{
public:
    AudioBufferHelper() {}
    ~AudioBufferHelper() {}

    static void copyFirstChannel(juce::AudioBuffer<float>& destination,
                                 const juce::AudioBuffer<float>& source, int numSamples);
    static void copy(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                     int numSamples);
    static void add(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                    int numSamples);
    static void sum(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& sourceA,
                    const juce::AudioBuffer<float>& sourceB, int numSamples);
    static void mix(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                    int numSamples, float destinationGain, float sourceGain);
    static void mixFirstChannel(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                                int numSamples, float destinationGain, float sourceGain);
};

} // namespace tavir
