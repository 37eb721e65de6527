/*
 * Tests the ADSR envelope one sample at a time. Each test builds a fresh envelope, configures it,
 * calls start(), then calls process() repeatedly and reads the public state and output fields to
 * see when one stage hands over to the next. The expected step counts depend on that order of
 * calls. The worked values model each stage as the recurrence output = output x c + base, which
 * the attack test traces step by step.
 */
#include "AdsrEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

using tavir::AdsrEnvelope;

namespace
{
// The voice's settings: both ratios first, then the lengths.
void configureLikeVoice(AdsrEnvelope& envelope, float attack, float decay, float sustain, float release)
{
    // The expected numbers below are worked out with a ratio of 0.0001, so ln((1 + t) / t) =
    // ln(10001). For that reason the ratios are set before the lengths.
    envelope.setTargetRatioA(0.0001f);
    envelope.setTargetRatioDR(0.0001f);
    envelope.setAttackRate(attack);
    envelope.setDecayRate(decay);
    envelope.setSustainLevel(sustain);
    envelope.setReleaseRate(release);
}

// Counts process() calls while the envelope stays in the given state, including the call that
// moves it out. The limit stops a state that never ends, so a return equal to limit means the
// state was never left.
int stepsUntilStateLeaves(AdsrEnvelope& envelope, int state, int limit = 100000)
{
    int steps = 0;
    while (envelope.state == state && steps < limit)
    {
        envelope.process();
        ++steps;
    }
    return steps;
}
} // namespace

// 4.41 samples is the voice's 0.1 ms attack at 44.1 kHz. The fifth step is the first whose value
// would pass 1, so output is held at exactly 1.0 and decay begins on that same step.
TEST(AdsrEnvelope, AttackOfFourPointFourOneSamplesReachesOneOnItsFifthStep)
{
    AdsrEnvelope envelope;
    configureLikeVoice(envelope, 4.41f, 1000.0f, 0.0f, 0.0f);
    envelope.start();
    for (int step = 1; step <= 4; ++step)
    {
        EXPECT_LT(envelope.process(), 1.0f) << "step " << step;
        EXPECT_EQ(envelope.state, AdsrEnvelope::kStateAttack);
    }
    EXPECT_EQ(envelope.process(), 1.0f);
    EXPECT_EQ(envelope.state, AdsrEnvelope::kStateDecay);
}

TEST(AdsrEnvelope, AttackStepsRiseAlongTheExponentialTowardsOnePlusRatio)
{
    AdsrEnvelope envelope;
    configureLikeVoice(envelope, 4.41f, 1000.0f, 0.0f, 0.0f);
    // Hand-worked: c = exp(-ln(10001) / 4.41) = 0.12387, base = 1.0001 x (1 - c) = 0.87622.
    const double c = std::exp(-std::log(10001.0) / 4.41);
    const double base = 1.0001 * (1.0 - c);
    envelope.start();
    double expected = 0.0;
    for (int step = 1; step <= 4; ++step)
    {
        // From 0 the recurrence gives 0.87622, then 0.98476, 0.99820 and 0.99987. A fifth step
        // would give about 1.00007, which is why the attack ends there.
        expected = expected * c + base;
        EXPECT_NEAR(envelope.process(), expected, 1e-5) << "step " << step;
    }
}

// A zero-length attack still costs one process() call. Decay from 1 to sustain 0 then takes 1000
// steps, with one more allowed for float rounding. Sustain at level 0 keeps outputting 0 while
// isActive() stays true.
TEST(AdsrEnvelope, DecayOfThousandSamplesFallsToZeroSustainAndStaysThere)
{
    AdsrEnvelope envelope;
    configureLikeVoice(envelope, 0.0f, 1000.0f, 0.0f, 0.0f);
    envelope.start();
    EXPECT_EQ(envelope.process(), 1.0f); // a zero-length attack ends in one step
    ASSERT_EQ(envelope.state, AdsrEnvelope::kStateDecay);

    const int steps = stepsUntilStateLeaves(envelope, AdsrEnvelope::kStateDecay);
    EXPECT_GE(steps, 1000);
    EXPECT_LE(steps, 1001);
    EXPECT_EQ(envelope.state, AdsrEnvelope::kStateSustain);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(envelope.process(), 0.0f);
    EXPECT_TRUE(envelope.isActive());
}

