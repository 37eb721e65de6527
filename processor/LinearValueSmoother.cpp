#include "LinearValueSmoother.h"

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
        step.store((newTarget - currentValue.load(std::memory_order_relaxed)) / static_cast<float>(length),
                   std::memory_order_relaxed);
        remaining.store(length, std::memory_order_relaxed);
    }
    else
    {
        currentValue.store(newTarget, std::memory_order_relaxed);
        remaining.store(length, std::memory_order_relaxed);
    }
}

void LinearValueSmoother::prepare(double newSampleRate, int newRampLengthSamples)
{
    sampleRate.store(newSampleRate, std::memory_order_relaxed);
    rampLengthSamples.store(newRampLengthSamples, std::memory_order_relaxed);
    remaining.store(kIdle, std::memory_order_relaxed);
    currentValue.store(target.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace tavir
