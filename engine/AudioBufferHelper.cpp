#include "AudioBufferHelper.h"

namespace tavir
{

namespace
{
constexpr int kMaxChannels = 2;

// The source is marked not clear too: callers read hasBeenCleared() afterwards to know the
// buffer was handed over with real samples. Only the flag changes, never the samples.
float* writableSource(const juce::AudioBuffer<float>& source, int channel)
{
    return const_cast<juce::AudioBuffer<float>&>(source).getWritePointer(channel);
}

int channelsOf(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    return juce::jmin(kMaxChannels, a.getNumChannels(), b.getNumChannels());
}
} // namespace

void AudioBufferHelper::copyFirstChannel(juce::AudioBuffer<float>& destination,
                                         const juce::AudioBuffer<float>& source, int numSamples)
{
    float* out = destination.getWritePointer(0);
    const float* in = writableSource(source, 0);
    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i];
}

void AudioBufferHelper::copy(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                             int numSamples)
{
    for (int c = 0; c < channelsOf(destination, source); ++c)
    {
        float* out = destination.getWritePointer(c);
        const float* in = writableSource(source, c);
        for (int i = 0; i < numSamples; ++i)
            out[i] = in[i];
    }
}

void AudioBufferHelper::add(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                            int numSamples)
{
    for (int c = 0; c < channelsOf(destination, source); ++c)
    {
        float* out = destination.getWritePointer(c);
        const float* in = writableSource(source, c);
        for (int i = 0; i < numSamples; ++i)
            out[i] += in[i];
    }
}

void AudioBufferHelper::sum(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& sourceA,
                            const juce::AudioBuffer<float>& sourceB, int numSamples)
{
    const int channels = juce::jmin(channelsOf(destination, sourceA), sourceB.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        float* out = destination.getWritePointer(c);
        const float* a = writableSource(sourceA, c);
        const float* b = writableSource(sourceB, c);
        for (int i = 0; i < numSamples; ++i)
            out[i] = a[i] + b[i];
    }
}

void AudioBufferHelper::mix(juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source,
                            int numSamples, float destinationGain, float sourceGain)
{
    for (int c = 0; c < channelsOf(destination, source); ++c)
    {
        float* out = destination.getWritePointer(c);
        const float* in = writableSource(source, c);
        for (int i = 0; i < numSamples; ++i)
            out[i] = out[i] * destinationGain + in[i] * sourceGain;
    }
}

void AudioBufferHelper::mixFirstChannel(juce::AudioBuffer<float>& destination,
                                        const juce::AudioBuffer<float>& source, int numSamples,
                                        float destinationGain, float sourceGain)
{
    float* out = destination.getWritePointer(0);
    const float* in = writableSource(source, 0);
    for (int i = 0; i < numSamples; ++i)
        out[i] = out[i] * destinationGain + in[i] * sourceGain;
}

} // namespace tavir
