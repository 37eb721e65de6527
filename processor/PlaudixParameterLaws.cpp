/*
 * Pure functions that map a normalised knob value to gains, frequencies, times and counts; they
 * keep no state, so each result depends only on its argument.
 */
#include "PlaudixParameterLaws.h"

#include <cmath>

namespace PlaudixParameterLaws
{
namespace
{
// About 1 / 0.71, so the square law gives a gain of 1 at the unity position; at 0.355 the scaled
// value is 0.5 and the gain is 0.25.
constexpr float kSquareLawScale = 1.4084507f;
// About 1 / 0.29, so the line rises from a gain of 1 at 0.71 to 2 at 1; kLinearLawInverse is its
// reciprocal, used by outputGainPosition.
constexpr float kLinearLawScale = 3.4482756f;
constexpr float kLinearLawInverse = 0.29000002f;

// Each limit belongs to the family below it: 0.25 is custom, 0.5 is hand-recorded and 0.75 is the
// 909.
constexpr float kCustomSourceLimit = 0.25f;
constexpr float kHandSourceLimit = 0.5f;
constexpr float kSource909Limit = 0.75f;

constexpr double kMaxRepetitionIntervalSeconds = 0.03;

// ln 24 and ln 500: 500 * 24^v spans 500 Hz to 12 kHz.
constexpr float kLogToneFreqSpan = 3.1780539f;
constexpr float kLogToneFreqBase = 6.2146082f;
constexpr float kMasterShelfThreshold = 0.25f;
// ln 2.5 and ln 100.
constexpr float kLogMasterShelfSpan = 0.91629076f;
constexpr float kLogMasterShelfBase = 4.6051702f;

constexpr float kToneGainSpanDb = 9.0f;
constexpr float kToneGainBaseDb = 3.0f;

constexpr double kMainDecayRangeSeconds = 2.5;
} // namespace

double outputGain(float v)
{
    if (v <= kUnityGainPosition)
    {
        const float scaled = v * kSquareLawScale;
        return static_cast<double>(scaled) * static_cast<double>(scaled);
    }
    return (v - kUnityGainPosition) * kLinearLawScale + 1.0f;
}

float outputGainPosition(float gain)
{
    if (gain > 1.0f)
        return (gain - 1.0f) * kLinearLawInverse + kUnityGainPosition;
    return std::sqrt(gain) * kUnityGainPosition;
}

SourceFamily sourceFamily(float v)
{
    if (v <= kCustomSourceLimit)
        return SourceFamily::custom;
    if (v <= kHandSourceLimit)
        return SourceFamily::handRecorded;
    if (v <= kSource909Limit)
        return SourceFamily::clap909;
    return SourceFamily::clap808;
}

int repetitionLayerCount(float amount)
{
    int count = 0;
    for (const float threshold : kRepetitionThresholds)
        if (amount >= threshold)
            ++count;
    return count;
}

double repetitionIntervalSeconds(float v)
{
    // Values above 1 clamp to 30 ms; zero, negatives and NaN, which fails both comparisons, give
    // 0.
    if (v > 1.0f)
        return kMaxRepetitionIntervalSeconds;
    if (v > 0.0f)
        return v * kMaxRepetitionIntervalSeconds;
    return 0.0;
}

float repetitionIntervalMs(float v)
{
    return kMaxRepetitionIntervalMs * v;
}

float toneFilterFrequencyHz(float v)
{
    // v = 0 gives exp(ln 500) = 500 Hz, and v = 1 gives 500 * 24 = 12 kHz.
    return std::exp(v * kLogToneFreqSpan + kLogToneFreqBase);
}

double masterShelfFrequencyHz(float v)
{
    // At 0.25 and below the corner rests at 100 Hz; at 1 it reaches 100 * 2.5 = 250 Hz.
    if (v > kMasterShelfThreshold)
        return std::exp(v * kLogMasterShelfSpan + kLogMasterShelfBase);
    return kMasterShelfRestingHz;
}

float toneFilterGainDb(float v)
{
    return v * kToneGainSpanDb + kToneGainBaseDb;
}

float toneGainTextDb(float v)
{
    return kToneGainTextRangeDb * v;
}

double mainDecaySeconds(float v)
{
    return v * kMainDecayRangeSeconds;
}

float decayTextMs(float v)
{
    return kDecayTextRangeMs * v;
}

float reverbWetLevel(float v)
{
    return v * v;
}
} // namespace PlaudixParameterLaws
