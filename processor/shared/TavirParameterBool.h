#pragma once

#include "TavirRange.h"

#include <atomic>

namespace tavir
{

// An on/off host parameter with its own texts and change callback; it stores the normalised value
// as given, within 0..1, and leaves the 0.5 decision to its readers.
class TavirParameterBool : public juce::RangedAudioParameter
{
public:
    using BoolToTextFunction = std::function<juce::String(bool, int maximumLength)>;
    using TextToBoolFunction = std::function<bool(const juce::String&)>;

    TavirParameterBool(const juce::ParameterID& nameAndVersion, int index, bool defaultOn,
                       ParameterChangeCallback onChange, const juce::StringArray& valueStrings);

    ~TavirParameterBool() override;

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float value, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    // Makes the current value the default, as the Init preset does.
    void setDefaultToCurrentValue();

    juce::NormalisableRange<float> range{0.0f, 1.0f, 1.0f};
    std::atomic<float> value{0.0f};
    float defaultValue = 0.0f;
    BoolToTextFunction boolToText;
    TextToBoolFunction textToBool;
    ParameterChangeCallback onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavirParameterBool)
};

} // namespace tavir
