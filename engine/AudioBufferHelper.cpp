#include "AudioBufferHelper.h"

#include "AdsrEnvelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

constexpr float kLinearCurve = 0.5f;

// Every position in extractRegion is derived from fractions; holding them to 0..1 is what keeps
// reads and writes inside both buffers.
float clampedFraction(float fraction)
{
    return std::isnan(fraction) ? 0.0f : juce::jlimit(0.0f, 1.0f, fraction);
}

// Any fraction above 0 fades at least one sample, however short the region.
int fadeLength(float fraction, int regionLength)
{
    const float clamped = clampedFraction(fraction);
    if (clamped <= 0.0f)
        return 0;
    return juce::jmax(1, static_cast<int>(clamped * static_cast<float>(regionLength)));
}

// The gains of a fade of `length` samples, indexed by the distance from its silent end: index 0 is
// the region's first sample for a fade-in and its last for a fade-out. Every shape runs from 0 there
// to 1 one sample past its other end, where the untouched region continues, so no shape jumps into
// or out of the region; the sample at the silent end is exactly 0 for the linear and rising shapes
// and as close to it as single precision gets for the decaying one.
std::vector<float> fadeGains(int length, float curve)
{
    std::vector<float> gains(static_cast<size_t>(length));
    const float shape = std::isnan(curve) ? kLinearCurve : juce::jlimit(0.0f, 1.0f, curve);
    if (shape == kLinearCurve)
    {
        for (size_t k = 0; k < gains.size(); ++k)
            gains[k] = static_cast<float>(k) / static_cast<float>(length);
        return gains;
    }

    // The further the curve from 0.5, the smaller the ratio and the more bent the shape.
    const float ratio = std::pow(10.0f, -6.0f * std::abs(2.0f * shape - 1.0f));
    const float coef = AdsrEnvelope::calculateCoefficient(static_cast<float>(length), ratio);
    if (shape < kLinearCurve)
    {
        // The envelope's attack: from silence towards 1 + ratio, arriving at 1 after `length` steps.
        const float base = (1.0f + ratio) * (1.0f - coef);
        float gain = 0.0f;
        for (auto& g : gains)
        {
            g = gain;
            gain = std::min(1.0f, gain * coef + base);
        }
    }
    else
    {
        // The envelope's release, stepped from the loud end: from 1 towards -ratio, arriving at 0
        // after `length` steps.
        const float base = -ratio * (1.0f - coef);
        float gain = 1.0f;
        for (auto g = gains.rbegin(); g != gains.rend(); ++g)
        {
            gain = std::max(0.0f, gain * coef + base);
            *g = gain;
        }
    }
    return gains;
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

juce::AudioBuffer<float> AudioBufferHelper::extractRegion(const juce::AudioBuffer<float>& source, float start,
                                                          float end, float fadeIn, float fadeInCurve,
                                                          float fadeOut, float fadeOutCurve)
{
    const int sourceLength = source.getNumSamples();
    int first = static_cast<int>(clampedFraction(start) * static_cast<float>(sourceLength));
    if (first >= sourceLength)
        first = sourceLength - 2;
    // A source of fewer than two samples has no L - 2: its region starts at its first sample.
    first = juce::jmax(0, first);
    const int last =
        juce::jmin(static_cast<int>(clampedFraction(end) * static_cast<float>(sourceLength)), sourceLength);
    const int length = juce::jmax(last - first, 1);
    // Only an empty source holds fewer samples from `first` on than the region has; the rest is silence.
    const int copied = source.hasBeenCleared() ? 0 : juce::jlimit(0, length, sourceLength - first);

    const int numChannels = source.getNumChannels();
    juce::AudioBuffer<float> region(numChannels, length);
    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = writableSource(source, c) + (copied > 0 ? first : 0);
        float* out = region.getWritePointer(c);
        std::copy(in, in + copied, out);
        std::fill(out + copied, out + length, 0.0f);
    }

    // Where the fades overlap, a sample takes both gains.
    if (const int fadeInLength = fadeLength(fadeIn, length); fadeInLength > 0)
    {
        const auto gains = fadeGains(fadeInLength, fadeInCurve);
        for (int c = 0; c < numChannels; ++c)
        {
            float* out = region.getWritePointer(c);
            for (size_t k = 0; k < gains.size(); ++k)
                out[k] *= gains[k];
        }
    }
    if (const int fadeOutLength = fadeLength(fadeOut, length); fadeOutLength > 0)
    {
        const auto gains = fadeGains(fadeOutLength, fadeOutCurve);
        for (int c = 0; c < numChannels; ++c)
        {
            float* lastSample = region.getWritePointer(c) + length - 1;
            for (size_t k = 0; k < gains.size(); ++k)
                *(lastSample - k) *= gains[k];
        }
    }
    return region;
}

} // namespace tavir
