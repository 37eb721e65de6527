/*
 * Provides an on/off host parameter. The host sees the decimal text of its index as ID and the
 * ParameterID's text as its name. setValue stores the clamped normalised value unrounded and
 * reports every call through onChange. getText and the text parser map between that value and the
 * two given texts, the usual words and numbers.
 */
#include "TavirParameterBool.h"

#include <cmath>

namespace tavir
{
namespace
{
constexpr int kNameLength = 50;

// True when the text equals the translation of any listed word.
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
    // A StringArray returns an empty string for an index it lacks, so fewer than two texts leave
    // the missing ones empty.
    const juce::String offText = offOnTexts[0];
    const juce::String onText = offOnTexts[1];
    boolToText = [offText, onText](bool on, int) { return on ? onText : offText; };
    textToBool = [offText, onText](const juce::String& text)
    {
        // Typed "ON" lowers to "on" and matches. "0.7" matches no word and falls through to the
        // number, which is below 1, so it means off.
        const auto lower = text.toLowerCase();
        if (matchesAny(lower, {"on", "yes", "true", "enable", "enabled"}) || lower == onText)
            return true;
        if (matchesAny(lower, {"off", "no", "false", "disable", "disabled"}) || lower == offText)
            return false;
        // The number's whole part clamped to the range decides: 1 and above, infinity too, is on.
        return readTypedNumber(text).value >= 1.0f;
    };
    onChange = std::move(changeCallback);
}

TavirParameterBool::~TavirParameterBool() = default;

float TavirParameterBool::getValue() const
{
    return value.load();
}

// A host value of 0.3 is stored as 0.3, and getText shows it as off.
void TavirParameterBool::setValue(float newValue)
{
    // A NaN from a host names no value.
    if (!std::isnan(newValue))
        value.store(juce::jlimit(0.0f, 1.0f, newValue));
    // The callback fires even when a NaN left the value unchanged.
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
    // Exactly 0.5 shows the on text.
    return boolToText(v >= 0.5f, maximumLength);
}

// A word such as "on" reads as the number 0, not NaN, so it reaches textToBool.
float TavirParameterBool::getValueForText(const juce::String& text) const
{
    // A host sets what it gets back, so "nan" leaves the value as it is.
    if (std::isnan(readTypedNumber(text).value))
        return getValue();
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
