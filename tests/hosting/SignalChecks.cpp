/*
 * Whole-buffer measurements over every channel and sample. peak keeps the largest per-channel
 * magnitude, and both counters pass a predicate to countSamples, which tallies the samples it
 * accepts.
 */
#include "SignalChecks.h"

#include <cmath>

namespace SignalChecks
{
namespace
{
template <typename Predicate> int countSamples(const juce::AudioBuffer<float>& buffer, Predicate predicate)
{
    int count = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (predicate(samples[i]))
                ++count;
    }
    return count;
}
} // namespace

float peak(const juce::AudioBuffer<float>& buffer)
{
    // Starts at zero, so a buffer with no channels or no samples has a peak of 0.
    float result = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result = std::max(result, buffer.getMagnitude(channel, 0, buffer.getNumSamples()));
    return result;
}

int countNonFinite(const juce::AudioBuffer<float>& buffer)
{
    return countSamples(buffer, [](float x) { return !std::isfinite(x); });
}

int countDenormals(const juce::AudioBuffer<float>& buffer)
{
    // Zero classifies as FP_ZERO, not as subnormal, so silence counts none.
    return countSamples(buffer, [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; });
}
} // namespace SignalChecks
