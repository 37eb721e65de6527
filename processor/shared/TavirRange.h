#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tavir
{

// Range types understood by makeNormalisableRange and TavirParameterFloat's range-type constructor.
using RangeType = int;

namespace RangeTypes
{
constexpr RangeType percent = 0;
constexpr RangeType linear = 1;
constexpr RangeType gain = 2;
constexpr RangeType decibels = 3;
constexpr RangeType frequency = 4;
constexpr RangeType pan = 8;
constexpr RangeType width = 9;
constexpr RangeType offset = 10;
} // namespace RangeTypes

using ValueToTextFunction = std::function<juce::String(float realValue, int maximumLength)>;
using TextToValueFunction = std::function<float(const juce::String& text)>;
using ParameterChangeCallback = std::function<void(const juce::String& name, float normalisedValue)>;

struct RangeTextFunctions
{
    ValueToTextFunction valueToText;
    TextToValueFunction textToValue;
};

// Builds the normalisable range of a range type; types 0, 8, 9 and 10 ignore start and end.
juce::NormalisableRange<float> makeNormalisableRange(RangeType type, float start, float end);

// The value-to-text and text-to-value pair of a range type; both empty for plain linear types.
RangeTextFunctions makeRangeTextFunctions(RangeType type);

// The value that a text showing a number truncated from value x scale stands for: number / scale,
// moved up by the ulp that the float division may take off, so that the text shown for the value
// read back shows the number again.
float valueForTruncatedText(float number, float scale);

} // namespace tavir
