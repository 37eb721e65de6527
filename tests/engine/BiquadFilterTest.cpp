/*
 * Tests the two-channel biquad filter in two ways. The first writes the working values type,
 * frequency (a fraction of the sample rate), q and gainDb directly and calls
 * calculateCoefficients. The second goes through setFrequencyHz, setGainDb and setParameters,
 * which start ramps. advanceRamps, skipRamps, finishRampsAtNextStep and prepare then carry those
 * ramps into the working values and coefficients. Coefficients sit in per-channel arrays b0 to a2,
 * which the calculation fills with the same values. processSample keeps each channel's history
 * apart. Hand-worked cases at a quarter of the rate pin the formulas; the remaining tests check
 * clamping, ramp timing and that skipping ramps matches stepping them.
 */
#include "BiquadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

using tavir::BiquadFilter;

namespace
{
// Holds channel 0's five coefficients. They are compared exactly so two filters can be shown to
// agree to the bit, and printed with 17 digits so that values differing only in their last digits
// still look different in a failure message.
struct Coefficients
{
    double b0, b1, b2, a1, a2;

    static Coefficients of(const BiquadFilter& filter)
    {
        return {filter.b0[0], filter.b1[0], filter.b2[0], filter.a1[0], filter.a2[0]};
    }

    bool operator==(const Coefficients& other) const
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }

    friend std::ostream& operator<<(std::ostream& out, const Coefficients& c)
    {
        return out << std::setprecision(17) << "b " << c.b0 << " " << c.b1 << " " << c.b2 << ", a " << c.a1
                   << " " << c.a2;
    }
};

// Bypasses the ramps. It writes the four working values straight into the filter and recomputes
// the coefficients once, so the result depends only on these values.
void setWorkingValues(BiquadFilter& filter, int type, double frequency, double q, double gainDb)
{
    filter.type = type;
    filter.frequency = frequency;
    filter.q = q;
    filter.gainDb = gainDb;
    filter.calculateCoefficients();
}

// Feeds a constant 1 into channel 0 and returns the last output. For the low-frequency filters
// used here, the step response has settled after 20000 samples, so this is the gain at 0 Hz.
double dcGain(BiquadFilter& filter, int samples = 20000)
{
    double y = 0.0;
    for (int i = 0; i < samples; ++i)
        y = filter.processSample(0, 1.0);
    return y;
}
} // namespace

// A default-constructed filter returns each input exactly, on both channels, not merely within
// rounding.
TEST(BiquadFilter, NewFilterPassesTheSignalUnchanged)
{
    BiquadFilter filter;
    for (double x : {0.5, -0.25, 1.0, 0.0, 0.125})
    {
        EXPECT_EQ(filter.processSample(0, x), x);
        EXPECT_EQ(filter.processSample(1, x), x);
    }
}

// At a quarter of the sample rate K = tan(pi / 4) = 1; with Q = 1 every normaliser is a small
// integer, so the coefficients are worked out by hand (V = 10 for 20 dB).
struct CoefficientCase
{
    const char* name;
    int type;
    double gainDb;
    Coefficients expected;
};

// Lets gtest name a failing parameter by its case name and gain instead of printing raw bytes.
void PrintTo(const CoefficientCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.gainDb << " dB)";
}

class BiquadCoefficients : public testing::TestWithParam<CoefficientCase>
{
};

TEST_P(BiquadCoefficients, MatchHandWorkedValuesAtAQuarterOfTheRate)
{
    const auto& c = GetParam();
    BiquadFilter filter;
    // Frequency 0.25 puts K at 1 and Q is 1, so each expected coefficient is a small fraction.
    // Both channels must hold the same values.
    setWorkingValues(filter, c.type, 0.25, 1.0, c.gainDb);
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_NEAR(filter.b0[channel], c.expected.b0, 1e-5) << c.name;
        EXPECT_NEAR(filter.b1[channel], c.expected.b1, 1e-5) << c.name;
        EXPECT_NEAR(filter.b2[channel], c.expected.b2, 1e-5) << c.name;
        EXPECT_NEAR(filter.a1[channel], c.expected.a1, 1e-5) << c.name;
        EXPECT_NEAR(filter.a2[channel], c.expected.a2, 1e-5) << c.name;
    }
}

