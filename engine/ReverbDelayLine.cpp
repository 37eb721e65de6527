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

namespace
{
// The index a moving index reads next: one on, back to 0 at the length (as writeAndAdvance wraps).
int32_t nextIndex(int32_t index, int32_t length)
{
    return index + 1 >= length ? 0 : index + 1;
}
} // namespace

int32_t ReverbDelayLine::samplesBeforeWrap() const
{
    // A length of 0 keeps every index at 0, as a length of 1 does.
    const int32_t ringLength = std::max<int32_t>(length, 1);
    int32_t samples = std::max<int32_t>(ringLength - writeIndex, 1);
    for (int tap = 0; tap < numTaps; ++tap)
        samples = std::min(samples, ringLength - nextIndex(tapIndex[static_cast<size_t>(tap)], length));
    return samples;
}

ReverbDelayLine::Run ReverbDelayLine::startRun()
{
    Run run{&buffer[static_cast<size_t>(writeIndex)], {}};
    for (int tap = 0; tap < numTaps; ++tap)
        run.taps[static_cast<size_t>(tap)] =
            &buffer[static_cast<size_t>(nextIndex(tapIndex[static_cast<size_t>(tap)], length))];
    return run;
}

void ReverbDelayLine::endRun(int32_t samples)
{
    writeIndex = writeIndex + samples >= length ? 0 : writeIndex + samples;
    // A tap index holds the place it read last.
    for (int tap = 0; tap < numTaps; ++tap)
    {
        auto& index = tapIndex[static_cast<size_t>(tap)];
        index = nextIndex(index, length) + samples - 1;
    }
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
