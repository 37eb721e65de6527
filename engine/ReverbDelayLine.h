#pragma once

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
    void setLength(int32_t newLength);
    void setTapOffset(int tap, int32_t offsetSamples);
    // Empties the buffer and puts the write index at 0 and every tap at its start offset.
    void restart();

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
    int numTaps = 0;
    std::array<int32_t, kMaxTaps> tapOffset{};
    std::array<int32_t, kMaxTaps> tapIndex{};
};
