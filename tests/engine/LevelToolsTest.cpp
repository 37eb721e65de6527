#include "AudioBufferHelper.h"
#include "EnvelopeFollower.h"
#include "LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>

using tavir::AudioBufferHelper;
using tavir::EnvelopeFollower;
using tavir::LevelMeter;

TEST(EnvelopeFollower, NewFollowerReadsZeroWithItsHandWorkedAttackAndReleaseCoefficients)
{
    EnvelopeFollower follower;
    EXPECT_EQ(follower.getLevel(0), 0.0f);
    EXPECT_EQ(follower.getLevel(1), 0.0f);
    EXPECT_NEAR(follower.attackCoef, 0.97933, 1e-5);
    EXPECT_NEAR(follower.releaseCoef, 0.99896, 1e-5);
}

TEST(EnvelopeFollower, LevelInDecibelsHasHeadroomAndAFloor)
{
    struct Case
    {
        double envelope;
        float expectedDb;
    };
    for (const Case& c : {Case{0.0, -97.0f}, Case{2.0, 3.0f}, Case{0.1, -17.0f},
                          Case{1.0e-6, -117.0f + 20.0f}, Case{1.0e-6 * 0.5, -97.0f}})
    {
        EnvelopeFollower follower;
        follower.gain.current = follower.gain.target = 1.0f;
        follower.gain.remaining = 0;
        follower.envelope[0] = c.envelope;
        EXPECT_NEAR(follower.getLevelDb(0), c.expectedDb, 1e-3) << c.envelope;
    }
}

TEST(EnvelopeFollower, BlockProcessingUsesOnlySamplesWithAnEvenCountToGo)
{
    float one = 1.0f;
    float* channels[2] = {&one, &one};
    EnvelopeFollower follower;
    follower.processBlock(1, channels, false);
    EXPECT_EQ(follower.envelope[0], 0.0);

    float pair[2] = {1.0f, 0.0f};
    float* pairChannels[2] = {pair, pair};
    follower.processBlock(2, pairChannels, true);
    EXPECT_NEAR(follower.envelope[0], 1.0 - follower.attackCoef, 1e-12);
    EXPECT_EQ(follower.envelope[1], 0.0);
}

TEST(EnvelopeFollower, GainRampsFromItsStartOverOneMillisecond)
{
    EnvelopeFollower follower;
    follower.envelope[0] = follower.envelope[1] = 0.5;
    EXPECT_NEAR(follower.getLevel(), 0.5f * (0.01f + 0.0225f), 1e-6);
    for (int i = 0; i < 43; ++i)
        follower.getLevel();
    EXPECT_EQ(follower.gain.current, 1.0f);
    EXPECT_FLOAT_EQ(follower.getLevel(), 0.5f);
}

TEST(LevelMeter, RisesWithAttackAndFallsWithRelease)
{
    LevelMeter meter;
    meter.prepare(1000.0);
    meter.setTimes(1.0f, 10.0f); // 1 and 10 samples at 1 kHz
    meter.process(1.0f);
    EXPECT_NEAR(meter.level, 1.0f - std::exp(-1.0f), 1e-6);
    const float afterAttack = meter.level;
    meter.process(0.0f);
    EXPECT_NEAR(meter.level, afterAttack * std::exp(-0.1f), 1e-6);
    meter.reset();
    EXPECT_EQ(meter.level, 0.0f);
    EXPECT_EQ(meter.attackCoef, 0.0f);
}

TEST(AudioBufferHelper, CopyFirstChannelTouchesOnlyChannelZero)
{
    juce::AudioBuffer<float> source(2, 8), destination(2, 8);
    for (int i = 0; i < 8; ++i)
    {
        source.setSample(0, i, static_cast<float>(i));
        source.setSample(1, i, -1.0f);
        destination.setSample(0, i, 9.0f);
        destination.setSample(1, i, 5.0f);
    }
    AudioBufferHelper().copyFirstChannel(destination, source, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(destination.getSample(0, i), static_cast<float>(i));
    EXPECT_EQ(destination.getSample(0, 6), 9.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(destination.getSample(1, i), 5.0f);
}

TEST(AudioBufferHelper, ZeroSamplesChangeNothingButMarkBothBuffersNotClear)
{
    juce::AudioBuffer<float> source(2, 4), destination(2, 4);
    source.clear();
    destination.clear();
    ASSERT_TRUE(source.hasBeenCleared());
    AudioBufferHelper::copyFirstChannel(destination, source, 0);
    EXPECT_FALSE(source.hasBeenCleared());
    EXPECT_FALSE(destination.hasBeenCleared());
    EXPECT_EQ(destination.getMagnitude(0, 4), 0.0f);
}

TEST(AudioBufferHelper, MixWeightsBothBuffersOnTwoChannels)
{
    juce::AudioBuffer<float> source(2, 3), destination(2, 3);
    source.clear();
    destination.clear();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i)
        {
            source.setSample(c, i, 1.0f);
            destination.setSample(c, i, 2.0f);
        }
    AudioBufferHelper::mix(destination, source, 3, 0.5f, 0.25f);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(destination.getSample(c, 2), 1.25f);
    AudioBufferHelper::add(destination, source, 2);
    EXPECT_EQ(destination.getSample(1, 1), 2.25f);
    EXPECT_EQ(destination.getSample(1, 2), 1.25f);
}
