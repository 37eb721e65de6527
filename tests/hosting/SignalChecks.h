#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Whole-buffer measurements for judging what a hosted plug-in rendered.
namespace SignalChecks
{
float peak(const juce::AudioBuffer<float>& buffer);

// Counts samples that are NaN or infinite.
int countNonFinite(const juce::AudioBuffer<float>& buffer);

// Counts subnormal samples, which cost hosts CPU when they circulate in feedback paths.
int countDenormals(const juce::AudioBuffer<float>& buffer);
} // namespace SignalChecks