TEST(AdsrEnvelope, ZeroReleaseEndsOnTheNextStepFromAnyActiveState)
{
    struct Case
    {
        const char* name;
        int stepsBeforeRelease;
    };
    // 2 steps: in the attack; 10: in the decay; 1200: in sustain at level 0.
    for (const Case& c : {Case{"attack", 2}, Case{"decay", 10}, Case{"sustain", 1200}})
    {
        AdsrEnvelope envelope;
        configureLikeVoice(envelope, 4.41f, 1000.0f, 0.0f, 0.0f);
        envelope.start();
        for (int i = 0; i < c.stepsBeforeRelease; ++i)
            envelope.process();
        // With a release length of 0, release() enters the release stage at any level. The very
        // next process() outputs 0 and leaves the envelope inactive.
        envelope.release();
        EXPECT_EQ(envelope.state, AdsrEnvelope::kStateRelease) << c.name;
        EXPECT_EQ(envelope.process(), 0.0f) << c.name;
        EXPECT_FALSE(envelope.isActive()) << c.name;
    }
}

TEST(AdsrEnvelope, ReleaseFromFullLevelTakesItsLengthInSteps)
{
    AdsrEnvelope envelope;
    // Sustain 1 makes decay end at once, so two steps (attack, then decay) bring output to exactly
    // 1 before the release starts.
    configureLikeVoice(envelope, 0.0f, 1000.0f, 1.0f, 100.0f);
    envelope.start();
    envelope.process();
    envelope.process();
    ASSERT_EQ(envelope.state, AdsrEnvelope::kStateSustain);
    ASSERT_EQ(envelope.output, 1.0f);
    envelope.release();
    // From level 1, steps = length x ln((1 + t) / t) / ln((1 + t) / t) = 100 (one more in floats).
    const int steps = stepsUntilStateLeaves(envelope, AdsrEnvelope::kStateRelease);
    EXPECT_GE(steps, 100);
    EXPECT_LE(steps, 101);
}

TEST(AdsrEnvelope, ReleaseOfAnIdleEnvelopeKeepsItIdle)
{
    // Calling release() on an envelope that was never started leaves it inactive, and process()
    // outputs 0.
    AdsrEnvelope envelope;
    envelope.release();
    EXPECT_FALSE(envelope.isActive());
    EXPECT_EQ(envelope.process(), 0.0f);
}

TEST(AdsrEnvelope, RatiosBelowTheFloorAreRaisedToOneBillionth)
{
    AdsrEnvelope envelope;
    // Both setters raise any ratio at or below the floor, here 0 and -1, to 1e-9. At 0 the
    // expression ln((1 + t) / t) would be infinite.
    envelope.setTargetRatioA(0.0f);
    envelope.setTargetRatioDR(-1.0f);
    EXPECT_EQ(envelope.targetRatioA.load(), 1.0e-9f);
    EXPECT_EQ(envelope.targetRatioDR.load(), 1.0e-9f);
}

TEST(AdsrEnvelope, NewEnvelopeHoldsTheCoefficientsOfOneSampleSegments)
{
    // A default-constructed envelope already holds coefficients for one-sample segments. With
    // attackBase 1, the first step after start() outputs 1.
    AdsrEnvelope envelope;
    EXPECT_NEAR(envelope.attackCoef.load(), 0.01f / 1.01f, 1e-7);
    EXPECT_NEAR(envelope.attackBase.load(), 1.0f, 1e-6);
    EXPECT_EQ(envelope.state, AdsrEnvelope::kStateIdle);
    envelope.start();
    EXPECT_NEAR(envelope.process(), 1.0f, 1e-6);
}

TEST(AdsrEnvelope, SustainChangeDuringDecayMovesTheEndLevelAtOnce)
{
    // Sustain is read during decay, not fixed when decay begins. After 10 steps the output is
    // still above 0.5. Raising the end level from 0 to 0.5 then makes decay stop at exactly 0.5.
    AdsrEnvelope envelope;
    configureLikeVoice(envelope, 0.0f, 1000.0f, 0.0f, 0.0f);
    envelope.start();
    for (int i = 0; i < 10; ++i)
        envelope.process();
    ASSERT_GT(envelope.output, 0.5f);
    envelope.setSustainLevel(0.5f);
    stepsUntilStateLeaves(envelope, AdsrEnvelope::kStateDecay, 5000);
    EXPECT_EQ(envelope.state, AdsrEnvelope::kStateSustain);
    EXPECT_EQ(envelope.output, 0.5f);
}

TEST(AdsrEnvelope, StartRestartsFromZeroWhateverTheState)
{
    // After 20 steps the envelope is well into decay. start() puts output back to 0 and re-enters
    // attack even mid-note.
    AdsrEnvelope envelope;
    configureLikeVoice(envelope, 4.41f, 1000.0f, 0.0f, 0.0f);
    envelope.start();
    for (int i = 0; i < 20; ++i)
        envelope.process();
    envelope.start();
    EXPECT_EQ(envelope.output, 0.0f);
    EXPECT_EQ(envelope.state, AdsrEnvelope::kStateAttack);
}
