#include "PlaudixProcessor.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

PlaudixProcessor::LayerSelection PlaudixProcessor::renderedLayers() const
{
    LayerSelection layers;
    layers.column = juce::jlimit(0, kNumColumns - 1, renderColumn.load(relaxed));
    if (repetitionsAmountParam != nullptr)
        layers.repetitionLayers =
            PlaudixParameterLaws::repetitionLayerCount(repetitionsAmountParam->getValue());
    return layers;
}

bool PlaudixProcessor::skipSilentBlock(const juce::MidiBuffer& midi, int numSamples)
{
    if (!skippingSilence.load(relaxed))
        return false;

    // Any event may start or end a note or move a pedal; other layers may hold voices that were
    // left sounding when they stopped being rendered; a reverb whose settings moved would ramp.
    if (!silenceSkippingEnabled.load(relaxed) || !midi.isEmpty() || renderedLayers() != silentLayers ||
        !plateReverb.isSteady())
    {
        skippingSilence.store(false, relaxed);
        // Look again right after this block: a pedal or a note-off leaves the render silent.
        samplesUntilSilenceCheck = 0;
        return false;
    }

    // The filter's state stays zero on zero input, whatever its ramps do, so only they move on.
    gainSmoother.skip(numSamples);
    masterFilter.skipRamps(numSamples);
    plateReverb.skipSilentSamples(numSamples);
    reverbMixSmoother.skip(numSamples);
    outputPeak.store(0.0f, relaxed);
    return true;
}

void PlaudixProcessor::watchForSilence(int numSamples)
{
    if (!silenceSkippingEnabled.load(relaxed))
        return;
    samplesUntilSilenceCheck -= numSamples;
    if (samplesUntilSilenceCheck > 0)
        return;
    samplesUntilSilenceCheck = silenceCheckIntervalSamples;

    // Cheapest first: a sounding voice answers at once, a sounding reverb within its first lines.
    const LayerSelection layers = renderedLayers();
    if (!synths[kMainRow][layers.column]->isSilentUntilNextNote())
        return;
    for (int row = 0; row < layers.repetitionLayers; ++row)
        if (!synths[row][layers.column]->isSilentUntilNextNote())
            return;
    if (!plateReverb.isSteady() || !masterFilter.isQuieterThan(kSilenceThreshold) ||
        !plateReverb.isQuieterThan(kSilenceThreshold))
        return;

    // What is left is dropped, so the render resumes from the state a reset leaves.
    masterFilter.clearState();
    plateReverb.silence();
    silentLayers = layers;
    skippingSilence.store(true, relaxed);
}

void PlaudixProcessor::stopSkippingSilence()
{
    skippingSilence.store(false, relaxed);
    samplesUntilSilenceCheck = 0;
}
