/*
 * Turns parameter values into the texts a host shows, and typed texts back into values, taking
 * every scale from the parameter laws so the text and the sound agree; typed numbers are read by
 * tavir::readTypedNumber.
 */
#include "PlaudixParameterTexts.h"

#include "PlaudixParameterLaws.h"
#include "TavirRange.h"

#include <cmath>
#include <iterator>

namespace PlaudixParameterTexts
{
namespace Laws = PlaudixParameterLaws;

namespace
{
constexpr double kDecibelFloor = -100.0;
constexpr float kSecondsTextFromMs = 999.0f;
constexpr float kMsPerSecond = 1000.0f;

// Zero, negative and very small gains all read as the -100 dB floor; a gain of 0.5 reads about
// -6.02 dB.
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
    return juce::String(Laws::toneGainTextDb(v), 2) + "dB";
}

float toneGainValue(const juce::String& text)
{
    return tavir::readTypedNumber(text).value / Laws::kToneGainTextRangeDb;
}

juce::String decayText(float v, int)
{
    const float ms = Laws::decayTextMs(v);
    // 0.5 gives 1000 ms and so "1.00sec"; 0.25 gives "500ms", with any fraction of a millisecond
    // cut off.
    if (ms > kSecondsTextFromMs)
        return juce::String(ms / kMsPerSecond, 2) + "sec";
    return juce::String(static_cast<int>(ms)) + "ms";
}

float decayValue(const juce::String& text)
{
    // Seconds when a unit in seconds follows the number ("1.00sec", "1.5 s"), milliseconds when
    // "ms" or nothing does.
    const auto typed = tavir::readTypedNumber(text);
    const float ms = typed.value * (typed.unit == 's' ? kMsPerSecond : 1.0f);
    return tavir::valueForTruncatedText(ms, Laws::kDecayTextRangeMs);
}

juce::String repetitionCountText(float v, int)
{
    // The count includes the main hit.
    return juce::String(Laws::repetitionLayerCount(v) + 1);
}

// Typing 3 yields 0.21, which reaches the first two thresholds, so the text reads back as 3;
// counts are clamped to 1 to 7, and NaN passes through unchanged.
float repetitionCountValue(const juce::String& text)
{
    // A typed count lands a little above its threshold.
    static constexpr float kValues[] = {0.01f, 0.11f, 0.21f, 0.31f, 0.41f, 0.51f, 0.61f};
    constexpr float kMaxCount = static_cast<float>(std::size(kValues));
    const float typed = tavir::readTypedNumber(text).value;
    if (std::isnan(typed))
        return typed;
    // Clamped before the whole part is taken: a huge number or infinity has none as an int.
    const int count = static_cast<int>(juce::jlimit(1.0f, kMaxCount, typed));
    return kValues[count - 1];
}

juce::String repetitionRateText(float v, int)
{
    return juce::String(Laws::repetitionIntervalMs(v), 2) + "ms";
}

float repetitionRateValue(const juce::String& text)
{
    const float ms = tavir::readTypedNumber(text).value;
    if (ms > Laws::kMaxRepetitionIntervalMs)
        return 1.0f;
    if (ms < 0.0f)
        return 0.0f;
    return ms / Laws::kMaxRepetitionIntervalMs;
}

juce::String outputGainText(float v, int)
{
    // At the unity position the gain is 1 and the text is "0.0dB"; at 0 the gain is 0, so the
    // floor text "-100.0" becomes "-inf ".
    auto text = juce::String(gainToDecibels(Laws::outputGain(v)), 1);
    if (text.contains("-100"))
        text = "-inf ";
    // -6.1 only appears through rounding at the half-gain point, which reads better as -6.0.
    if (text.equalsIgnoreCase("-6.1"))
        text = "-6.0";
    return text + "dB";
}

float outputGainValue(const juce::String& text)
{
    const float dB = tavir::readTypedNumber(text).value;
    // Typed decibels at or below the floor give position 0; typing "0" gives a gain of 1 and
    // position 0.71.
    if (dB <= static_cast<float>(kDecibelFloor))
        return 0.0f;
    return Laws::outputGainPosition(std::pow(10.0f, 0.05f * dB));
}

juce::String sourceText(float v, int)
{
    switch (Laws::sourceFamily(v))
    {
    case Laws::SourceFamily::custom:
        return "Custom";
    case Laws::SourceFamily::handRecorded:
        return "PX2";
    case Laws::SourceFamily::clap909:
        return "909";
    case Laws::SourceFamily::clap808:
        break;
    }
    return "808";
}

// The checks run in order, so a text holding both "Custom" and "909" picks custom; each returned
// value lies inside its family's quarter, and text matching none of them falls to 808.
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
