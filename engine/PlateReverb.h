#pragma once

#include "ReverbDelayLine.h"
#include "SvfFilter.h"

#include <cstdint>

// Stereo plate reverb: filtered input feeds two early-reflection lines and, through a pre-delay
// and four all-pass diffusers, a tank of two cross-coupled halves (all-pass, delay, damping,
// all-pass, delay). All fifteen lines live inside the object, so process() never allocates; the
// owner embeds one and never copies it.
class PlateReverb
{
public:
    enum ParameterIndex : int
    {
        dampingParameter = 0,
        decayDiffusionParameter = 1,
        bandwidthParameter = 2,
        decayParameter = 3,
        preDelayParameter = 4,
        sizeParameter = 5,
        outputGainParameter = 6,
        mixParameter = 7,
        lateBalanceParameter = 8
    };

    PlateReverb();

    // Rebuilds the lines for sampleRate and size and clears the lines and filters; the ramps and
    // the cross-over values carry over while they are finite.
    void reset();
    void setParameter(int index, float value);
    // Input and output may be the same channels: each sample is read before it is written.
    void process(const float* const* input, float* const* output, int numSamples);

    // What lets an owner stop running the reverb once its tail has died away and restart it later
    // as if it had run all along. Steady: the ramps and the filters' cutoffs stand at their
    // targets, so a block of silence would change nothing but the coefficient counter.
    bool isSteady() const;
    // True when every stored sample, filter state and cross-over value is smaller in magnitude
    // than limit.
    bool isQuieterThan(float limit) const;
    // Zeroes the signal state, as reset() does, keeping lengths, indices and ramps.
    void silence();
    // Stands for process() over numSamples of silence in a steady reverb whose state is silent:
    // the coefficient counter moves on, nothing else changes.
    void skipSilentSamples(int numSamples);

    ReverbDelayLine inputDiffuser1;
    ReverbDelayLine inputDiffuser2;
    ReverbDelayLine inputDiffuser3;
    ReverbDelayLine inputDiffuser4;
    ReverbDelayLine leftAllpass1;
    ReverbDelayLine leftAllpass2;
    ReverbDelayLine rightAllpass1;
    ReverbDelayLine rightAllpass2;
    SvfFilter inputFilterLeft;
    SvfFilter inputFilterRight;
    SvfFilter dampingLeft;
    SvfFilter dampingRight;
    ReverbDelayLine preDelay;
    ReverbDelayLine leftDelay1;
    ReverbDelayLine leftDelay2;
    ReverbDelayLine rightDelay1;
    ReverbDelayLine rightDelay2;
    ReverbDelayLine earlyLeft;
    ReverbDelayLine earlyRight;

    float sampleRate = 44100.0f;
    float dampingStored = 0.9f;
    float decayDiffusion1 = 0.4f;
    float decayDiffusion2 = 0.5f;
    float bandwidth = 0.8f;
    float preDelayAmount = 0.0f;
    float decay = 0.4f;
    float outputGain = 1.0f;
    float mix = 1.0f;
    float lateBalance = 1.0f;
    float size = 1.0f;
    float mixRamp = 0.0f;
    float inputCutoffRamp = 0.0f;
    float dampingCutoffRamp = 0.0f;
    float preDelayRamp = 0.0f;
    float decayRamp = 0.0f;
    float feedbackToRight = 0.0f;
    float feedbackToLeft = 0.0f;
    int32_t samplesPerMs = 44;
    int32_t coefficientCounter = 0;

    PlateReverb(const PlateReverb&) = delete;
    PlateReverb& operator=(const PlateReverb&) = delete;

private:
    // Where the ramps of a block head, from the parameters.
    struct RampTargets
    {
        float mix;
        float inputCutoff;
        float dampingCutoff;
        float preDelay;
        float decay;
    };

    RampTargets rampTargets() const;
    void configureInputLines();
    void configureTankLines();
    // Calls function with every line that process() runs in stretches: all but the pre-delay.
    template <typename Function> void forEachRunLine(Function&& function);
};
