#include "ReverbDelayLine.h"

#include <algorithm>
#include <cmath>

int32_t ReverbDelayLine::clampLength(double samples)
{
    // Clamped in double first so huge rates cannot overflow the conversion.
    return static_cast<int32_t>(std::clamp(samples, 0.0, static_cast<double>(kCapacitySamples)));
}

void ReverbDelayLine::clear()
{
    buffer.fill(0.0f);
}

void ReverbDelayLine::setLength(int32_t newLength)
{
    length = std::clamp<int32_t>(newLength, 0, kCapacitySamples);
    widenUsedLength(length);
}

void ReverbDelayLine::setTapOffset(int tap, int32_t offsetSamples)
{
    tapOffset[static_cast<size_t>(tap)] = offsetSamples;
    numTaps = std::max(numTaps, tap + 1);
}

void ReverbDelayLine::restart()
{
    clear();
    usedLength = length;
    writeIndex = 0;
    tapIndex = tapOffset;
}

bool ReverbDelayLine::isQuieterThan(float limit) const
{
    // Chunks, so that a loud line answers after its first few samples; within a chunk the test
    // runs without branches and vectorises.
    constexpr int32_t kChunkSamples = 256;
    const int32_t extent = usedExtent();
    for (int32_t start = 0; start < extent; start += kChunkSamples)
    {
        const int32_t end = std::min(extent, start + kChunkSamples);
        bool loud = false;
        for (int32_t i = start; i < end; ++i)
            loud |= !(std::abs(buffer[static_cast<size_t>(i)]) < limit);
        if (loud)
            return false;
    }
    return true;
}

void ReverbDelayLine::silence()
{
    std::fill_n(buffer.begin(), usedExtent(), 0.0f);
}
