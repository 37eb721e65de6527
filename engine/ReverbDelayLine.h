#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// Fixed-capacity delay line of PlateReverb with up to six taps that move with the write index.
// Every index wraps with ">= length" and lengths never exceed the capacity, so no access leaves
// the buffer whatever lengths or tap offsets it is given.
class ReverbDelayLine
{
public:
    static constexpr int kCapacitySamples = 96000;
    static constexpr int kMaxTaps = 6;

    // Clamps to 0..capacity.
    static int32_t clampLength(double samples);

    void clear();
    // Also widens the used extent to the new length.
    void setLength(int32_t newLength);
    void setTapOffset(int tap, int32_t offsetSamples);
    // Empties the buffer and puts the write index at 0 and every tap at its start offset.
    void restart();

    // The owner of a line whose length it sets directly (the pre-delay) reports the longest length
    // it used, so that the used extent still covers what a shorter length left behind.
    void widenUsedLength(int32_t usedSamples) { usedLength = std::max(usedLength, usedSamples); }
    // Samples from index 0 that may hold signal: writes land below the longest length the line has
    // had since it was last emptied, and at index 0 when the length is 0.
    int32_t usedExtent() const { return std::max<int32_t>(usedLength, 1); }
    // True when every stored sample that could still be read is smaller in magnitude than limit
    // (a NaN is not).
    bool isQuieterThan(float limit) const;
    // Zeroes the used extent: at usual rates a small part of the buffer that clear() empties.
    void silence();

    float readOutput() const { return buffer[static_cast<size_t>(writeIndex)]; }

    void writeAndAdvance(float x)
    {
        buffer[static_cast<size_t>(writeIndex)] = x;
        if (++writeIndex >= length)
            writeIndex = 0;
    }

    float processAllpass(float in, float gain)
    {
        const float delayed = readOutput();
        const float out = delayed - gain * in;
        writeAndAdvance(in + gain * out);
        return out;
    }

    // Moves one tap on by a sample (wrapping at the length) and reads it; called once per tap and
    // sample, after the line's write.
    float nextTap(int tap)
    {
        auto& index = tapIndex[static_cast<size_t>(tap)];
        if (++index >= length)
            index = 0;
        return buffer[static_cast<size_t>(index)];
    }

    std::array<float, kCapacitySamples> buffer{};
    int32_t writeIndex = 0;
    int32_t length = 0;
    int32_t usedLength = 0;
    int numTaps = 0;
    std::array<int32_t, kMaxTaps> tapOffset{};
    std::array<int32_t, kMaxTaps> tapIndex{};
};
