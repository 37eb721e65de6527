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

    // A stretch of samples in which neither the write index nor any tap wraps: sample k of the
    // stretch reads and writes the line at at[k] and reads tap t at taps[t][k], so the inner loop
    // carries no index arithmetic and no wrap tests. Within a sample the line is read, then written,
    // then its taps are read, as with the per-sample calls.
    struct Run
    {
        float output(int k) const { return at[k]; }
        void write(int k, float x) { at[k] = x; }
        float tap(int t, int k) const { return taps[static_cast<size_t>(t)][k]; }

        // The all-pass form, with gain g: out = d - g x in; store in + g x out.
        float allpass(int k, float in, float gain)
        {
            const float out = at[k] - gain * in;
            at[k] = in + gain * out;
            return out;
        }

        float* at;
        std::array<const float*, kMaxTaps> taps;
    };

    // How many samples the current stretch holds (at least 1).
    int32_t samplesBeforeWrap() const;
    // The current stretch; use it for no more than samplesBeforeWrap() samples, then endRun().
    Run startRun();
    // Leaves the indices where `samples` samples of the per-sample form would have left them.
    void endRun(int32_t samples);

    std::array<float, kCapacitySamples> buffer{};
    int32_t writeIndex = 0;
    int32_t length = 0;
    int32_t usedLength = 0;
    int numTaps = 0;
    std::array<int32_t, kMaxTaps> tapOffset{};
    std::array<int32_t, kMaxTaps> tapIndex{};
};
