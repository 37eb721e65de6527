/*
 * Unit tests for three engine level tools: the envelope follower's coefficients, its decibel floor
 * and headroom, its block sampling and its startup gain ramp; the level meter's attack and release
 * smoothing; and the buffer helper's channel copy, weighted mix and add, and region extraction
 * with curved fades. Most tests set public fields such as envelope, gain or the coefficients
 * directly and then read one result, so each check isolates a single formula. The extraction test
 * is table-driven and keeps going after a size mismatch, so every row reports.
 */
#include "AudioBufferHelper.h"
#include "EnvelopeFollower.h"
#include "LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using tavir::AudioBufferHelper;
using tavir::EnvelopeFollower;
using tavir::LevelMeter;

// A fresh follower reads zero on both channels. The coefficients are pinned to five decimals, so
// any change to how they are computed shows here.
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
    // Envelope 2.0 reads 3 dB and 0.1 reads -17 dB. Envelopes 0 and 0.5e-6 both give the -97
    // floor, and 1e-6 (written as -117 + 20) lands on it too.
    for (const Case& c : {Case{0.0, -97.0f}, Case{2.0, 3.0f}, Case{0.1, -17.0f},
                          Case{1.0e-6, -117.0f + 20.0f}, Case{1.0e-6 * 0.5, -97.0f}})
    {
        EnvelopeFollower follower;
        // The gain is forced to its final value with no ramp left, so the reading depends on the
        // envelope alone.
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
    // A one-sample block leaves the envelope at 0, because its only sample has an odd count (1) to
    // go and is skipped.
    follower.processBlock(1, channels, false);
    EXPECT_EQ(follower.envelope[0], 0.0);

    float pair[2] = {1.0f, 0.0f};
    float* pairChannels[2] = {pair, pair};
    // In a two-sample block only the first sample (count 2) is used, so the envelope makes one
    // attack step from 0 and reads 1 - attackCoef. With the third argument true, channel 1's
    // envelope stays 0 although its data matches channel 0.
    follower.processBlock(2, pairChannels, true);
    EXPECT_NEAR(follower.envelope[0], 1.0 - follower.attackCoef, 1e-12);
    EXPECT_EQ(follower.envelope[1], 0.0);
}

TEST(EnvelopeFollower, GainRampsFromItsStartOverOneMillisecond)
{
    EnvelopeFollower follower;
    follower.envelope[0] = follower.envelope[1] = 0.5;
    // The gain starts at 0.01 and rises by 0.0225 per reading, so the first reading is 0.5 x
    // 0.0325. After 44 readings the gain is 0.01 + 44 x 0.0225 = 1, and the next reading uses that
    // full gain.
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
    // One attack sample with a time of one sample moves the level from 0 by 1 - e^-1.
    EXPECT_NEAR(meter.level, 1.0f - std::exp(-1.0f), 1e-6);
    const float afterAttack = meter.level;
    meter.process(0.0f);
    // One release sample out of ten multiplies the level by e^-0.1.
    EXPECT_NEAR(meter.level, afterAttack * std::exp(-0.1f), 1e-6);
    // reset zeroes the attack coefficient as well as the level.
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
    // Only the first six samples of channel 0 are copied. Sample 6 keeps 9 and channel 1 keeps 5,
    // so neither the count nor the channel spills.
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
    // Copying zero samples leaves the data alone, yet it clears the cleared flag on both buffers,
    // the source included.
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
    // The fourth argument weights the destination and the fifth weights the source: 2 x 0.5 + 1 x
    // 0.25 = 1.25 on both channels.
    AudioBufferHelper::mix(destination, source, 3, 0.5f, 0.25f);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(destination.getSample(c, 2), 1.25f);
    // add sums only the first two samples, so sample 1 becomes 1.25 + 1 = 2.25 while sample 2
    // stays 1.25.
    AudioBufferHelper::add(destination, source, 2);
    EXPECT_EQ(destination.getSample(1, 1), 2.25f);
    EXPECT_EQ(destination.getSample(1, 2), 1.25f);
}

