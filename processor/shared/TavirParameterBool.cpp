#include "TavirParameterBool.h"

namespace tavir
{
namespace
{
constexpr int kNameLength = 50;

bool matchesAny(const juce::String& lowerText, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (lowerText == juce::translate(word))
            return true;
    return false;
}
} // namespace

TavirParameterBool::TavirParameterBool(const juce::ParameterID& nameAndVersion, int index, bool defaultOn,
                                       ParameterChangeCallback changeCallback,
                                       const juce::StringArray& offOnTexts)
    : juce::RangedAudioParameter(juce::ParameterID(juce::String(index), nameAndVersion.getVersionHint()),
                                 nameAndVersion.getParamID())
{
    const float initial = defaultOn ? 1.0f : 0.0f;
    value.store(initial);
    defaultValue = initial;
    const juce::String offText = offOnTexts[0];
    const juce::String onText = offOnTexts[1];
    boolToText = [offText, onText](bool on, int) { return on ? onText : offText; };
    textToBool = [offText, onText](const juce::String& text)
    {
        const auto lower = text.toLowerCase();
        if (matchesAny(lower, {"on", "yes", "true", "enable", "enabled"}) || lower == onText)
            return true;
        if (matchesAny(lower, {"off", "no", "false", "disable", "disabled"}) || lower == offText)
            return false;
        return text.getIntValue() != 0;
    };
    onChange = std::move(changeCallback);
}

TavirParameterBool::~TavirParameterBool() = default;

float TavirParameterBool::getValue() const
{
    return value.load();
}

void TavirParameterBool::setValue(float newValue)
{
    value.store(newValue);
    if (onChange)
        onChange(getName(kNameLength), value.load());
}

float TavirParameterBool::getDefaultValue() const
{
    return defaultValue;
}

int TavirParameterBool::getNumSteps() const
{
    return 2;
}

bool TavirParameterBool::isDiscrete() const
{
    return true;
}

bool TavirParameterBool::isBoolean() const
{
    return true;
}

juce::String TavirParameterBool::getText(float v, int maximumLength) const
{
    return boolToText(v >= 0.5f, maximumLength);
}

float TavirParameterBool::getValueForText(const juce::String& text) const
{
    return textToBool(text) ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& TavirParameterBool::getNormalisableRange() const
{
    return range;
}

void TavirParameterBool::setDefaultToCurrentValue()
{
    defaultValue = value.load();
}

} // namespace tavir
