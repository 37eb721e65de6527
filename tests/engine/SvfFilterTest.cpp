#include "SvfFilter.h"

#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// 2 sin(pi / 8): the coefficient of a cutoff at the Nyquist frequency, four passes a sample.
constexpr float kNyquistCoefficient = 0.76536686f;

SvfFilter filterAt(float rate, float cutoffHz)
{
    SvfFilter filter;
    filter.setSampleRate(rate);
    filter.cutoff = cutoffHz;
    filter.updateCoefficient();
    return filter;
}
} // namespace

// Worked by hand: 2 sin(pi x cutoff / (4 x rate)) up to the Nyquist frequency and that of the
// Nyquist frequency above it; a cutoff that is not above 0 stops the filter. The cutoff itself
// stays as it was given.
TEST(SvfFilter, CoefficientFollowsTheCutoffUpToTheNyquistFrequency)
{
    struct Case
    {
        float rate;
        float cutoffHz;
        float coefficient;
    };
    const Case cases[] = {
        {44100.0f, 16660.0f, 0.58474341f},
        {48000.0f, 18500.0f, 0.59620765f},
        {384000.0f, 18500.0f, 0.07565833f},
        {8000.0f, 1000.0f, 0.19603428f},
        {44100.0f, 22050.0f, kNyquistCoefficient},
        {32000.0f, 16660.0f, kNyquistCoefficient},
        {22050.0f, 16660.0f, kNyquistCoefficient},
        {8000.0f, 14820.0f, kNyquistCoefficient},
        {44100.0f, 1.0e9f, kNyquistCoefficient},
        {44100.0f, 0.0f, 0.0f},
        {44100.0f, -100.0f, 0.0f},
        {44100.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
    {
        const auto filter = filterAt(c.rate, c.cutoffHz);
        EXPECT_NEAR(filter.coefficient, c.coefficient, 1.0e-7f) << c.cutoffHz << " Hz at " << c.rate << " Hz";
        if (!std::isnan(c.cutoffHz))
        {
            EXPECT_EQ(filter.cutoff, c.cutoffHz);
        }
    }
}

// The plate's cutoffs at every rate: the filter settles, and no sine comes out louder than it went
// in (so the damping in the reverb's tank can never feed it more than it takes).
TEST(SvfFilter, StaysStableAndNeverGainsAtAnyRate)
{
    constexpr int kSamples = 4000;
    for (const float rate : {8000.0f, 22050.0f, 30000.0f, 32000.0f, 44100.0f, 384000.0f})
        for (const float cutoffHz : {100.0f, 14820.0f, 16660.0f, 18500.0f})
            for (const double probe : {0.01, 0.08, 0.2, 0.45})
            {
                SCOPED_TRACE(testing::Message()
                             << cutoffHz << " Hz at " << rate << " Hz, sine at " << probe << " of the rate");
                auto filter = filterAt(rate, cutoffHz);
                const auto input = signal_helpers::sine(kSamples, probe * rate, rate);
                std::vector<float> output(input.size());
                for (size_t i = 0; i < input.size(); ++i)
                    output[i] = filter.process(input[i]);
                ASSERT_TRUE(signal_helpers::allFinite(output.data(), kSamples));
                EXPECT_LE(signal_helpers::peak(output.data() + kSamples / 2, kSamples / 2), 1.001f);
            }
}
