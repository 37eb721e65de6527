/*
 * Moves a value in equal steps towards a target: setTarget splits the distance into
 * rampLengthSamples steps, advance takes one step per sample and lands exactly on the target at
 * the last step, skip jumps ahead with the same arithmetic, and prepare ends any ramp.
 */
#include "LinearValueSmoother.h"

#include <algorithm>

namespace tavir
{

LinearValueSmoother::LinearValueSmoother(double initialSampleRate, float initialValue,
                                         int initialRampLengthSamples)
    : sampleRate(initialSampleRate), currentValue(initialValue), target(initialValue),
      rampLengthSamples(initialRampLengthSamples)
{
}

void LinearValueSmoother::setTarget(float newTarget)
{
    if (newTarget == target.load(std::memory_order_relaxed))
        return;
    const int length = rampLengthSamples.load(std::memory_order_relaxed);
    target.store(newTarget, std::memory_order_relaxed);
    if (length >= 1)
    {
        // From 0 to 1 over 4 samples the step is 0.25, so advance gives 0.25, 0.5, 0.75 and then
        // exactly 1.
        step.store((newTarget - currentValue.load(std::memory_order_relaxed)) / static_cast<float>(length),
                   std::memory_order_relaxed);
        remaining.store(length, std::memory_order_relaxed);
    }
    else
    {
        // A length of 0 or less leaves a remaining count that is not positive, so isRamping is
        // false and advance returns the target.
        currentValue.store(newTarget, std::memory_order_relaxed);
        remaining.store(length, std::memory_order_relaxed);
    }
}

void LinearValueSmoother::skip(int numSamples)
{
    const int left = remaining.load(std::memory_order_relaxed);
    if (left <= 0 || numSamples <= 0)
        return;

    // Step by step, as advance() does, so the values are the very same.
    const int steps = std::min(numSamples, left);
    const float increment = step.load(std::memory_order_relaxed);
    const float end = target.load(std::memory_order_relaxed);
    float value = currentValue.load(std::memory_order_relaxed);
    int stillLeft = left;
    for (int i = 0; i < steps; ++i)
    {
        --stillLeft;
        value = stillLeft == 0 ? end : value + increment;
    }

    // A new target set meanwhile wins: its step was taken from the current value still in place.
    int expected = left;
    // If remaining changed after it was read, whether by setTarget, prepare or advance, the value
    // computed here is dropped.
    if (remaining.compare_exchange_strong(expected, stillLeft, std::memory_order_relaxed))
        currentValue.store(value, std::memory_order_relaxed);
}

void LinearValueSmoother::prepare(double newSampleRate, int newRampLengthSamples)
{
    sampleRate.store(newSampleRate, std::memory_order_relaxed);
    rampLengthSamples.store(newRampLengthSamples, std::memory_order_relaxed);
    remaining.store(kIdle, std::memory_order_relaxed);
    currentValue.store(target.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace tavir
