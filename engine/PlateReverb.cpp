/*
 * Stereo plate reverb: each input channel is low-passed, feeds two early-reflection lines with
 * weighted taps, and their mean goes through a pre-delay and four series allpass diffusers into a
 * tank of two branches (allpass, delay, damping filter, allpass, delay) whose ends feed the
 * opposite branch scaled by decay. setParameter only stores values; process glides mix, both
 * cutoffs, pre-delay and decay linearly toward their targets across each block and refreshes
 * filter coefficients once per samplesPerMs samples. The output blends tank taps and early
 * reflections by lateBalance, dry and wet by mix, then applies outputGain. isSteady,
 * isQuieterThan, silence and skipSilentSamples let an owner skip silent blocks while the
 * coefficient timing stays in step.
 */
#include "PlateReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kDiffuser1Seconds = 0.0048;
constexpr double kDiffuser2Seconds = 0.0036;
constexpr double kDiffuser3Seconds = 0.0127;
constexpr double kDiffuser4Seconds = 0.0093;
constexpr float kDiffuserGain12 = 0.75f;
constexpr float kDiffuserGain34 = 0.625f;

constexpr double kEarlyLeftSeconds = 0.089;
// Weighted by kEarlyTapWeights in the same order.
constexpr double kEarlyLeftTapSeconds[] = {0.0219, 0.0354, 0.0389, 0.0414, 0.0692, 0.0};
constexpr double kEarlyRightSeconds = 0.069;
constexpr double kEarlyRightTapSeconds[] = {0.011, 0.0182, 0.0189, 0.0213, 0.0431, 0.0};
constexpr float kEarlyTapWeights[] = {0.6f, 0.4f, 0.3f, 0.3f, 0.1f, 0.1f};

// Tank lines scale with the size as well as the rate.
constexpr double kLeftAllpass1Seconds = 0.02;
constexpr double kLeftAllpass2Seconds = 0.06;
constexpr double kLeftAllpass2TapSeconds[] = {0.006, 0.041};
constexpr double kRightAllpass1Seconds = 0.03;
constexpr double kRightAllpass2Seconds = 0.089;
constexpr double kRightAllpass2TapSeconds[] = {0.031, 0.011};
constexpr double kLeftDelay1Seconds = 0.15;
constexpr double kLeftDelay1TapSeconds[] = {0.067, 0.011, 0.121};
constexpr double kLeftDelay2Seconds = 0.12;
constexpr double kLeftDelay2TapSeconds[] = {0.036, 0.089};
constexpr double kRightDelay1Seconds = 0.14;
constexpr double kRightDelay1TapSeconds[] = {0.0089, 0.099, 0.0};
constexpr double kRightDelay2Seconds = 0.11;
constexpr double kRightDelay2TapSeconds[] = {0.067, 0.0041};

// A 0..1 setting maps to 100..18500 Hz.
constexpr float kCutoffRangeHz = 18400.0f;
constexpr float kLowestCutoffHz = 100.0f;
// A full pre-delay setting gives 200 ms, 9600 samples at 48000 Hz.
constexpr float kMaxPreDelayMs = 200.0f;
// Decay 0..1 becomes a feedback factor of 0.005..0.8045.
constexpr float kDecayScale = 0.7995f;
constexpr float kDecayOffset = 0.005f;
constexpr float kDecayDiffusion2Offset = 0.15f;
constexpr float kDecayDiffusion2Min = 0.25f;
constexpr float kDecayDiffusion2Max = 0.5f;
constexpr float kTankTapWeight = 0.6f;
// Size 0..1 becomes a tank scale of 0.05..1.0.
constexpr double kSizeScale = 0.95;
constexpr double kSizeOffset = 0.05;

