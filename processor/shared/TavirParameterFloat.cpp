/*
 * Provides a continuous host parameter that stores its real value, not the normalised one, in an
 * atomic and converts through its NormalisableRange each way. One constructor builds the range and
 * both text conversions from a RangeType. The other takes a range and conversions directly and
 * fills in missing conversions with plain-number defaults. Both end in initialise, which sets the
 * stored and default values and reports them through onChange once. setValue and getValueForText
 * both clamp to 0..1 and snap to the range's interval.
 */
#include "TavirParameterFloat.h"

#include <cmath>

namespace tavir
{
namespace
{
constexpr int kNameLength = 50;
constexpr int kMaxDecimals = 7;

// The number of decimals that shows one step of the interval. For 0.25, 2500000 loses five zeros,
// giving 2 decimals. An interval of 1 gives 0, and an interval of 0 gives 7.
int decimalsForInterval(float interval)
{
    if (interval == 0.0f)
        return kMaxDecimals;
    if (std::floor(interval) == interval)
        return 0;
    // Rounding after scaling absorbs float error: 0.1f times 1e7 is 1000000.0149..., which rounds
    // to 1000000, so the result is 1 decimal.
    auto scaled = static_cast<long long>(std::llround(static_cast<double>(interval) * 1.0e7));
    int trailingZeros = 0;
    // An interval below 5e-8 rounds to 0, which skips the loop and gives 7 decimals.
    while (scaled != 0 && scaled % 10 == 0 && trailingZeros < kMaxDecimals)
    {
        scaled /= 10;
        ++trailingZeros;
    }
    return kMaxDecimals - trailingZeros;
}
} // namespace

TavirParameterFloat::TavirParameterFloat(const juce::ParameterID& nameAndVersion, int index,
                                         ParameterChangeCallback changeCallback, RangeType rangeType,
                                         bool metaParameter, float defaultNormalised,
                                         juce::Range<float> startEnd)
    : juce::RangedAudioParameter(juce::ParameterID(juce::String(index), nameAndVersion.getVersionHint()),
                                 nameAndVersion.getParamID()),
      range(makeNormalisableRange(rangeType, startEnd.getStart(), startEnd.getEnd()))
{
    // For percent, width, pan and offset types, the range builder ignores startEnd.
    auto texts = makeRangeTextFunctions(rangeType);
    valueToText = std::move(texts.valueToText);
    textToValue = std::move(texts.textToValue);
    onChange = std::move(changeCallback);
    isMeta = metaParameter;
    initialise(defaultNormalised);
}

TavirParameterFloat::TavirParameterFloat(const juce::ParameterID& nameAndVersion, int index,
                                         juce::NormalisableRange<float> newRange, ValueToTextFunction toText,
                                         TextToValueFunction fromText, ParameterChangeCallback changeCallback,
                                         bool metaParameter, float defaultNormalised)
    : juce::RangedAudioParameter(juce::ParameterID(juce::String(index), nameAndVersion.getVersionHint()),
                                 nameAndVersion.getParamID()),
      range(std::move(newRange)), valueToText(std::move(toText)), textToValue(std::move(fromText))
{
    if (!valueToText)
    {
        const int decimals = decimalsForInterval(range.interval);
        // With an interval of 0.01, the value 0.12345 shows as "0.12". A maximumLength of 1 or
        // more also truncates the text.
        valueToText = [decimals](float v, int maximumLength)
        {
            auto text = juce::String(v, decimals);
            return maximumLength >= 1 ? text.substring(0, maximumLength) : text;
        };
    }
    if (!textToValue)
        textToValue = [](const juce::String& text) { return readTypedNumber(text).value; };
    onChange = std::move(changeCallback);
    isMeta = metaParameter;
    initialise(defaultNormalised);
}

TavirParameterFloat::~TavirParameterFloat() = default;

// Sets the stored and default values from the same normalised default, then reports it through
// onChange once.
void TavirParameterFloat::initialise(float defaultNormalised)
{
    const float real = toRealValue(defaultNormalised);
    value.store(real);
    defaultValue = real;
    if (onChange)
        onChange(getName(kNameLength), getValue());
}

float TavirParameterFloat::toRealValue(float normalisedValue) const
{
    // For a range of 0..10 with step 1, 0.34 gives 3.4, which snaps to 3, and 1.5 clamps to 1,
    // giving 10.
    return range.snapToLegalValue(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalisedValue)));
}

float TavirParameterFloat::getValue() const
{
    // Converted back on every call, so a stored 3 in 0..10 reads as 0.3.
    return range.convertTo0to1(range.snapToLegalValue(value.load()));
}

void TavirParameterFloat::setValue(float newNormalisedValue)
{
    // A NaN from a host names no value; clamping would pass it through to the engine and the state.
    if (!std::isnan(newNormalisedValue))
        value.store(toRealValue(newNormalisedValue));
    // The callback fires even when a NaN left the value unchanged.
    if (onChange)
        onChange(getName(kNameLength), getValue());
}

float TavirParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1(range.snapToLegalValue(defaultValue));
}

int TavirParameterFloat::getNumSteps() const
{
    // Takes the base class's step count, not one derived from range.interval.
    return juce::AudioProcessorParameter::getNumSteps();
}

juce::String TavirParameterFloat::getText(float normalisedValue, int maximumLength) const
{
    // A NaN asks for the text of the current value.
    const float real = std::isnan(normalisedValue) ? value.load() : toRealValue(normalisedValue);
    return valueToText ? valueToText(real, maximumLength) : juce::String(real);
}

float TavirParameterFloat::getValueForText(const juce::String& text) const
{
    const float real = textToValue ? textToValue(text) : readTypedNumber(text).value;
    // For a range of 0..10 with step 1, "3.6" snaps to 4 and gives 0.4, and "12" gives 1.
    const float normalised = juce::jlimit(0.0f, 1.0f, range.convertTo0to1(range.snapToLegalValue(real)));
    // A host sets what it gets back, so "nan" leaves the value as it is.
    return std::isnan(normalised) ? getValue() : normalised;
}

bool TavirParameterFloat::isMetaParameter() const
{
    return isMeta;
}

const juce::NormalisableRange<float>& TavirParameterFloat::getNormalisableRange() const
{
    return range;
}

void TavirParameterFloat::setDefaultToCurrentValue()
{
    // The default becomes the snapped real value that the current normalised value stands for.
    defaultValue = toRealValue(getValue());
}

} // namespace tavir
