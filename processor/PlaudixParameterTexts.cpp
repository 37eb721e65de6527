#include "PlaudixParameterTexts.h"

#include <cmath>

namespace PlaudixParameterTexts
{
namespace
{
constexpr float kToneGainRangeDb = 6.0f;
constexpr float kDecayRangeMs = 2000.0f;
constexpr float kRepetitionRateRangeMs = 30.0f;
// "Gain" is a square law up to 0.71 (unity) and linear from there to a gain of 2 at 1.
constexpr float kUnityGainPosition = 0.71f;
constexpr float kSquareLawScale = 1.4084507f;
constexpr float kLinearLawScale = 3.4482756f;
constexpr float kLinearLawInverse = 0.29000002f;
constexpr double kDecibelFloor = -100.0;

double gainToDecibels(double g)
{
    if (g <= 0.0)
        return kDecibelFloor;
    const double dB = 20.0 * std::log10(g);
    return dB > kDecibelFloor ? dB : kDecibelFloor;
}
} // namespace

juce::String toneGainText(float v, int)
{
    return juce::String(kToneGainRangeDb * v, 2) + "dB";
}

float toneGainValue(const juce::String& text)
{
    return text.getFloatValue() / kToneGainRangeDb;
}

juce::String decayText(float v, int)
{
    const float ms = kDecayRangeMs * v;
    if (ms > 999.0f)
        return juce::String(ms / 1000.0f, 2) + "sec";
    return juce::String(static_cast<int>(ms)) + "ms";
}

float decayValue(const juce::String& text)
{
    return text.getFloatValue() / kDecayRangeMs;
}

juce::String repetitionCountText(float v, int)
{
    const double wide = v;
    if (wide >= 0.6)
        return "7";
    if (v >= 0.5f)
        return "6";
    if (wide >= 0.4)
        return "5";
    if (wide >= 0.3)
        return "4";
    if (wide >= 0.2)
        return "3";
    if (wide >= 0.1)
        return "2";
    return "1";
}

float repetitionCountValue(const juce::String& text)
{
    static constexpr float kValues[] = {0.01f, 0.11f, 0.21f, 0.31f, 0.41f, 0.51f, 0.61f};
    const int count = juce::jlimit(1, 7, text.getIntValue());
    return kValues[count - 1];
}

juce::String repetitionRateText(float v, int)
{
    return juce::String(kRepetitionRateRangeMs * v, 2) + "ms";
}

float repetitionRateValue(const juce::String& text)
{
    const float ms = text.getFloatValue();
    if (ms > kRepetitionRateRangeMs)
        return 1.0f;
    if (ms < 0.0f)
        return 0.0f;
    return ms / kRepetitionRateRangeMs;
}

juce::String outputGainText(float v, int)
{
    double dB;
    if (static_cast<double>(v) <= static_cast<double>(kUnityGainPosition))
    {
        const float a = v * kSquareLawScale;
        dB = gainToDecibels(static_cast<double>(a) * static_cast<double>(a));
    }
    else
    {
        dB = gainToDecibels((v - kUnityGainPosition) * kLinearLawScale + 1.0f);
    }
    auto text = juce::String(dB, 1);
    if (text.contains("-100"))
        text = "-inf ";
    // -6.1 only appears through rounding at the half-gain point, which reads better as -6.0.
    if (text.equalsIgnoreCase("-6.1"))
        text = "-6.0";
    return text + "dB";
}

float outputGainValue(const juce::String& text)
{
    const float dB = text.getFloatValue();
    if (dB <= static_cast<float>(kDecibelFloor))
        return 0.0f;
    const float g = std::pow(10.0f, 0.05f * dB);
    if (g > 1.0f)
        return (g - 1.0f) * kLinearLawInverse + kUnityGainPosition;
    return std::sqrt(g) * kUnityGainPosition;
}

juce::String sourceText(float v, int)
{
    if (v <= 0.25f)
        return "Custom";
    if (v <= 0.5f)
        return "PX2";
    if (v <= 0.75f)
        return "909";
    return "808";
}

float sourceValue(const juce::String& text)
{
    if (text.containsIgnoreCase("Custom"))
        return 0.0f;
    if (text.containsIgnoreCase("PX2"))
        return 0.3f;
    if (text.containsIgnoreCase("909"))
        return 0.6f;
    return 0.8f;
}
} // namespace PlaudixParameterTexts
