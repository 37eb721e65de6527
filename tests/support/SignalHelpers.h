/*
 * Builds test signals as float vectors and measures them (peak magnitude, summed energy,
 * finiteness), converts between gain and decibels, and packs vectors into a JUCE buffer with
 * toBuffer.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Small signal builders and measurements shared by the test executables.
namespace signal_helpers
{

inline std::vector<float> impulse(int numSamples, int position = 0, float amplitude = 1.0f)
{
    std::vector<float> samples(static_cast<size_t>(numSamples), 0.0f);
    // A position outside [0, numSamples) leaves the signal all zeros rather than failing.
    if (position >= 0 && position < numSamples)
        samples[static_cast<size_t>(position)] = amplitude;
    return samples;
}

inline std::vector<float> sine(int numSamples, double frequencyHz, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> samples(static_cast<size_t>(numSamples));
    for (int i = 0; i < numSamples; ++i)
        samples[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(
                            std::sin(2.0 * juce::MathConstants<double>::pi * frequencyHz * i / sampleRate));
    return samples;
}

inline std::vector<float> constant(int numSamples, float value)
{
    return std::vector<float>(static_cast<size_t>(numSamples), value);
}

inline float peak(const float* samples, int numSamples)
{
    // Starting at 0 makes the peak of an empty signal 0.
    float result = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        result = std::max(result, std::abs(samples[i]));
    return result;
}

inline float peak(const std::vector<float>& samples)
{
    return peak(samples.data(), static_cast<int>(samples.size()));
}

inline double energy(const float* samples, int numSamples)
{
    double sum = 0.0;
    // A plain sum of squares, not a mean, so it grows with the number of samples.
    for (int i = 0; i < numSamples; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return sum;
}

inline double toDb(double gain)
{
    // toDb(0.5) is about -6.02; a gain of 0 gives negative infinity.
    return 20.0 * std::log10(gain);
}

inline double fromDb(double dB)
{
    // Inverse of toDb: fromDb(-6.0) is about 0.501.
    return std::pow(10.0, dB / 20.0);
}

inline bool allFinite(const float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (!std::isfinite(samples[i]))
            return false;
    return true;
}

// Builds a buffer with one channel per vector (all the same length).
inline juce::AudioBuffer<float> toBuffer(const std::vector<std::vector<float>>& channels)
{
    // The length comes from the first vector; an empty list gives a 0 x 0 buffer.
    const int numSamples = channels.empty() ? 0 : static_cast<int>(channels.front().size());
    juce::AudioBuffer<float> buffer(static_cast<int>(channels.size()), numSamples);
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom(static_cast<int>(c), 0, channels[c].data(), numSamples);
    return buffer;
}

} // namespace signal_helpers
