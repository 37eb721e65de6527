#include "PlaudixProcessor.h"

#include <cmath>

namespace
{
constexpr double kMainDecayRangeSeconds = 2.5;

// "Tone Freq" spans 500 Hz to 12 kHz on the voices, 100 * 2.5^v Hz on the master shelf above 0.25.
constexpr float kLogToneFreqSpan = 3.1780539f; // ln 24
constexpr float kLogToneFreqBase = 6.2146082f; // ln 500
constexpr float kMasterShelfThreshold = 0.25f;
constexpr float kLogMasterShelfSpan = 0.91629076f; // ln 2.5
constexpr float kLogMasterShelfBase = 4.6051702f;  // ln 100

constexpr float kToneGainSpanDb = 9.0f;
constexpr float kToneGainBaseDb = 3.0f;

// "Source" quarters, from the top: 808, 909, hand-recorded, custom.
constexpr float kCustomSourceLimit = 0.25f;
constexpr float kHandSourceLimit = 0.5f;
constexpr float kSource909Limit = 0.75f;

constexpr float kUnityGainPosition = 0.71f;
constexpr float kSquareLawScale = 1.4084507f;
constexpr float kLinearLawScale = 3.4482756f;

constexpr float kBypassThreshold = 0.5f;

constexpr double kMaxRepetitionIntervalSeconds = 0.03;
constexpr int kRepetitionDecayIntervals = 4;
} // namespace

void PlaudixProcessor::onParameterChanged(const juce::String& name, float value)
{
    if (name.equalsIgnoreCase("Decay"))
    {
        const auto decaySamples = static_cast<float>(value * kMainDecayRangeSeconds * sampleRate.load());
        forEachVoice(
            [decaySamples](tavir::ClapVoice& voice, int row, int)
            {
                if (row == kMainRow)
                    voice.setAmpDecay(decaySamples);
            });
    }
    else if (name.equalsIgnoreCase("Tone Freq"))
    {
        const float voiceHz = std::exp(value * kLogToneFreqSpan + kLogToneFreqBase);
        forEachVoice(
            [voiceHz, value](tavir::ClapVoice& voice, int, int)
            {
                voice.setFilterFrequency(voiceHz);
                voice.setModulation(0, value);
            });
        if (value > kMasterShelfThreshold)
            masterFilter.setFrequencyHz(std::exp(value * kLogMasterShelfSpan + kLogMasterShelfBase));
        else
            masterFilter.setFrequencyHz(kMasterFilterFrequencyHz);
    }
    else if (name.equalsIgnoreCase("Tone Gain"))
    {
        const float gainDb = value * kToneGainSpanDb + kToneGainBaseDb;
        forEachVoice([gainDb](tavir::ClapVoice& voice, int, int) { voice.setFilterGain(gainDb); });
    }
    else if (name.equalsIgnoreCase("Repetitions Rate") || name.equalsIgnoreCase("Repetitions Amount"))
    {
        updateVoiceParameters();
    }
    else if (name.equalsIgnoreCase("Source"))
    {
        int column = kColumn808;
        if (value <= kCustomSourceLimit)
            column = kColumnCustom;
        else if (value <= kHandSourceLimit)
            column = kColumnHand;
        else if (value <= kSource909Limit)
            column = kColumn909;
        renderColumn.store(column, std::memory_order_relaxed);
    }
    else if (name.equalsIgnoreCase("Reverb"))
    {
        reverbMixSmoother.setTarget(value * value);
    }
    else if (name.equalsIgnoreCase("Gain"))
    {
        float target;
        if (static_cast<double>(value) <= static_cast<double>(kUnityGainPosition))
        {
            const float scaled = value * kSquareLawScale;
            target = static_cast<float>(static_cast<double>(scaled) * static_cast<double>(scaled));
        }
        else
        {
            target = (value - kUnityGainPosition) * kLinearLawScale + 1.0f;
        }
        gainSmoother.setTarget(target);
    }
    else if (name.equalsIgnoreCase("Randomness"))
    {
        forEachVoice([value](tavir::ClapVoice& voice, int, int)
                     { voice.randomness.store(value, std::memory_order_relaxed); });
    }
    else if (name.equalsIgnoreCase("Bypass"))
    {
        setBypass(value >= kBypassThreshold);
    }
}

void PlaudixProcessor::updateVoiceParameters()
{
    // The parameters call the dispatcher from their own constructors, before both exist.
    if (repetitionsAmountParam == nullptr || repetitionsRateParam == nullptr)
        return;

    const float rate = repetitionsRateParam->getValue();
    double intervalSeconds = 0.0;
    if (rate > 1.0f)
        intervalSeconds = kMaxRepetitionIntervalSeconds;
    else if (rate > 0.0f)
        intervalSeconds = rate * kMaxRepetitionIntervalSeconds;
    const int intervalSamples = static_cast<int>(intervalSeconds * sampleRate.load());

    int numLayers = 0;
    for (const float threshold : kRepetitionThresholds)
        if (repetitionsAmountParam->getValue() >= threshold)
            ++numLayers;

    const auto repetitionDecay = static_cast<float>(kRepetitionDecayIntervals * intervalSamples);
    forEachVoice(
        [=](tavir::ClapVoice& voice, int row, int)
        {
            if (row == kMainRow)
            {
                voice.startDelaySamples.store(numLayers * intervalSamples, std::memory_order_relaxed);
            }
            else
            {
                voice.startDelaySamples.store(row * intervalSamples, std::memory_order_relaxed);
                voice.setAmpDecay(repetitionDecay);
            }
        });
}

void PlaudixProcessor::setTuned(bool shouldBeTuned)
{
    tuned = shouldBeTuned;
    forEachVoice([shouldBeTuned](tavir::ClapVoice& voice, int, int) { voice.setTuned(shouldBeTuned); });
}

void PlaudixProcessor::setVelocity(bool shouldBeVelocitySensitive)
{
    velocity = shouldBeVelocitySensitive;
    forEachVoice([shouldBeVelocitySensitive](tavir::ClapVoice& voice, int, int)
                 { voice.setVelocity(shouldBeVelocitySensitive); });
}

void PlaudixProcessor::setDynamicCurve(int curve)
{
    dynamicCurve = curve;
    forEachVoice([curve](tavir::ClapVoice& voice, int, int) { voice.setDynamicCurve(curve); });
}

void PlaudixProcessor::setOneShot(bool shouldBeOneShot)
{
    oneShot = shouldBeOneShot;
    forEachVoice([shouldBeOneShot](tavir::ClapVoice& voice, int, int) { voice.setOneShot(shouldBeOneShot); });
}

void PlaudixProcessor::setRoundRobin(bool shouldRoundRobin)
{
    roundRobin = shouldRoundRobin;
    for (auto& row : synths)
        for (auto& synth : row)
            if (synth != nullptr)
                synth->roundRobin = shouldRoundRobin;
}
