#pragma once

#include <atomic>

namespace tavir
{

// Linear glide of one gain towards a target over a fixed number of samples, landing exactly on the
// target. The target is set from any thread while the audio thread advances, hence the relaxed
// atomics; a torn update can at worst restart a ramp.
class LinearValueSmoother
{
public:
    static constexpr int kIdle = -1;

    LinearValueSmoother(double initialSampleRate, float initialValue, int initialRampLengthSamples);

    // A target equal to the current target changes nothing; otherwise the ramp restarts, or the
    // value jumps when the ramp length is below 1.
    void setTarget(float newTarget);

    // One sample's value: the next ramp step, or the target when no ramp runs.
    float advance()
    {
        int left = remaining.load(std::memory_order_relaxed);
        if (left > 0)
        {
            --left;
            remaining.store(left, std::memory_order_relaxed);
            const float value = left == 0 ? target.load(std::memory_order_relaxed)
                                          : currentValue.load(std::memory_order_relaxed) +
                                                step.load(std::memory_order_relaxed);
            currentValue.store(value, std::memory_order_relaxed);
            return value;
        }
        return target.load(std::memory_order_relaxed);
    }

    bool isRamping() const { return remaining.load(std::memory_order_relaxed) > 0; }

    // Leaves the smoother as numSamples calls of advance() would.
    void skip(int numSamples);

    // New rate and ramp length; no ramp runs afterwards and the value stands at the target.
    void prepare(double newSampleRate, int newRampLengthSamples);

    float getCurrentValue() const { return currentValue.load(std::memory_order_relaxed); }
    float getTarget() const { return target.load(std::memory_order_relaxed); }
    int getRampLengthSamples() const { return rampLengthSamples.load(std::memory_order_relaxed); }

    std::atomic<double> sampleRate;
    std::atomic<float> currentValue;
    std::atomic<float> target;
    std::atomic<float> step{0.0f};
    std::atomic<int> remaining{kIdle};
    std::atomic<int> rampLengthSamples;
};

} // namespace tavir