// Low-pass with K = 1 and Q = 1: the normaliser 1 / (1 + K / Q + K^2) is 1/3, so the feed-forward
// terms are 1/3, 2/3 and 1/3. The feedback terms are 2(K^2 - 1) / 3 = 0 and (1 - K / Q + K^2) / 3
// = 1/3. For the peak cut, the normaliser is 1 / (1 + V / Q x K + K^2) = 1/12 with V = 10, giving
// 3/12, 1/12 and (1 - 10 + 1) / 12.
constexpr double third = 1.0 / 3.0;
// Shelves: N = 1 / (2 + sqrt 2) = 0.292893 (boost); 1 / (11 + sqrt 20) = 1 / 15.472136 (cut).
INSTANTIATE_TEST_SUITE_P(
    AllTypes, BiquadCoefficients,
    testing::Values(
        CoefficientCase{"lowPass", BiquadFilter::lowPass, 0.0, {third, 2 * third, third, 0.0, third}},
        CoefficientCase{"highPass", BiquadFilter::highPass, 0.0, {third, -2 * third, third, 0.0, third}},
        CoefficientCase{"bandPass", BiquadFilter::bandPass, 0.0, {third, 0.0, -third, 0.0, third}},
        CoefficientCase{"notch", BiquadFilter::notch, 0.0, {2 * third, 0.0, 2 * third, 0.0, third}},
        CoefficientCase{"peakBoost", BiquadFilter::peak, 20.0, {4.0, 0.0, -8 * third, 0.0, third}},
        CoefficientCase{"peakCut", BiquadFilter::peak, -20.0, {0.25, 0.0, 1.0 / 12.0, 0.0, -8.0 / 12.0}},
        CoefficientCase{
            "lowShelfBoost", BiquadFilter::lowShelf, 20.0, {4.531684, 5.272078, 1.911967, 0.0, 0.171573}},
        CoefficientCase{
            "lowShelfCut", BiquadFilter::lowShelf, -20.0, {0.220669, 0.0, 0.037860, 1.163382, 0.421911}},
        CoefficientCase{
            "highShelfBoost", BiquadFilter::highShelf, 20.0, {4.531684, -5.272078, 1.911967, 0.0, 0.171573}},
        CoefficientCase{
            "highShelfCut", BiquadFilter::highShelf, -20.0, {0.220669, 0.0, 0.037860, -1.163382, 0.421911}}),
    [](const testing::TestParamInfo<CoefficientCase>& paramInfo)
    { return std::string(paramInfo.param.name); });

// At 0 dB the peak's numerator and denominator coincide (b1 = a1, b2 = a2, b0 = 1). Each output
// therefore equals its input to within 1e-12.
TEST(BiquadFilter, PeakAtZeroDecibelsIsTransparent)
{
    BiquadFilter filter;
    setWorkingValues(filter, BiquadFilter::peak, 1300.0 / 44100.0, 0.707, 0.0);
    EXPECT_DOUBLE_EQ(filter.b1[0], filter.a1[0]);
    EXPECT_DOUBLE_EQ(filter.b2[0], filter.a2[0]);
    EXPECT_NEAR(filter.b0[0], 1.0, 1e-15);
    for (int i = 0; i < 200; ++i)
    {
        const double x = std::sin(i * 0.37);
        EXPECT_NEAR(filter.processSample(0, x), x, 1e-12);
    }
}

TEST(BiquadFilter, ShelfCutUndoesTheSameBoost)
{
    // For both shelf types, a -12 dB shelf exactly undoes the +12 dB shelf at the same frequency
    // and Q. The cascade returns a two-tone input to within 1e-9.
    for (int type : {BiquadFilter::lowShelf, BiquadFilter::highShelf})
    {
        BiquadFilter boost, cut;
        setWorkingValues(boost, type, 0.02, 0.707, 12.0);
        setWorkingValues(cut, type, 0.02, 0.707, -12.0);
        for (int i = 0; i < 500; ++i)
        {
            const double x = std::sin(i * 0.11) + 0.3 * std::sin(i * 1.9);
            EXPECT_NEAR(cut.processSample(0, boost.processSample(0, x)), x, 1e-9) << "type " << type;
        }
    }
}

