#include "PlaudixProcessor.h"

#include "SampleMagnitude.h"

#include <cmath>

namespace
{
constexpr double kRampSeconds = 0.01;
constexpr double kFallbackSampleRate = 44100.0;
constexpr int kFallbackBlockSize = 256;
constexpr int kNumRenderChannels = 2;

constexpr double kClipCubic = 0.215166815390934;
constexpr double kClipSquare = 1.05622909486427;
constexpr double kClipKnee = 1.02718982441289;

// The gain and the master filter over a block. The filter stepper is made here, so that a Steady
// one keeps its state in registers.
template <typename Filter>
void applyGainAndFilter(tavir::BiquadFilter& masterFilter, tavir::LinearValueSmoother& gainSmoother,
                        float* left, float* right, int numSamples)
{
    Filter filter(masterFilter);
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = gainSmoother.advance();
        filter.advanceRamps();
        left[i] = static_cast<float>(filter.processSample(0, left[i] * gain));
        right[i] = static_cast<float>(filter.processSample(1, right[i] * gain));
    }
}
} // namespace

float PlaudixProcessor::softClip(float input)
{
    const double x = input;
    const double magnitude = std::abs(x);
    const double squared = x * x;
    const double y = ((kClipCubic * squared * magnitude + kClipSquare) * squared + magnitude + 1.0) * x;
    return static_cast<float>(y / (std::abs(y) + kClipKnee));
}

void PlaudixProcessor::prepareScratchBuffers(int numSamples)
{
    for (auto* scratch : {&monoScratch, &reverbScratch})
        if (scratch->getNumChannels() != kNumRenderChannels || scratch->getNumSamples() != numSamples)
            scratch->setSize(kNumRenderChannels, numSamples, false, false, true);
    if (!reverbScratch.hasBeenCleared())
        reverbScratch.clear();
}

void PlaudixProcessor::prepareToPlay(double newSampleRate, int samplesPerBlock)
{
    // A host may prepare again while an export renders with the same synthesisers, filter and
    // reverb, or while a restore applies its sample and values: it waits for either (a few
    // milliseconds), so that it re-applies the values of one state whole, and the audio thread
    // stays out until every suspension, this one included, has ended.
    const juce::ScopedLock engine(sampleAndExportLock);
    const ScopedSuspension suspension(*this);

    const double rate = newSampleRate > 0.0 ? newSampleRate : kFallbackSampleRate;
    sampleRate = rate;
    blockSize = samplesPerBlock >= 1 ? samplesPerBlock : kFallbackBlockSize;
    prepareScratchBuffers(blockSize);

    masterFilter.prepare(rate, static_cast<float>(kRampSeconds));
    for (int column = 0; column < kNumColumns; ++column)
    {
        synths[kMainRow][column]->setCurrentPlaybackSampleRate(rate);
        for (int row = 0; row < kNumRepetitionRows; ++row)
            synths[row][column]->setCurrentPlaybackSampleRate(rate);
    }

    // Re-applying every parameter recomputes whatever depends on the sample rate.
    for (auto* parameter : getParameters())
        parameter->setValue(parameter->getValue());
    updateVoiceParameters();

    masterFilter.setParameters(kMasterFilterType, kMasterFilterFrequencyHz / rate, kMasterFilterQ,
                               kMasterFilterGainDb);

    plateReverb.sampleRate = static_cast<float>(rate);
    plateReverb.samplesPerMs = static_cast<int32_t>(plateReverb.sampleRate / 1000.0f);
    plateReverb.reset();
    plateReverb.reset();

    const int rampSamples = static_cast<int>(kRampSeconds * rate);
    gainSmoother.prepare(rate, rampSamples);
    reverbMixSmoother.prepare(rate, rampSamples);

    silenceCheckIntervalSamples = static_cast<int>(kSilenceCheckSeconds * rate);
    stopSkippingSilence();

    keyboardState.reset();
}

void PlaudixProcessor::releaseResources()
{
    const juce::ScopedLock engine(sampleAndExportLock);
    const ScopedSuspension suspension(*this);
    // Whatever sounded must not play on when the host activates the plug-in again: the claps go
    // with the tails.
    stopAllVoices();
    clearTails();
}

