/*
 * Keeps, for each segment, a multiplier and an offset so that one step is output = output * coef +
 * base, an exponential approach to an aim beyond the segment's end level. Every setter rewrites
 * the base from the coefficient and ratio stored with it, so each pair stays consistent whichever
 * setter runs last. process() steps through a one-sample Block.
 */
#include "AdsrEnvelope.h"

#include <cmath>

namespace tavir
{

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

AdsrEnvelope::AdsrEnvelope()
{
    const float ratioA = targetRatioA.load(relaxed);
    const float ratioDR = targetRatioDR.load(relaxed);
    // A rate of 1 gives coef = r / (1 + r) and an attack base of exactly 1: from silence the
    // attack reaches 1 in a single step.
    attackCoef.store(calculateCoefficient(1.0f, ratioA), relaxed);
    decayCoef.store(calculateCoefficient(1.0f, ratioDR), relaxed);
    releaseCoef.store(calculateCoefficient(1.0f, ratioDR), relaxed);
    attackBase.store((1.0f + ratioA) * (1.0f - attackCoef.load(relaxed)), relaxed);
    decayBase.store((sustainLevel.load(relaxed) - ratioDR) * (1.0f - decayCoef.load(relaxed)), relaxed);
    releaseBase.store(-ratioDR * (1.0f - releaseCoef.load(relaxed)), relaxed);
}

float AdsrEnvelope::calculateCoefficient(float rate, float targetRatio)
{
    // A non-positive length reaches the segment's end in one step.
    if (rate <= 0.0f)
        return 0.0f;
    // After `rate` steps the distance to the aimed level shrinks from 1 + r to r. For example,
    // rate 100 and r 0.01 give coef ≈ 0.9549.
    return std::exp(-std::log((1.0f + targetRatio) / targetRatio) / rate);
}

void AdsrEnvelope::setAttackRate(float samples)
{
    attackRate.store(samples, relaxed);
    const float coef = calculateCoefficient(samples, targetRatioA.load(relaxed));
    attackCoef.store(coef, relaxed);
    attackBase.store((1.0f + targetRatioA.load(relaxed)) * (1.0f - coef), relaxed);
}

void AdsrEnvelope::setDecayRate(float samples)
{
    decayRate.store(samples, relaxed);
    const float coef = calculateCoefficient(samples, targetRatioDR.load(relaxed));
    decayCoef.store(coef, relaxed);
    // Decay aims targetRatioDR below the sustain level, so it crosses that level and stops there.
    decayBase.store((sustainLevel.load(relaxed) - targetRatioDR.load(relaxed)) * (1.0f - coef), relaxed);
}

void AdsrEnvelope::setReleaseRate(float samples)
{
    releaseRate.store(samples, relaxed);
    const float coef = calculateCoefficient(samples, targetRatioDR.load(relaxed));
    releaseCoef.store(coef, relaxed);
    releaseBase.store(-targetRatioDR.load(relaxed) * (1.0f - coef), relaxed);
}

void AdsrEnvelope::setSustainLevel(float level)
{
    sustainLevel.store(level, relaxed);
    decayBase.store((level - targetRatioDR.load(relaxed)) * (1.0f - decayCoef.load(relaxed)), relaxed);
}

void AdsrEnvelope::setTargetRatioA(float ratio)
{
    if (ratio < kMinimumTargetRatio)
        ratio = kMinimumTargetRatio;
    targetRatioA.store(ratio, relaxed);
    attackBase.store((1.0f - attackCoef.load(relaxed)) * (1.0f + ratio), relaxed);
}

void AdsrEnvelope::setTargetRatioDR(float ratio)
{
    if (ratio < kMinimumTargetRatio)
        ratio = kMinimumTargetRatio;
    targetRatioDR.store(ratio, relaxed);
    decayBase.store((sustainLevel.load(relaxed) - ratio) * (1.0f - decayCoef.load(relaxed)), relaxed);
    releaseBase.store(-ratio * (1.0f - releaseCoef.load(relaxed)), relaxed);
}

void AdsrEnvelope::setDelay(float samples)
{
    // Also resets the countdown, so the next start waits the new length.
    delay = samples;
    delayRemaining = samples;
}

void AdsrEnvelope::start()
{
    // A retrigger always restarts the attack from silence rather than from the current level.
    output = 0.0f;
    if (delay > 0.0f)
    {
        delayRemaining = delay;
        state = kStateDelay;
    }
    else
    {
        state = kStateAttack;
    }
}

void AdsrEnvelope::release()
{
    if (state != kStateIdle)
        state = kStateRelease;
}

float AdsrEnvelope::process()
{
    // A fresh Block each sample loads the settings and stores the state back when it goes.
    return Block(*this).process();
}

} // namespace tavir