TEST(BiquadFilter, LowShelfDcGainIsTheShelfGain)
{
    // At 0 Hz a low shelf has gain V = 10^(gainDb / 20). That is about 3.981 for 12 dB, 0.2512 for
    // -12 dB and 1.995 for 6 dB.
    for (double gainDb : {12.0, -12.0, 6.0})
    {
        BiquadFilter filter;
        setWorkingValues(filter, BiquadFilter::lowShelf, 0.01, 0.707, gainDb);
        EXPECT_NEAR(dcGain(filter), std::pow(10.0, gainDb / 20.0), 1e-6) << gainDb;
    }
}

TEST(BiquadFilter, OutOfRangeFrequencyAndQAreClampedIntoTheWorkingValues)
{
    // calculateCoefficients clamps frequency and q itself and writes the limits back into the
    // working values. At the upper limits the coefficients stay finite.
    BiquadFilter filter;
    setWorkingValues(filter, BiquadFilter::lowPass, 0.0, 0.0, 0.0);
    EXPECT_EQ(filter.frequency.load(), BiquadFilter::kMinimumFrequency);
    EXPECT_EQ(filter.q.load(), BiquadFilter::kMinimumQ);
    setWorkingValues(filter, BiquadFilter::lowPass, 0.7, 50.0, 0.0);
    EXPECT_EQ(filter.frequency.load(), BiquadFilter::kMaximumFrequency);
    EXPECT_EQ(filter.q.load(), BiquadFilter::kMaximumQ);
    EXPECT_TRUE(std::isfinite(filter.b0[0]) && std::isfinite(filter.a1[0]) && std::isfinite(filter.a2[0]));
}

TEST(BiquadFilter, UnknownTypeKeepsThePreviousCoefficients)
{
    // Type 9 is not one of the known types. It leaves the earlier low-pass coefficients in place,
    // including 1/3 at b0 and a2.
    BiquadFilter filter;
    setWorkingValues(filter, BiquadFilter::lowPass, 0.25, 1.0, 0.0);
    setWorkingValues(filter, 9, 0.1, 2.0, 6.0);
    EXPECT_NEAR(filter.b0[0], third, 1e-12);
    EXPECT_NEAR(filter.a2[0], third, 1e-12);
}

TEST(BiquadFilter, FrequencyInHzIsClampedToOneHertzAndTheRateLimit)
{
    struct Case
    {
        double sampleRate, requestedHz, expectedHz;
    };
    // setFrequencyHz keeps the value at 1 Hz or more and at most 22000 Hz, or 15998 Hz at a 32 kHz
    // rate. It stores the clamped Hz and sets the frequency ramp's target to that Hz divided by
    // the rate.
    for (const Case& c : {Case{44100.0, 0.5, 1.0}, Case{44100.0, 30000.0, 22000.0},
                          Case{32000.0, 30000.0, 15998.0}, Case{44100.0, 1000.0, 1000.0}})
    {
        BiquadFilter filter;
        filter.prepare(c.sampleRate, 0.01f);
        filter.setFrequencyHz(c.requestedHz);
        EXPECT_EQ(filter.frequencyHz.load(), c.expectedHz) << c.sampleRate << " " << c.requestedHz;
        EXPECT_DOUBLE_EQ(filter.frequencyRamp.target.load(), c.expectedHz / c.sampleRate);
    }
}

TEST(BiquadFilter, GainRampLandsExactlyOnTargetAtStep441AndRecalculatesOnlyWhileRunning)
{
    BiquadFilter filter; // a new filter ramps over 441 samples
    filter.setParameters(BiquadFilter::peak, 0.05, 0.707, 0.0);
    // A new filter's ramps last 441 samples. Each advanceRamps call moves gain one step and
    // recalculates the coefficients. Step 441 lands exactly on 7.3 and ends the ramp.
    ASSERT_EQ(filter.gainRamp.length.load(), 441);

    filter.setGainDb(7.3);
    double previousB0 = filter.b0[0];
    for (int step = 1; step <= 441; ++step)
    {
        filter.advanceRamps();
        EXPECT_NE(filter.b0[0], previousB0) << "coefficients not recalculated at step " << step;
        previousB0 = filter.b0[0];
        if (step < 441)
        {
            EXPECT_LT(filter.gainDb.load(), 7.3);
        }
    }
    EXPECT_EQ(filter.gainDb.load(), 7.3);
    EXPECT_FALSE(filter.isRamping());

    // A working value changed behind the filter's back shows whether advanceRamps recalculates.
    filter.q = 3.0;
    filter.advanceRamps();
    // Once no ramp is running, advanceRamps leaves the coefficients untouched even though q was
    // changed to 3.
    EXPECT_EQ(filter.b0[0], previousB0);
}

