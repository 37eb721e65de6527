#pragma once

#include "TavirRange.h"

#include <atomic>

namespace tavir
{

// A continuous host parameter that carries its own text conversions and a change callback; the
// host sees the decimal text of its index as ID and the ParameterID's text as its name.
class TavirParameterFloat : public juce::RangedAudioParameter
{
public:
    TavirParameterFloat(const juce::ParameterID& nameAndVersion, int index, ParameterChangeCallback onChange,
                        RangeType rangeType, bool isMeta, float defaultNormalised,
                        juce::Range<float> startEnd);

    TavirParameterFloat(const juce::ParameterID& nameAndVersion, int index,
                        juce::NormalisableRange<float> range, ValueToTextFunction valueToText,
                        TextToValueFunction textToValue, ParameterChangeCallback onChange, bool isMeta,
                        float defaultNormalised);

    ~TavirParameterFloat() override;

    float getValue() const override;
    void setValue(float newNormalisedValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText(float normalisedValue, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isMetaParameter() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    // Clamped, converted from 0..1 and snapped: the real value a normalised value stands for.
    float toRealValue(float normalisedValue) const;

    // Makes the current value the default, as the Init preset does.
    void setDefaultToCurrentValue();

    juce::NormalisableRange<float> range;
    std::atomic<float> value{0.0f};
    float defaultValue = 0.0f;
    ValueToTextFunction valueToText;
    TextToValueFunction textToValue;
    ParameterChangeCallback onChange;
    bool isMeta = false;

private:
    void initialise(float defaultNormalised);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirParameterFloat)
};

} // namespace tavir