void PlaudixProcessor::clearTails()
{
    masterFilter.reset();
    keyboardState.reset();
    plateReverb.reset();
    stopSkippingSilence();
}

void PlaudixProcessor::reset()
{
    resetRequested.store(true, std::memory_order_relaxed);
}

void PlaudixProcessor::stopAllVoices()
{
    for (auto& row : synths)
        for (auto& synth : row)
            if (synth != nullptr)
                synth->stopAllVoicesAtOnce();
}

void PlaudixProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = getTotalNumOutputChannels();
    buffer.clear();

    // A load and a store rather than an exchange, which would be a locked instruction on every
    // block, skipped ones included (they take some tens of nanoseconds). A reset asked for between
    // the two is served by the stop that follows them. Skipping silence may go on: this silences
    // no more than skipping requires to be silent.
    if (resetRequested.load(std::memory_order_relaxed))
    {
        resetRequested.store(false, std::memory_order_relaxed);
        stopAllVoices();
        masterFilter.clearState();
        plateReverb.silence();
    }

    keyboardState.processNextMidiBuffer(midi, 0, numSamples, true);

    // A bypassed block drops its notes: they never reach the synthesisers.
    if (!bypassed.load(std::memory_order_relaxed))
    {
        prepareScratchBuffers(numSamples);
        if (numChannels == kNumRenderChannels)
        {
            renderClaps(buffer, midi, numSamples);
        }
        else if (numChannels == 1)
        {
            if (!monoScratch.hasBeenCleared())
                monoScratch.clear();
            renderClaps(monoScratch, midi, numSamples);
            bufferHelper.copyFirstChannel(buffer, monoScratch, numSamples);
        }
    }
    midi.clear();
}

void PlaudixProcessor::renderClaps(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                   int numSamples)
{
    if (skipSilentBlock(midi, numSamples))
        return;
    renderClapsInto(buffer, midi, numSamples, reverbScratch, true);
    watchForSilence(numSamples);
}

void PlaudixProcessor::renderClapsInto(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                       int numSamples, juce::AudioBuffer<float>& reverbOutput,
                                       bool recordPeak)
{
    juce::ScopedNoDenormals noDenormals;
    const LayerSelection layers = renderedLayers();

    for (int row = 0; row < layers.repetitionLayers; ++row)
        synths[row][layers.column]->renderNextBlock(buffer, midi, 0, numSamples);
    synths[kMainRow][layers.column]->renderNextBlock(buffer, midi, 0, numSamples);

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getWritePointer(1);
    if (masterFilter.isRamping())
        applyGainAndFilter<tavir::BiquadFilter::InPlace>(masterFilter, gainSmoother, left, right, numSamples);
    else
        applyGainAndFilter<tavir::BiquadFilter::Steady>(masterFilter, gainSmoother, left, right, numSamples);

    plateReverb.process(buffer.getArrayOfReadPointers(), reverbOutput.getArrayOfWritePointers(), numSamples);

    const float* wetLeft = reverbOutput.getReadPointer(0);
    const float* wetRight = reverbOutput.getReadPointer(1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float wet = reverbMixSmoother.advance();
        left[i] += wet * wetLeft[i];
        right[i] += wet * wetRight[i];
    }

    if (limiter.load(std::memory_order_relaxed))
        for (float* channel : {left, right})
            for (int i = 0; i < numSamples; ++i)
                channel[i] = softClip(channel[i]);

    // The level meter's peak, which shows anything non-finite on the way.
    tavir::SampleMagnitude level;
    level.add(left, numSamples);
    level.add(right, numSamples);
    if (!level.isFinite())
        dropNonFiniteBlock(buffer, numSamples);
    if (recordPeak)
        outputPeak.store(level.isFinite() ? level.peak() : 0.0f, std::memory_order_relaxed);
}

void PlaudixProcessor::dropNonFiniteBlock(juce::AudioBuffer<float>& buffer, int numSamples)
{
    buffer.clear(0, numSamples);
    stopAllVoices();
    // A voice keeps its filter's state from note to note.
    forEachVoice([](tavir::ClapVoice& voice, int, int) { voice.voiceFilter.clearState(); });
    masterFilter.clearState();
    plateReverb.silence();
}