// scale turns seconds into samples; each length and tap is clamped by clampLength, and the line
// restarts once all are set.
template <size_t NumTaps>
void configureLine(ReverbDelayLine& line, double scale, double lengthSeconds,
                   const double (&tapSeconds)[NumTaps])
{
    line.setLength(ReverbDelayLine::clampLength(lengthSeconds * scale));
    for (size_t tap = 0; tap < NumTaps; ++tap)
        line.setTapOffset(static_cast<int>(tap), ReverbDelayLine::clampLength(tapSeconds[tap] * scale));
    line.restart();
}

void configureLine(ReverbDelayLine& line, double scale, double lengthSeconds)
{
    line.setLength(ReverbDelayLine::clampLength(lengthSeconds * scale));
    line.restart();
}

// Out of line: it runs once a millisecond, and inlined into process() it reshuffles the registers of
// the per-sample loop, which then costs about 2 % more.
[[gnu::noinline]] void updateFilter(SvfFilter& filter, float cutoffHz)
{
    filter.cutoff = cutoffHz;
    filter.updateCoefficient();
}

// One early-reflection line at sample k of a stretch: its output, then, once fed, its taps weighted
// in order, then the direct part.
float earlyReflection(ReverbDelayLine::Run& line, int k, float fed, float direct)
{
    float sum = line.output(k);
    line.write(k, fed);
    for (int tap = 0; tap < ReverbDelayLine::kMaxTaps; ++tap)
        sum += kEarlyTapWeights[tap] * line.tap(tap, k);
    return sum + direct;
}

// Truncates toward zero after clamping to the line's capacity, so a ramp past either end still
// gives a usable length.
int32_t preDelayLengthFor(float preDelaySamples)
{
    return static_cast<int32_t>(
        std::clamp(preDelaySamples, 0.0f, static_cast<float>(ReverbDelayLine::kCapacitySamples)));
}

float decayDiffusion2For(float decayNow)
{
    return std::clamp(decayNow + kDecayDiffusion2Offset, kDecayDiffusion2Min, kDecayDiffusion2Max);
}
} // namespace

PlateReverb::PlateReverb()
{
    reset();
}

// Input lines scale with the rate only, so size never changes them; the pre-delay length is set
// per sample in process.
void PlateReverb::configureInputLines()
{
    const double rate = sampleRate;
    configureLine(inputDiffuser1, rate, kDiffuser1Seconds);
    configureLine(inputDiffuser2, rate, kDiffuser2Seconds);
    configureLine(inputDiffuser3, rate, kDiffuser3Seconds);
    configureLine(inputDiffuser4, rate, kDiffuser4Seconds);
    configureLine(earlyLeft, rate, kEarlyLeftSeconds, kEarlyLeftTapSeconds);
    configureLine(earlyRight, rate, kEarlyRightSeconds, kEarlyRightTapSeconds);
    preDelay.restart();
}

void PlateReverb::configureTankLines()
{
    // At 48000 Hz and size 1 the 0.15 s line is 7200 samples; at size 0.05 it is 360.
    const double scale = static_cast<double>(sampleRate) * static_cast<double>(size);
    configureLine(leftAllpass1, scale, kLeftAllpass1Seconds);
    configureLine(leftAllpass2, scale, kLeftAllpass2Seconds, kLeftAllpass2TapSeconds);
    configureLine(rightAllpass1, scale, kRightAllpass1Seconds);
    configureLine(rightAllpass2, scale, kRightAllpass2Seconds, kRightAllpass2TapSeconds);
    configureLine(leftDelay1, scale, kLeftDelay1Seconds, kLeftDelay1TapSeconds);
    configureLine(leftDelay2, scale, kLeftDelay2Seconds, kLeftDelay2TapSeconds);
    configureLine(rightDelay1, scale, kRightDelay1Seconds, kRightDelay1TapSeconds);
    configureLine(rightDelay2, scale, kRightDelay2Seconds, kRightDelay2TapSeconds);
}

