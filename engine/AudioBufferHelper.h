#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tavir
{

// Sample-by-sample copy, add and mix operations on the first two channels of float buffers, and
// cutting a faded region out of a buffer. Every buffer touched, the source included, ends up marked
// as not clear.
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

    // A copy of the part of source between the fractions start and end of its length, with every
    // channel of the source, faded in over the fraction fadeIn of the region and out over the last
    // fadeOut of it. A curve of 0.5 fades linearly; below 0.5 the gain rises quickly and then
    // settles, above 0.5 it stays low and rises late (the mirror holds for the fade-out).
    // Fractions and curves outside 0..1 are clamped, a NaN fraction counts as 0 and a NaN curve as
    // 0.5, so no sample outside either buffer is ever read or written.
    static juce::AudioBuffer<float> extractRegion(const juce::AudioBuffer<float>& source, float start,
                                                  float end, float fadeIn, float fadeInCurve, float fadeOut,
                                                  float fadeOutCurve);
};

} // namespace tavir
