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
// NaN when the text names no value ("nan"): the parameter then keeps the value it has.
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

// The number at the start of a typed text, read as juce::String::getFloatValue reads it ("nan" is
// NaN; "inf", "-inf" and numbers beyond the float range are infinite; no number is 0), except that a
// lone comma is the decimal point: users on a comma-decimal locale type what they read that way,
// and no shown text has a thousands separator.
struct TypedNumber
{
    float value = 0.0f;
    // The first letter after the number, spaces skipped, in lower case; 0 when none follows.
    juce::juce_wchar unit = 0;
};

TypedNumber readTypedNumber(const juce::String& text);

} // namespace tavir