void PlateReverb::reset()
{
    // With the counter at 0 the first refresh in process waits a full interval, so the filters get
    // fresh coefficients here from their stored cutoffs.
    coefficientCounter = 0;
    for (auto* filter : {&inputFilterLeft, &inputFilterRight, &dampingLeft, &dampingRight})
    {
        filter->setSampleRate(sampleRate);
        filter->updateCoefficient();
        filter->clearState();
    }
    configureInputLines();
    configureTankLines();
    // The ramps and the cross-over values carry over a reset, but only while they are finite: a NaN
    // kept here would come back after every later reset. Non-finite ramps start again from 0, as
    // after construction.
    for (float* carried : {&mixRamp, &inputCutoffRamp, &dampingCutoffRamp, &preDelayRamp, &decayRamp,
                           &feedbackToRight, &feedbackToLeft})
        if (!std::isfinite(*carried))
            *carried = 0.0f;
}

void PlateReverb::setParameter(int index, float value)
{
    switch (index)
    {
    case dampingParameter:
        // Stored inverted, so more damping lowers the tank cutoff: a value of 1 gives 100 Hz.
        dampingStored = 1.0f - value;
        break;
    case decayDiffusionParameter:
        decayDiffusion1 = value;
        break;
    case bandwidthParameter:
        bandwidth = value;
        break;
    case decayParameter:
        decay = value;
        break;
    case preDelayParameter:
        preDelayAmount = value;
        break;
    case sizeParameter:
        size = static_cast<float>(static_cast<double>(value) * kSizeScale + kSizeOffset);
        // Size acts at once, restarting the tank lines, while the ramped values only move during
        // the next process.
        configureTankLines();
        break;
    case outputGainParameter:
        outputGain = value;
        break;
    case mixParameter:
        mix = value;
        break;
    case lateBalanceParameter:
        lateBalance = value;
        break;
    default:
        break;
    }
}

// sampleRate / 1000 is samples per millisecond: a pre-delay setting of 0.5 at 48000 Hz targets
// 4800 samples.
PlateReverb::RampTargets PlateReverb::rampTargets() const
{
    return {mix, bandwidth * kCutoffRangeHz + kLowestCutoffHz,
            dampingStored * kCutoffRangeHz + kLowestCutoffHz,
            kMaxPreDelayMs * preDelayAmount * (sampleRate / 1000.0f), kDecayScale * decay + kDecayOffset};
}

bool PlateReverb::isSteady() const
{
    // Exact comparisons hold because process lands every ramp on its target at a block's end; the
    // filter cutoffs match only after a coefficient refresh on those values, so this can lag the
    // ramps by up to one interval.
    const RampTargets targets = rampTargets();
    return mixRamp == targets.mix && inputCutoffRamp == targets.inputCutoff &&
           dampingCutoffRamp == targets.dampingCutoff && preDelayRamp == targets.preDelay &&
           decayRamp == targets.decay && inputFilterLeft.cutoff == targets.inputCutoff &&
           inputFilterRight.cutoff == targets.inputCutoff && dampingLeft.cutoff == targets.dampingCutoff &&
           dampingRight.cutoff == targets.dampingCutoff &&
           decayDiffusion2 == decayDiffusion2For(targets.decay) &&
           preDelay.length == preDelayLengthFor(targets.preDelay);
}

bool PlateReverb::isQuieterThan(float limit) const
{
    // Written as a negated test so that a NaN feedback value counts as not quiet.
    if (!(std::abs(feedbackToLeft) < limit && std::abs(feedbackToRight) < limit))
        return false;
    for (const auto* filter : {&inputFilterLeft, &inputFilterRight, &dampingLeft, &dampingRight})
        if (!filter->isQuieterThan(limit))
            return false;
    // The tank first: it holds the tail longest, so a reverb still sounding answers soonest.
    for (const auto* line : {&leftDelay1, &rightDelay1, &leftDelay2, &rightDelay2, &leftAllpass1,
                             &rightAllpass1, &leftAllpass2, &rightAllpass2, &inputDiffuser1, &inputDiffuser2,
                             &inputDiffuser3, &inputDiffuser4, &earlyLeft, &earlyRight, &preDelay})
        if (!line->isQuieterThan(limit))
            return false;
    return true;
}

