#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tavir
{
// The largest magnitude over runs of samples, and whether all of them were finite, found with
// integer arithmetic: with the sign bit cleared a float's bits order as its magnitude does, and
// every infinity and NaN lies above the largest finite value. An integer maximum passes no NaN over,
// as a float maximum would, and the loops stay vectorised where a float one that heeds NaN would not.
class SampleMagnitude
{
public:
    void add(float sample)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof(bits));
        largestBits = std::max(largestBits, bits & kMagnitudeBits);
    }

    void add(const float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            add(samples[i]);
    }

    bool isFinite() const { return largestBits < kInfinityBits; }

    // The largest magnitude added; infinity once anything non-finite was.
    float peak() const
    {
        if (!isFinite())
            return std::numeric_limits<float>::infinity();
        float magnitude = 0.0f;
        std::memcpy(&magnitude, &largestBits, sizeof(magnitude));
        return magnitude;
    }

private:
    static constexpr std::uint32_t kMagnitudeBits = 0x7fffffffu;
    static constexpr std::uint32_t kInfinityBits = 0x7f800000u;
    std::uint32_t largestBits = 0;
};
} // namespace tavir
