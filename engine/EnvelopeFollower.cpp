/*
 * Tracks the level of up to two channels with a per-channel envelope that rises with the attack
 * setting and falls with the release setting, either as a one-pole glide or, on channel 0, as a
 * linear slew. Times become coefficients and slopes from sampleRate, so prepare or the setters
 * must run again after a rate change. Output and read-out methods scale the envelope by a gain
 * that glides one step per call.
 */
#include "EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace tavir
{

namespace
{
constexpr double kTargetLevel = 0.01;
constexpr double kMinimumTimeMs = 0.01;
constexpr double kRampSeconds = 0.001;
constexpr float kMeterHeadroomDb = 3.0f;
constexpr float kMeterFloorDb = -97.0f;
constexpr float kSilenceDb = -100.0f;

// Per-sample factor that leaves 1% of a step after ms: at 44100 Hz and 5 ms, 220.5 samples give
// 0.01^(1/220.5) ≈ 0.979.
double coefficientFor(double rate, double ms)
{
    return std::pow(kTargetLevel, 1.0 / (rate * ms * 0.001));
}

// Linear rise per sample that crosses full scale in ms, about 0.0045 at 44100 Hz and 5 ms; with no
// samples the step is 1.
double slopeFor(double rate, double ms)
{
    const double samples = ms * 0.001 * rate;
    return samples > 0.0 ? 1.0 / samples : 1.0;
}

// Zero or negative times become 0.01 ms, which keeps coefficientFor from dividing by zero.
double positiveTime(double ms)
{
    return ms <= 0.0 ? kMinimumTimeMs : ms;
}
} // namespace

// The last step returns the target itself, so float error never leaves the gain off target.
float EnvelopeFollower::GainRamp::next()
{
    if (remaining <= 0)
        return target;
    --remaining;
    current = remaining == 0 ? target : current + step;
    return current;
}

// Asking again for the current target leaves a running glide alone; otherwise a new glide starts
// from current, e.g. 0.01 to 1 over 44 steps moves 0.0225 each.
void EnvelopeFollower::GainRamp::rampTo(float newTarget)
{
    if (newTarget == target)
        return;
    target = newTarget;
    if (length < 1)
    {
        current = newTarget;
        remaining = 0;
        return;
    }
    step = (newTarget - current) / static_cast<float>(length);
    remaining = length;
}

EnvelopeFollower::EnvelopeFollower()
{
    updateAttack();
    updateRelease();
}

void EnvelopeFollower::updateAttack()
{
    attackCoef = coefficientFor(sampleRate, attackMs);
    attackSlope = slopeFor(sampleRate, attackMs);
}

void EnvelopeFollower::updateRelease()
{
    releaseCoef = coefficientFor(sampleRate, releaseMs);
    releaseSlope = slopeFor(sampleRate, releaseMs);
}

void EnvelopeFollower::prepare(int newSampleRate, double newAttackMs, double newReleaseMs, double newGain)
{
    sampleRate = newSampleRate;
    attackMs = positiveTime(newAttackMs);
    releaseMs = positiveTime(newReleaseMs);
    updateAttack();
    updateRelease();

    rampSampleRate = newSampleRate;
    // One millisecond of steps, truncated: 44 at 44100 Hz. current first snaps to the old target,
    // so the new gain glides from there.
    gain.length = static_cast<int>(rampSampleRate * kRampSeconds);
    gain.current = gain.target;
    gain.remaining = 0;
    gain.rampTo(static_cast<float>(newGain));
}

void EnvelopeFollower::reset()
{
    envelope[0] = envelope[1] = 0.0;
    updateAttack();
    updateRelease();
}

void EnvelopeFollower::setAttack(double ms)
{
    attackMs = positiveTime(ms);
    updateAttack();
}

void EnvelopeFollower::setRelease(double ms)
{
    releaseMs = positiveTime(ms);
    updateRelease();
}

void EnvelopeFollower::setGain(double newGain)
{
    gain.rampTo(static_cast<float>(newGain));
}

void EnvelopeFollower::processBlock(int numSamples, float* const* channels, bool mono)
{
    const int numChannels = mono ? 1 : 2;
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if ((numSamples - i) % 2 == 0)
                processSample(channel, channels[channel][i]);
}

float EnvelopeFollower::processSample(float x)
{
    return processSample(0, x);
}

float EnvelopeFollower::processSample(int channel, float x)
{
    const double level = std::abs(static_cast<double>(x));
    double& env = envelope[channel];
    // Uses the attack factor while the magnitude is above the envelope and the release factor
    // otherwise.
    env = level + (env - level) * (level > env ? attackCoef : releaseCoef);
    return static_cast<float>(env);
}

float EnvelopeFollower::processSampleWithGain(float x)
{
    processSample(0, x);
    return static_cast<float>(envelope[0] * gain.next());
}

void EnvelopeFollower::slewStep(float x)
{
    const double level = x;
    double& env = envelope[0];
    if (level > env)
        env = std::min(env + attackSlope, level);
    else
        env = std::max(env - releaseSlope, level);
}

float EnvelopeFollower::processSlewWithGain(float x)
{
    slewStep(x);
    return static_cast<float>(envelope[0] * gain.next());
}

float EnvelopeFollower::processSlew(float x)
{
    slewStep(x);
    return static_cast<float>(envelope[0]);
}

float EnvelopeFollower::getLevel()
{
    const double g = gain.next();
    return static_cast<float>(std::min(1.0, g * (envelope[0] + envelope[1]) / 2.0));
}

float EnvelopeFollower::getLevel(int channel)
{
    const double g = gain.next();
    return static_cast<float>(std::min(1.0, g * envelope[channel]));
}

// The result spans -97..+3 dB: above 1 reads +3, and values not above 1e-5 read -97; 0.5 reads
// about -3.02.
float EnvelopeFollower::getLevelDb(int channel)
{
    const float x = static_cast<float>(gain.next() * envelope[channel]);
    if (x > 1.0f)
        return kMeterHeadroomDb;
    if (x <= 0.0f)
        return kMeterFloorDb;
    const float db = 20.0f * std::log10(x);
    return db > kSilenceDb ? db + kMeterHeadroomDb : kMeterFloorDb;
}

} // namespace tavir