void PlateReverb::silence()
{
    // Clears the signal in every line, filter and feedback path, but keeps the ramps and the
    // coefficient counter.
    for (auto* line : {&inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4, &leftAllpass1,
                       &leftAllpass2, &rightAllpass1, &rightAllpass2, &preDelay, &leftDelay1, &leftDelay2,
                       &rightDelay1, &rightDelay2, &earlyLeft, &earlyRight})
        line->silence();
    for (auto* filter : {&inputFilterLeft, &inputFilterRight, &dampingLeft, &dampingRight})
        filter->clearState();
    feedbackToLeft = 0.0f;
    feedbackToRight = 0.0f;
}

void PlateReverb::skipSilentSamples(int numSamples)
{
    if (numSamples < 1)
        return;
    // process() refreshes the coefficients when the counter has reached the interval and then
    // counts the sample, so after the first sample the counter runs 1, 2 ... interval, 1, ...
    const int32_t interval = samplesPerMs;
    if (interval < 1)
    {
        coefficientCounter = 1;
        return;
    }
    // Traced with interval 48, counter 47 and 3 samples: afterFirst is 48, and (47 + 2) % 48 + 1
    // gives 2, as three processed samples would.
    const int32_t afterFirst = coefficientCounter >= interval ? 1 : coefficientCounter + 1;
    coefficientCounter = (afterFirst - 1 + (numSamples - 1)) % interval + 1;
}

// Every line except the pre-delay, which wraps per sample and so takes no part in the stretches.
template <typename Function> void PlateReverb::forEachRunLine(Function&& function)
{
    for (auto* line : {&inputDiffuser1, &inputDiffuser2, &inputDiffuser3, &inputDiffuser4, &leftAllpass1,
                       &leftAllpass2, &rightAllpass1, &rightAllpass2, &leftDelay1, &leftDelay2, &rightDelay1,
                       &rightDelay2, &earlyLeft, &earlyRight})
        function(*line);
}