// Gains of four-sample exponential fades at a curve of 0.25 or 0.75 (target ratio t = 10^-3),
// indexed from the fade's silent end, worked from the envelope's segment rule with coefficient
// c = exp(-ln((1 + t) / t) / 4) = 0.1777835: the rising shape after k attack steps from 0 is
// (1 + t)(1 - c^k); the decaying one after 4 - k release steps from 1 is (1 + t)c^(4 - k) - t.
constexpr float kRise[4] = {0.0f, 0.8230387f, 0.9693614f, 0.9953752f};
// Each falling gain mirrors a rising one, kFall[k] = 1 - kRise[4 - k]; for example, 0.1769613 = 1
// - 0.8230387.
constexpr float kFall[4] = {0.0f, 0.0046248f, 0.0306386f, 0.1769613f};
// At a curve of 0 or 1 (t = 10^-6) the four-sample shapes are {0, 0.9683782, 0.9990010, 0.9999694}
// rising and {0, 3.0623e-5, 0.0009990, 0.0316218} decaying.

TEST(AudioBufferHelper, ExtractRegionCopiesTheBoundsItIsGivenAndFadesItsEnds)
{
    enum class Source
    {
        ramp,     // sample i holds i + 1
        constant, // every sample holds 1
        cleared
    };
    struct Case
    {
        const char* name;
        Source source;
        int sourceLength;
        float start, end, fadeIn, fadeInCurve, fadeOut, fadeOutCurve;
        std::vector<float> expected; // channel 0; channel 1 holds the negated values
    };
    // Start and end are fractions of the source length, so 0.25 and 0.75 of 10 samples keep
    // indices 2 to 6 (values 3 to 7). A fade fraction of 0.5 on an 8-sample region fades four
    // samples. Overlapping fades multiply: {0, 0.25, 0.5, 0.75} in times {0.75, 0.5, 0.25, 0} out
    // gives {0, 0.125, 0.125, 0}.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        // name                                        source            L   start  end    in    curve  out   curve  expected
        {"whole source",                               Source::ramp,     8,  0,     1,     0,    0.5f,  0,    0.5f,  {1, 2, 3, 4, 5, 6, 7, 8}},
        {"interior region truncates both ends",        Source::ramp,     10, 0.25f, 0.75f, 0,    0.5f,  0,    0.5f,  {3, 4, 5, 6, 7}},
        {"start at the end begins two samples before", Source::ramp,     8,  1,     1,     0,    0.5f,  0,    0.5f,  {7, 8}},
        {"start past the end keeps one sample",        Source::ramp,     8,  0.5f,  0.25f, 0,    0.5f,  0,    0.5f,  {5}},
        {"end past 1 stops at the last sample",        Source::ramp,     8,  0.5f,  1.5f,  0,    0.5f,  0,    0.5f,  {5, 6, 7, 8}},
        {"negative start begins at the first sample",  Source::ramp,     8,  -0.5f, 0.25f, 0,    0.5f,  0,    0.5f,  {1, 2}},
        {"start past 1 begins two samples before end", Source::ramp,     8,  3,     1,     0,    0.5f,  0,    0.5f,  {7, 8}},
        {"NaN start begins at the first sample",       Source::ramp,     8,  nan,   0.5f,  0,    0.5f,  0,    0.5f,  {1, 2, 3, 4}},
        {"NaN end keeps one sample",                   Source::ramp,     8,  0.25f, nan,   0,    0.5f,  0,    0.5f,  {3}},
        {"one-sample source at its end",               Source::ramp,     1,  1,     1,     0,    0.5f,  0,    0.5f,  {1}},
        {"empty source gives one silent sample",       Source::ramp,     0,  0.5f,  1,     0,    0.5f,  0,    0.5f,  {0}},
        {"cleared source gives silence",               Source::cleared,  8,  0,     0.5f,  0,    0.5f,  0,    0.5f,  {0, 0, 0, 0}},
        {"linear fade-in",                             Source::constant, 8,  0,     1,     0.5f, 0.5f,  0,    0.5f,  {0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1}},
        {"linear fade-out",                            Source::constant, 8,  0,     1,     0,    0.5f,  0.5f, 0.5f,  {1, 1, 1, 1, 0.75f, 0.5f, 0.25f, 0}},
        {"fade-in below 0.5 rises at once",            Source::constant, 8,  0,     1,     0.5f, 0.25f, 0,    0.5f,  {kRise[0], kRise[1], kRise[2], kRise[3], 1, 1, 1, 1}},
        {"fade-in above 0.5 holds low, rises late",    Source::constant, 8,  0,     1,     0.5f, 0.75f, 0,    0.5f,  {kFall[0], kFall[1], kFall[2], kFall[3], 1, 1, 1, 1}},
        {"fade-out above 0.5 falls at once",           Source::constant, 8,  0,     1,     0,    0.5f,  0.5f, 0.75f, {1, 1, 1, 1, kFall[3], kFall[2], kFall[1], kFall[0]}},
        {"fade-out below 0.5 holds high, falls late",  Source::constant, 8,  0,     1,     0,    0.5f,  0.5f, 0.25f, {1, 1, 1, 1, kRise[3], kRise[2], kRise[1], kRise[0]}},
        {"overlapping fades multiply",                 Source::constant, 4,  0,     1,     1,    0.5f,  1,    0.5f,  {0, 0.125f, 0.125f, 0}},
        {"fade fraction above 1 fades everything",     Source::constant, 4,  0,     1,     2,    0.5f,  0,    0.5f,  {0, 0.25f, 0.5f, 0.75f}},
        {"negative and NaN fractions fade nothing",    Source::constant, 4,  0,     1,     -1,   0.5f,  nan,  0.5f,  {1, 1, 1, 1}},
        {"a fraction under one sample fades one",      Source::constant, 4,  0,     1,     0.1f, 0.5f,  0.1f, 0.75f, {0, 1, 1, 0}},
        {"NaN curve fades linearly",                   Source::constant, 4,  0,     1,     1,    nan,   0,    0.5f,  {0, 0.25f, 0.5f, 0.75f}},
        {"fade-in curve past 1 bends as at 1",         Source::constant, 4,  0,     1,     1,    3,     0,    0.5f,  {0, 3.0623e-5f, 0.0009990f, 0.0316218f}},
        {"fade-out curve below 0 bends as at 0",       Source::constant, 4,  0,     1,     0,    0.5f,  1,    -2,    {0.9999694f, 0.9990010f, 0.9683782f, 0}},
    };
    // clang-format on

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::AudioBuffer<float> source(2, c.sourceLength);
        for (int i = 0; i < c.sourceLength; ++i)
        {
            // Channel 1 is the negation of channel 0, so a swapped or shared channel fails the
            // sign check below.
            const float value = c.source == Source::ramp ? static_cast<float>(i + 1) : 1.0f;
            source.setSample(0, i, value);
            source.setSample(1, i, -value);
        }
        // Clearing after the fill sets the source's cleared flag. The checks at the end of the
        // loop expect it to be false after extraction for every row.
        if (c.source == Source::cleared)
            source.clear();

        const auto region = AudioBufferHelper::extractRegion(source, c.start, c.end, c.fadeIn, c.fadeInCurve,
                                                             c.fadeOut, c.fadeOutCurve);
        // A wrong size must not end the table: the cases after it still run.
        if (region.getNumChannels() != 2 || region.getNumSamples() != static_cast<int>(c.expected.size()))
        {
            ADD_FAILURE() << region.getNumChannels() << " channels of " << region.getNumSamples()
                          << " samples";
            // Skipping the per-sample loop here keeps it from indexing expected past its end.
            continue;
        }
        for (int i = 0; i < region.getNumSamples(); ++i)
        {
            const float expected = c.expected[static_cast<size_t>(i)];
            // The 2e-6 tolerance absorbs the rounding of the seven-digit fade constants.
            EXPECT_NEAR(region.getSample(0, i), expected, 2.0e-6f) << "sample " << i;
            EXPECT_NEAR(region.getSample(1, i), -expected, 2.0e-6f) << "sample " << i;
        }
        EXPECT_FALSE(source.hasBeenCleared());
        EXPECT_FALSE(region.hasBeenCleared());
    }
}
