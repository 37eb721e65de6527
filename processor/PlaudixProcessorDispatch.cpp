/*
 * Turns host parameter changes into settings on the voices, the master shelf, the output smoothers
 * and the rendered column, and passes the playing options on to every voice. onParameterChanged
 * picks a branch by the parameter's name, ignoring case, and does nothing for a name no branch
 * matches. Both repetition parameters go through updateVoiceParameters, because every voice's
 * start delay depends on both of them. Each option setter first stores its flag in the processor
 * and then copies it into each existing voice, or into each synthesiser for round robin.
 */
#include "PlaudixProcessor.h"

#include "PlaudixParameterLaws.h"

namespace
{
namespace Laws = PlaudixParameterLaws;

// A bypass value of 0.5 or more counts as on.
constexpr float kBypassThreshold = 0.5f;
// Repetition rows fade out over four intervals. For example, an interval of 4410 samples gives a
// decay of 17640 samples.
constexpr int kRepetitionDecayIntervals = 4;

// clap808 and any value that no case names both give the 808 column.
int columnOf(Laws::SourceFamily family)
{
    switch (family)
    {
    case Laws::SourceFamily::custom:
        return PlaudixProcessor::kColumnCustom;
    case Laws::SourceFamily::handRecorded:
        return PlaudixProcessor::kColumnHand;
    case Laws::SourceFamily::clap909:
        return PlaudixProcessor::kColumn909;
    case Laws::SourceFamily::clap808:
        break;
    }
    return PlaudixProcessor::kColumn808;
}
} // namespace

void PlaudixProcessor::onParameterChanged(const juce::String& name, float value)
{
    if (name.equalsIgnoreCase("Decay"))
    {
        // Decay is converted from seconds to samples at the current rate. Only the main row takes
        // it; the repetition rows get their decay from updateVoiceParameters.
        const auto decaySamples = static_cast<float>(Laws::mainDecaySeconds(value) * sampleRate.load());
        forEachVoice(
            [decaySamples](tavir::ClapVoice& voice, int row, int)
            {
                if (row == kMainRow)
                    voice.setAmpDecay(decaySamples);
            });
    }
    else if (name.equalsIgnoreCase("Tone Freq"))
    {
        const float voiceHz = Laws::toneFilterFrequencyHz(value);
        forEachVoice(
            [voiceHz, value](tavir::ClapVoice& voice, int, int)
            {
                voice.setFilterFrequency(voiceHz);
                // Besides the mapped frequency, each voice also gets the raw normalised value as
                // modulation 0.
                voice.setModulation(0, value);
            });
        masterFilter.setFrequencyHz(Laws::masterShelfFrequencyHz(value));
    }
    else if (name.equalsIgnoreCase("Tone Gain"))
    {
        const float gainDb = Laws::toneFilterGainDb(value);
        forEachVoice([gainDb](tavir::ClapVoice& voice, int, int) { voice.setFilterGain(gainDb); });
    }
    else if (name.equalsIgnoreCase("Repetitions Rate") || name.equalsIgnoreCase("Repetitions Amount"))
    {
        // Either parameter changes the same delays, so both are read again together.
        updateVoiceParameters();
    }
    else if (name.equalsIgnoreCase("Source"))
    {
        renderColumn.store(columnOf(Laws::sourceFamily(value)), std::memory_order_relaxed);
    }
    else if (name.equalsIgnoreCase("Reverb"))
    {
        // The reverb mix and the gain below only set targets, so the smoothers ramp to them
        // instead of jumping.
        reverbMixSmoother.setTarget(Laws::reverbWetLevel(value));
    }
    else if (name.equalsIgnoreCase("Gain"))
    {
        gainSmoother.setTarget(static_cast<float>(Laws::outputGain(value)));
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

    // The interval is truncated to whole samples at the current rate.
    const int intervalSamples = static_cast<int>(
        Laws::repetitionIntervalSeconds(repetitionsRateParam->getValue()) * sampleRate.load());
    const int numLayers = Laws::repetitionLayerCount(repetitionsAmountParam->getValue());

    const auto repetitionDecay = static_cast<float>(kRepetitionDecayIntervals * intervalSamples);
    forEachVoice(
        [=](tavir::ClapVoice& voice, int row, int)
        {
            if (row == kMainRow)
            {
                // The main hit starts after all the active repetition layers. With 3 layers and
                // 4410 samples it starts at 13230, while row 0 starts at once and row r starts at
                // r times the interval.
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
    // Round robin is a setting of the synthesiser, not the voice, so the loop walks the
    // synthesisers and skips empty slots.
    for (auto& row : synths)
        for (auto& synth : row)
            if (synth != nullptr)
                synth->roundRobin = shouldRoundRobin;
}