void PlateReverb::process(const float* const* input, float* const* output, int numSamples)
{
    if (numSamples < 1)
        return;

    // Once for the block, whatever the owner does: arithmetic on denormals costs many times more.
    juce::ScopedNoDenormals noDenormals;

    const float blockLength = static_cast<float>(numSamples);
    const RampTargets targets = rampTargets();
    const float mixTarget = targets.mix;
    const float inputCutoffTarget = targets.inputCutoff;
    const float dampingCutoffTarget = targets.dampingCutoff;
    const float preDelayTarget = targets.preDelay;
    const float decayTarget = targets.decay;
    // Each ramp covers its whole gap in one block: mix from 0 to 1 over 512 samples steps 1/512.
    const float mixStep = (mixTarget - mixRamp) / blockLength;
    const float inputCutoffStep = (inputCutoffTarget - inputCutoffRamp) / blockLength;
    const float dampingCutoffStep = (dampingCutoffTarget - dampingCutoffRamp) / blockLength;
    const float preDelayStep = (preDelayTarget - preDelayRamp) / blockLength;
    const float decayStep = (decayTarget - decayRamp) / blockLength;
    const int lastSample = numSamples - 1;

    // The four filters step together as lanes; their state goes back to the filters through
    // storeState after the block.
    SvfFilter* const filterSet[4] = {&inputFilterLeft, &inputFilterRight, &dampingLeft, &dampingRight};
    SvfFilter::FourLanes filters(filterSet);
    const float* inLeft = input[0];
    const float* inRight = input[1];
    float* outLeft = output[0];
    float* outRight = output[1];

    // The running state lives in locals for the block: the output and delay-line stores are floats
    // too, so the compiler would otherwise reload and store every member on every sample.
    float mixNow = mixRamp;
    float inputCutoffNow = inputCutoffRamp;
    float dampingCutoffNow = dampingCutoffRamp;
    float preDelayNow = preDelayRamp;
    float decayNow = decayRamp;
    float toRight = feedbackToRight;
    float toLeft = feedbackToLeft;
    float diffusion2 = decayDiffusion2;
    int32_t counter = coefficientCounter;
    // Tracks the longest pre-delay length of the block for widenUsedLength at the end.
    int32_t longestPreDelay = preDelay.length;
    const float diffusion1 = decayDiffusion1;
    const float late = lateBalance;
    const float early = 1.0f - lateBalance;
    const float gain = outputGain;
    const int32_t coefficientInterval = samplesPerMs;

    // The block goes in stretches that end where some line or tap wraps. The pre-delay, whose
    // length may change every sample, keeps its per-sample wrap.
    for (int runStart = 0; runStart < numSamples;)
    {
        int runLength = numSamples - runStart;
        // Within a stretch no line wraps, so each line's run can be indexed directly by k.
        forEachRunLine([&runLength](ReverbDelayLine& line)
                       { runLength = std::min(runLength, static_cast<int>(line.samplesBeforeWrap())); });

        auto diffuser1Run = inputDiffuser1.startRun();
        auto diffuser2Run = inputDiffuser2.startRun();
        auto diffuser3Run = inputDiffuser3.startRun();
        auto diffuser4Run = inputDiffuser4.startRun();
        auto leftAllpass1Run = leftAllpass1.startRun();
        auto leftAllpass2Run = leftAllpass2.startRun();
        auto rightAllpass1Run = rightAllpass1.startRun();
        auto rightAllpass2Run = rightAllpass2.startRun();
        auto leftDelay1Run = leftDelay1.startRun();
        auto leftDelay2Run = leftDelay2.startRun();
        auto rightDelay1Run = rightDelay1.startRun();
        auto rightDelay2Run = rightDelay2.startRun();
        auto earlyLeftRun = earlyLeft.startRun();
        auto earlyRightRun = earlyRight.startRun();

        for (int k = 0; k < runLength; ++k)
        {
            const int i = runStart + k;
            const float inL = inLeft[i];
            const float inR = inRight[i];

            // The last step lands on the targets exactly, so rounding never accumulates across blocks.
            if (i < lastSample)
            {
                mixNow += mixStep;
                inputCutoffNow += inputCutoffStep;
                dampingCutoffNow += dampingCutoffStep;
                preDelayNow += preDelayStep;
                decayNow += decayStep;
            }
            else
            {
                mixNow = mixTarget;
                inputCutoffNow = inputCutoffTarget;
                dampingCutoffNow = dampingCutoffTarget;
                preDelayNow = preDelayTarget;
                decayNow = decayTarget;
            }

            // The sine behind the filter coefficients is paid once per millisecond, not per sample.
            if (counter >= coefficientInterval)
            {
                updateFilter(inputFilterLeft, inputCutoffNow);
                updateFilter(inputFilterRight, inputCutoffNow);
                updateFilter(dampingLeft, dampingCutoffNow);
                updateFilter(dampingRight, dampingCutoffNow);
                // The lanes keep their own copy of the coefficients and must reload them after the
                // filters change.
                filters.loadCoefficients();
                counter = 0;
            }
            ++counter;

            const int32_t preDelayLength = preDelayLengthFor(preDelayNow);
            longestPreDelay = std::max(longestPreDelay, preDelayLength);
            diffusion2 = decayDiffusion2For(decayNow);

            // The damping filters' inputs are the tank delays' outputs, which no write in this sample
            // reaches before they are read, so all four filters can step here together.
            float filtered[4];
            // Lane order fixes the outputs: input left, input right, then the damping of the left
            // and right first tank delays.
            filters.process({inL, inR, leftDelay1Run.output(k), rightDelay1Run.output(k)}, filtered);
            const float fL = filtered[0];
            const float fR = filtered[1];
            const float leftDamped = filtered[2];
            const float rightDamped = filtered[3];

            const float earlyL =
                earlyReflection(earlyLeftRun, k, 0.5f * fL + 0.3f * fR, (0.4f * fL + 0.2f * fR) * 0.5f);
            const float earlyR =
                earlyReflection(earlyRightRun, k, 0.3f * fL + 0.5f * fR, (0.2f * fL + 0.4f * fR) * 0.5f);

            // Read before the length changes and before the write, so this sample's output still
            // comes from the earlier state.
            const float p = preDelay.readOutput();
            preDelay.length = preDelayLength;
            preDelay.writeAndAdvance((fL + fR) * 0.5f);

            // The first two diffusers use 0.75, the last two 0.625.
            float s = diffuser1Run.allpass(k, p, kDiffuserGain12);
            s = diffuser2Run.allpass(k, s, kDiffuserGain12);
            s = diffuser3Run.allpass(k, s, kDiffuserGain34);
            s = diffuser4Run.allpass(k, s, kDiffuserGain34);

            // toLeft is the right branch's end from the previous sample, so the two branches
            // cross-feed with one sample of delay.
            leftDelay1Run.write(k, leftAllpass1Run.allpass(k, s + toLeft, diffusion1));
            const float leftDiffused = leftAllpass2Run.allpass(k, leftDamped, diffusion2);
            // Read before the write at the same k, which would otherwise replace the value due
            // out.
            const float kL = leftDelay2Run.output(k);
            leftDelay2Run.write(k, leftDiffused);

            rightDelay1Run.write(k, rightAllpass1Run.allpass(k, s + toRight, diffusion1));
            const float rightDiffused = rightAllpass2Run.allpass(k, rightDamped, diffusion2);
            const float kR = rightDelay2Run.output(k);
            rightDelay2Run.write(k, rightDiffused);

            // decay stays at most 0.8045, so each pass round the tank loses level.
            toRight = kL * decayNow;
            toLeft = kR * decayNow;

            // Taps are read after every line has been written; each sum keeps the order of its terms.
            const float tankL = kTankTapWeight * (rightDelay1Run.tap(0, k) + rightDelay1Run.tap(1, k) -
                                                  rightAllpass2Run.tap(0, k) + rightDelay2Run.tap(0, k) -
                                                  leftDelay1Run.tap(0, k) - leftAllpass2Run.tap(0, k) -
                                                  leftDelay2Run.tap(0, k));
            const float tankR = kTankTapWeight * (leftDelay1Run.tap(1, k) + leftDelay1Run.tap(2, k) -
                                                  leftAllpass2Run.tap(1, k) + leftDelay2Run.tap(1, k) -
                                                  rightDelay1Run.tap(2, k) - rightAllpass2Run.tap(1, k) -
                                                  rightDelay2Run.tap(1, k));

            // mix 0 gives the dry input and 1 the wet blend; at 0.25 the output is 0.75 dry plus
            // 0.25 wet, all times gain.
            outLeft[i] = (inL + (late * tankL + early * earlyL - inL) * mixNow) * gain;
            outRight[i] = (inR + (late * tankR + early * earlyR - inR) * mixNow) * gain;
        }

        // Advances every stretched line past the samples just used before the next stretch looks
        // for wraps.
        forEachRunLine([runLength](ReverbDelayLine& line) { line.endRun(runLength); });
        runStart += runLength;
    }

    filters.storeState();
    preDelay.widenUsedLength(longestPreDelay);
    // Writing the locals back lets the next block, isSteady and skipSilentSamples continue from
    // where this block ended.
    mixRamp = mixNow;
    inputCutoffRamp = inputCutoffNow;
    dampingCutoffRamp = dampingCutoffNow;
    preDelayRamp = preDelayNow;
    decayRamp = decayNow;
    feedbackToRight = toRight;
    feedbackToLeft = toLeft;
    decayDiffusion2 = diffusion2;
    coefficientCounter = counter;
}