TEST(BiquadFilter, RepeatingTheSameTargetStartsNoSecondRamp)
{
    BiquadFilter filter;
    filter.setFrequencyHz(1000.0);
    filter.setGainDb(3.0);
    for (int i = 0; i < 10; ++i)
        filter.advanceRamps();
    // Setting a target equal to the running ramp's target does not restart it. After 10 of 441
    // steps, both ramps still have 431 steps left.
    filter.setFrequencyHz(1000.0);
    filter.setGainDb(3.0);
    EXPECT_EQ(filter.frequencyRamp.remaining.load(), 431);
    EXPECT_EQ(filter.gainRamp.remaining.load(), 431);
}

TEST(BiquadFilter, RampShorterThanOneSampleAppliesAtOnce)
{
    BiquadFilter filter;
    // A ramp time of 0 s gives a length under one sample. The new gain becomes the current value
    // at once and nothing ramps.
    filter.prepare(44100.0, 0.0f);
    filter.setGainDb(5.0);
    EXPECT_EQ(filter.gainRamp.current.load(), 5.0);
    EXPECT_FALSE(filter.isRamping());
}

TEST(BiquadFilter, PrepareAppliesRememberedFrequencyAndGainAtTheNewRateWithoutRamp)
{
    BiquadFilter filter;
    filter.setParameters(BiquadFilter::peak, 0.1, 0.707, 0.0);
    filter.prepare(44100.0, 0.01f);
    filter.setFrequencyHz(4800.0);
    filter.setGainDb(-6.0);
    // prepare applies the last requested Hz and dB at the new rate with no ramp: frequency becomes
    // 4800 / 96000 = 0.05 and gain -6 dB.
    filter.prepare(96000.0, 0.01f);
    EXPECT_FALSE(filter.isRamping());
    EXPECT_DOUBLE_EQ(filter.frequency.load(), 4800.0 / 96000.0);
    EXPECT_EQ(filter.gainDb.load(), -6.0);
    // 0.01 s held as a float is a hair under 10 ms, so the integer part falls one sample short.
    EXPECT_EQ(filter.gainRamp.length.load(), 959);

    // Peak cut at its centre: gain V^-1 = 10^(-6/20) for a sine at 4800 Hz.
    double maxOut = 0.0;
    // Only samples after 10000 count toward the peak, so the start-up transient is left out. The
    // expected peak is 10^(-6/20), about 0.501.
    for (int i = 0; i < 20000; ++i)
    {
        const double y = filter.processSample(0, std::sin(2.0 * M_PI * 4800.0 * i / 96000.0));
        if (i > 10000)
            maxOut = std::max(maxOut, std::abs(y));
    }
    EXPECT_NEAR(maxOut, std::pow(10.0, -6.0 / 20.0), 2e-3);
}

TEST(BiquadFilter, SetParametersChangesCoefficientsOnlyThroughLaterSteps)
{
    BiquadFilter filter;
    // setParameters leaves the coefficients as they were, with b0 still 1, and only starts a
    // 441-step gain ramp. The coefficients change on the first advanceRamps call.
    filter.setParameters(BiquadFilter::peak, 1300.0 / 44100.0, 0.707, 1.0);
    EXPECT_EQ(filter.b0[0], 1.0);
    EXPECT_EQ(filter.gainRamp.remaining.load(), 441);
    filter.advanceRamps();
    // The first step writes the idle frequency ramp's target over the given frequency.
    EXPECT_DOUBLE_EQ(filter.frequency.load(), 0.4999);
    EXPECT_NE(filter.b0[0], 1.0);
}

