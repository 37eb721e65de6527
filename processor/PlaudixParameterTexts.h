#pragma once

#include <juce_core/juce_core.h>

// Value-to-text and text-to-value functions of the product's own parameters; values are
// normalised and equal the real values (linear 0..1 ranges).
namespace PlaudixParameterTexts
{
juce::String toneGainText(float v, int maximumLength);
float toneGainValue(const juce::String& text);

juce::String decayText(float v, int maximumLength);
float decayValue(const juce::String& text);

juce::String repetitionCountText(float v, int maximumLength);
float repetitionCountValue(const juce::String& text);

juce::String repetitionRateText(float v, int maximumLength);
float repetitionRateValue(const juce::String& text);

juce::String outputGainText(float v, int maximumLength);
float outputGainValue(const juce::String& text);

juce::String sourceText(float v, int maximumLength);
float sourceValue(const juce::String& text);
} // namespace PlaudixParameterTexts
