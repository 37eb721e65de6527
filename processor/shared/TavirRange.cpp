#include "TavirRange.h"

#include <cmath>
#include <limits>

namespace tavir
{
namespace
{
using Range = juce::NormalisableRange<float>;

constexpr float kDecibelFloor = -100.0f;
// Frequencies show hundredths of a hertz below kWholeHertzFrom, whole hertz up to kKilohertzAbove
// and tenths of a kilohertz above it.
constexpr float kWholeHertzFrom = 20.0f;
constexpr float kKilohertzAbove = 999.0f;
constexpr int kMaxNudges = 4;

float identity(float, float, float v)
{
    return v;
}

float logFrom0to1(float start, float end, float proportion)
{
    return std::exp(std::log(start) + proportion * (std::log(end) - std::log(start)));
}

float logTo0to1(float start, float end, float value)
{
    if (value <= 0.0f)
        return 0.0f;
    return (std::log(value) - std::log(start)) / (std::log(end) - std::log(start));
}

// Gain law: square law below unity, linear above it when the range spans 1; logarithmic when the
// whole range lies above 1.
float gainFrom0to1(float start, float end, float p)
{
    if (start < 1.0f && end > 1.0f)
    {
        if (p < 0.5f)
        {
            const float x = start + (1.0f - start) * 2.0f * p;
            return x * x;
        }
        return 1.0f + (end - 1.0f) * (p - 0.5f) * 2.0f;
    }
    if (end <= 1.0f)
    {
        const float x = start + (end - start) * p;
        return x * x;
    }
    return logFrom0to1(start, end, p);
}

float gainTo0to1(float start, float end, float v)
{
    if (start < 1.0f && end > 1.0f)
    {
        if (v < 1.0f)
            return (std::sqrt(juce::jmax(0.0f, v)) - start) / ((1.0f - start) * 2.0f);
        return 0.5f + (v - 1.0f) / ((end - 1.0f) * 2.0f);
    }
    if (end <= 1.0f)
        return (std::sqrt(juce::jmax(0.0f, v)) - start) / (end - start);
    return logTo0to1(start, end, v);
}

float panFrom0to1(float, float, float p)
{
    return 200.0f * p - 100.0f;
}
float panTo0to1(float, float, float v)
{
    return (100.0f + v) * 0.005f;
}

constexpr float kPercentScale = 100.0f;

juce::String percentText(float v, int)
{
    return juce::String(static_cast<int>(kPercentScale * v)) + "%";
}
float percentValue(const juce::String& text)
{
    return valueForTruncatedText(readTypedNumber(text).value, kPercentScale);
}

juce::String decibelText(float linear, bool zeroIsMinusInfinity)
{
    if (zeroIsMinusInfinity && linear == 0.0f)
        return "-inf";
    const float dB = linear > 0.0f ? juce::jmax(kDecibelFloor, 20.0f * std::log10(linear)) : kDecibelFloor;
    return juce::String(dB, 1) + " dB";
}

float decibelValue(const juce::String& text)
{
    const float dB = readTypedNumber(text).value;
    return dB > kDecibelFloor ? std::pow(10.0f, dB / 20.0f) : 0.0f;
}

juce::String frequencyText(float v, int)
{
    if (v > kKilohertzAbove)
        return juce::String(v / 1000.0f, 1) + "kHz";
    // Against the decimal 0.1, as the other thresholds read; no float lies between 0.1 and 0.1f,
    // so this says what v < 0.1f would.
    if (static_cast<double>(v) < 0.1)
        return juce::String(v, 3) + "Hz";
    if (v < kWholeHertzFrom)
        return juce::String(v, 2) + "Hz";
    return juce::String(static_cast<int>(v)) + "Hz";
}

float frequencyValue(const juce::String& text)
{
    const float v = readTypedNumber(text).value;
    if (text.containsIgnoreCase("k"))
        return v * 1000.0f;
    // A text of whole hertz stands for everything from that hertz up to the next one ("516Hz" for
    // 516 to 516.99...). Read back as the number itself, the float round trip through a logarithmic
    // range can leave it a thousandth of a hertz below, showing one hertz less; the middle of the
    // hertz has half a hertz of room either way. Above 999 Hz the text is in kilohertz, so "999Hz"
    // stands for 999 alone.
    if (v >= kWholeHertzFrom && v < kKilohertzAbove && v == std::floor(v))
        return v + 0.5f;
    return v;
}

juce::String panText(float v, int)
{
    const int magnitude = static_cast<int>(std::abs(v));
    if (v < 0.0f)
        return juce::String(magnitude) + "L";
    if (v > 0.0f)
        return juce::String(magnitude) + "R";
    return "Center";
}

float panValue(const juce::String& text)
{
    const float v = readTypedNumber(text).value;
    return text.containsIgnoreCase("L") ? -v : v;
}

juce::String widthText(float v, int maximumLength)
{
    if (v == 0.0f)
        return "mono";
    if (v == 0.5f)
        return "off";
    if (v == 1.0f)
        return "wide";
    return percentText(v, maximumLength);
}

juce::String offsetText(float v, int)
{
    if (v > 0.001f)
        return "+" + juce::String(static_cast<int>(v));
    if (v < -0.001f)
        return juce::String(static_cast<int>(v));
    return "off";
}

float offsetValue(const juce::String& text)
{
    const float v = readTypedNumber(text).value;
    if (v > 0.0f)
        return v + 0.0001f;
    if (v < 0.0f)
        return v - 0.0001f;
    return 0.0f;
}
} // namespace

float valueForTruncatedText(float number, float scale)
{
    float value = number / scale;
    for (int nudge = 0; nudge < kMaxNudges && value * scale < number; ++nudge)
        value = std::nextafter(value, std::numeric_limits<float>::max());
    return value;
}

TypedNumber readTypedNumber(const juce::String& text)
{
    const int comma = text.indexOfChar(',');
    const bool commaIsThePoint = comma >= 0 && comma == text.lastIndexOfChar(',') && !text.containsChar('.');
    const juce::String number = commaIsThePoint ? text.replaceCharacter(',', '.') : text;

    auto afterNumber = number.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue(afterNumber);
    const juce::juce_wchar next = *afterNumber.findEndOfWhitespace();
    return {static_cast<float>(value),
            juce::CharacterFunctions::isLetter(next) ? juce::CharacterFunctions::toLowerCase(next) : 0};
}

juce::NormalisableRange<float> makeNormalisableRange(RangeType type, float start, float end)
{
    switch (type)
    {
    case RangeTypes::percent:
    case RangeTypes::width:
        return Range(0.0f, 1.0f, identity, identity);
    case RangeTypes::gain:
        return Range(start, end, gainFrom0to1, gainTo0to1);
    case RangeTypes::decibels:
    case RangeTypes::frequency:
        return Range(start, end, logFrom0to1, logTo0to1);
    case RangeTypes::pan:
    case RangeTypes::offset:
        return Range(-100.0f, 100.0f, panFrom0to1, panTo0to1);
    default:
        return Range(start, end);
    }
}

RangeTextFunctions makeRangeTextFunctions(RangeType type)
{
    switch (type)
    {
    case RangeTypes::percent:
        return {percentText, percentValue};
    case RangeTypes::gain:
        return {[](float v, int) { return decibelText(v, true); }, decibelValue};
    case RangeTypes::decibels:
        return {[](float v, int) { return decibelText(v, false); }, decibelValue};
    case RangeTypes::frequency:
        return {frequencyText, frequencyValue};
    case RangeTypes::pan:
        return {panText, panValue};
    case RangeTypes::width:
        return {widthText, percentValue};
    case RangeTypes::offset:
        return {offsetText, offsetValue};
    default:
        return {};
    }
}

} // namespace tavir