TEST(BiquadFilter, SkippingRampsLeavesTheFilterAsSteppingDoes)
{
    // The gain ramp starts 100 samples after the frequency ramp, so the two end apart.
    for (const int skipped : {0, 1, 200, 341, 342, 441, 5000})
    {
        BiquadFilter stepped, skipping;
        for (auto* filter : {&stepped, &skipping})
        {
            filter->setParameters(BiquadFilter::lowShelf, 0.01, 0.7, -30.0);
            for (int i = 0; i < 500; ++i)
                filter->advanceRamps();
            filter->setFrequencyHz(3000.0);
            for (int i = 0; i < 100; ++i)
                filter->advanceRamps();
            filter->setGainDb(-12.0);
        }
        for (int i = 0; i < skipped; ++i)
            stepped.advanceRamps();
        skipping.skipRamps(skipped);

        SCOPED_TRACE(skipped);
        // Compared bit for bit: skipRamps must give the same floats that repeated advanceRamps
        // calls give, not just close ones.
        EXPECT_EQ(Coefficients::of(skipping), Coefficients::of(stepped));
        // Member pointers let one loop compare each working value, and each ramp's current and
        // remaining, on both filters.
        for (auto working : {&BiquadFilter::frequency, &BiquadFilter::q, &BiquadFilter::gainDb})
            EXPECT_EQ((skipping.*working).load(), (stepped.*working).load());
        for (auto ramp : {&BiquadFilter::frequencyRamp, &BiquadFilter::qRamp, &BiquadFilter::gainRamp})
        {
            EXPECT_EQ((skipping.*ramp).current.load(), (stepped.*ramp).current.load());
            EXPECT_EQ((skipping.*ramp).remaining.load(), (stepped.*ramp).remaining.load());
        }
    }
}

TEST(BiquadFilter, FinishedRampsStandAtTheirTargetsAfterOneStepUnlessRestarted)
{
    BiquadFilter finished, settled;
    for (auto* filter : {&finished, &settled})
    {
        filter->setParameters(BiquadFilter::peak, 0.05, 0.707, 0.0);
        filter->prepare(44100.0, 0.01f);
    }
    // Mid-way through ramps of both frequency and gain.
    finished.setFrequencyHz(4000.0);
    finished.setGainDb(9.0);
    for (int i = 0; i < 100; ++i)
        finished.advanceRamps();
    // The same targets, applied at once by a preparation.
    settled.setFrequencyHz(4000.0);
    settled.setGainDb(9.0);
    settled.prepare(44100.0, 0.01f);

    // finishRampsAtNextStep followed by one step must leave a filter caught mid-ramp with exactly
    // the coefficients of a filter that prepare moved to the same targets.
    finished.finishRampsAtNextStep();
    finished.advanceRamps();
    EXPECT_FALSE(finished.isRamping());
    EXPECT_EQ(Coefficients::of(finished), Coefficients::of(settled));

    // A change that comes between the finish and the step glides from where the gain stands.
    finished.setGainDb(-3.0);
    finished.finishRampsAtNextStep();
    finished.setGainDb(3.0);
    finished.advanceRamps();
    // The gain ramp restarts toward 3 from where gain stood, at 9. After one step, gain therefore
    // lies strictly between the two.
    EXPECT_TRUE(finished.isRamping());
    EXPECT_GT(finished.gainDb.load(), 3.0);
    EXPECT_LT(finished.gainDb.load(), 9.0);
}

TEST(BiquadFilter, QuietnessLooksAtBothChannelsAndClearingKeepsTheCoefficients)
{
    BiquadFilter filter;
    setWorkingValues(filter, BiquadFilter::lowShelf, 0.01, 0.7, -30.0);
    // isQuieterThan checks the stored history of both channels. A tiny input on channel 1 alone
    // makes it false at 1e-10 but still true at 1.
    EXPECT_TRUE(filter.isQuieterThan(1.0e-10));
    filter.processSample(1, 1.0e-6);
    EXPECT_FALSE(filter.isQuieterThan(1.0e-10));
    EXPECT_TRUE(filter.isQuieterThan(1.0));

    const auto before = Coefficients::of(filter);
    // clearState zeros the stored history but keeps the coefficients, so zero input then gives
    // exactly 0.
    filter.clearState();
    EXPECT_TRUE(filter.isQuieterThan(1.0e-300));
    EXPECT_EQ(Coefficients::of(filter).b0, before.b0);
    EXPECT_EQ(filter.processSample(0, 0.0), 0.0);
}
