#include "ReverbDelayLine.h"

#include <algorithm>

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
}

void ReverbDelayLine::setTapOffset(int tap, int32_t offsetSamples)
{
    tapOffset[static_cast<size_t>(tap)] = offsetSamples;
    numTaps = std::max(numTaps, tap + 1);
}

void ReverbDelayLine::restart()
{
    clear();
    writeIndex = 0;
    tapIndex = tapOffset;
}
