/*
 * Checks the free functions of PlaudixParameterLaws, each mapping a normalised knob position to
 * what the engine uses: gain factors, source family, repetition layers and interval, filter
 * frequencies and gains, decay length and reverb level. Several laws come in pairs, one for the
 * engine and one for the text, and the tests show that the two may differ in scale (Tone Gain,
 * Decay) or must agree (Tone Freq).
 */
#include "PlaudixParameterLaws.h"
#include "TavirRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The laws on their own, without a processor: values worked by hand at the ends, the thresholds
// and a point between.
namespace
{
namespace Laws = PlaudixParameterLaws;

// The nearest float below x, toward zero, so a threshold can be probed from just underneath:
// justBelow(0.1f) gives 0 layers where 0.1f gives 1.
float justBelow(float x)
{
    return std::nextafter(x, 0.0f);
}

TEST(ParameterLaws, OutputGainIsASquareLawToUnityThenLinearToTwo)
{
    const struct
    {
        float position;
        double gain;
    } cases[] = {
        {0.0f, 0.0},       {0.355f, 0.25}, // half way to unity: (1/2)^2
        {0.5f, 0.4959333},                 // (0.5 / 0.71)^2
        {0.71f, 1.0},                      // unity
        {0.855f, 1.5},                     // half way from unity to 2
        {1.0f, 2.0},
    };
    for (const auto& c : cases)
    {
        // Below 0.71 the gain is (p/0.71)^2; above it the gain rises linearly, 1 + (p -
        // 0.71)/0.29, so 0.855 gives 1.5.
        EXPECT_NEAR(Laws::outputGain(c.position), c.gain, 2.0e-6) << "position " << c.position;
        // outputGainPosition inverts the law, so each gain maps back to its position.
        EXPECT_NEAR(Laws::outputGainPosition(static_cast<float>(c.gain)), c.position, 2.0e-6f)
            << "gain " << c.gain;
    }
}

TEST(ParameterLaws, SourceQuartersFromTheTopAre808909HandRecordedAndCustom)
{
    using Family = Laws::SourceFamily;
    const struct
    {
        float value;
        Family family;
    } cases[] = {
        {0.0f, Family::custom},        {0.25f, Family::custom},       {0.2500001f, Family::handRecorded},
        {0.5f, Family::handRecorded},  {0.5000001f, Family::clap909}, {0.75f, Family::clap909},
        {0.7500001f, Family::clap808}, {1.0f, Family::clap808},
    };
    // Each boundary belongs to the quarter below it: 0.25 is still custom, while the next float
    // above it is hand recorded.
    for (const auto& c : cases)
        EXPECT_EQ(Laws::sourceFamily(c.value), c.family) << "value " << c.value;
}

TEST(ParameterLaws, RepetitionLayersSoundFromEachTenthUpToSix)
{
    const struct
    {
        float amount;
        int layers;
    } cases[] = {
        {0.0f, 0},
        {0.05f, 0},
        {justBelow(0.1f), 0},
        {0.1f, 1},
        {0.15f, 1},
        {0.3f, 3},
        {justBelow(0.3f), 2},
        {0.5f, 5},
        {justBelow(0.6f), 5},
        {0.6f, 6},
        {1.0f, 6},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // The count is the whole tenths of the amount, capped at 6, so 0.5 gives 5 and 1.0 gives 6;
    // NaN gives no layers.
    for (const auto& c : cases)
        EXPECT_EQ(Laws::repetitionLayerCount(c.amount), c.layers) << "amount " << c.amount;
}

TEST(ParameterLaws, RepetitionIntervalSpansZeroToThirtyMilliseconds)
{
    const struct
    {
        float rate;
        double seconds;
    } cases[] = {{-0.5f, 0.0}, {0.0f, 0.0}, {0.3319f, 0.009957}, {0.5f, 0.015}, {1.0f, 0.03}, {1.5f, 0.03}};
    // The rate is clamped to 0..1 and scaled to 30 ms: 0.3319 × 0.03 s = 0.009957 s, while -0.5
    // and 1.5 land on the ends.
    for (const auto& c : cases)
        EXPECT_NEAR(Laws::repetitionIntervalSeconds(c.rate), c.seconds, 1.0e-8) << "rate " << c.rate;
    EXPECT_NEAR(Laws::repetitionIntervalMs(0.3319f), 9.957f, 1.0e-4f);
    EXPECT_FLOAT_EQ(Laws::repetitionIntervalMs(1.0f), 30.0f);
}

TEST(ParameterLaws, ToneFreqMovesTheVoiceFiltersAndAboveAQuarterTheMasterShelf)
{
    const struct
    {
        float value;
        double voiceHz;
        double shelfHz;
    } cases[] = {
        {0.0f, 500.0, 100.0},        {0.25f, 1106.68, 100.0}, // 500 * 24^0.25; the shelf still rests
        {0.2501f, 1107.03, 125.755},                          // 100 * 2.5^0.2501
        {0.5f, 2449.49, 158.114},                             // 500 * sqrt(24), 100 * sqrt(2.5)
        {1.0f, 12000.0, 250.0},
    };
    for (const auto& c : cases)
    {
        // The voice filters follow 500·24^v Hz over the whole knob.
        EXPECT_NEAR(Laws::toneFilterFrequencyHz(c.value), c.voiceHz, c.voiceHz * 1.0e-5)
            << "value " << c.value;
        // The shelf stays at 100 Hz up to a quarter and then follows 100·2.5^v, so it jumps from
        // 100 Hz to about 125.7 Hz just above 0.25.
        EXPECT_NEAR(Laws::masterShelfFrequencyHz(c.value), c.shelfHz, 1.0e-3) << "value " << c.value;
    }
}

// The knob shows "Tone Freq" through its logarithmic 500 Hz to 12 kHz range; the voices take the
// law above. Computed differently, they must name the same frequency everywhere.
TEST(ParameterLaws, ToneFreqTextAndVoiceFiltersAgree)
{
    const auto displayed = tavir::makeNormalisableRange(tavir::RangeTypes::frequency, 500.0f, 12000.0f);
    // 101 evenly spaced positions, each compared within a relative 1e-5.
    for (int step = 0; step <= 100; ++step)
    {
        const float value = static_cast<float>(step) / 100.0f;
        const double shown = displayed.convertFrom0to1(value);
        EXPECT_NEAR(Laws::toneFilterFrequencyHz(value), shown, shown * 1.0e-5) << "value " << value;
    }
}

TEST(ParameterLaws, ToneGainBoostsThreeToTwelveDecibelsWhileItsTextReadsZeroToSix)
{
    const struct
    {
        float value;
        float filterDb;
        float textDb;
    } cases[] = {{0.0f, 3.0f, 0.0f}, {0.5f, 7.5f, 3.0f}, {1.0f, 12.0f, 6.0f}};
    for (const auto& c : cases)
    {
        // The filter boosts 3 + 9v dB while the text reads 6v dB, so at 0.5 the filter gives 7.5
        // dB and the text reads 3.
        EXPECT_FLOAT_EQ(Laws::toneFilterGainDb(c.value), c.filterDb) << "value " << c.value;
        EXPECT_FLOAT_EQ(Laws::toneGainTextDb(c.value), c.textDb) << "value " << c.value;
    }
}

TEST(ParameterLaws, DecayLastsUpToTwoAndAHalfSecondsWhileItsTextReadsUpToTwo)
{
    // Decay lasts 2.5v seconds while its text reads 2000v ms, so the knob at 1 lasts 2.5 s but
    // reads 2000 ms.
    EXPECT_DOUBLE_EQ(Laws::mainDecaySeconds(0.0f), 0.0);
    EXPECT_DOUBLE_EQ(Laws::mainDecaySeconds(0.5f), 1.25);
    EXPECT_DOUBLE_EQ(Laws::mainDecaySeconds(1.0f), 2.5);
    EXPECT_FLOAT_EQ(Laws::decayTextMs(0.5f), 1000.0f);
    EXPECT_FLOAT_EQ(Laws::decayTextMs(1.0f), 2000.0f);
}

TEST(ParameterLaws, ReverbWetLevelIsTheSquareOfTheKnob)
{
    EXPECT_FLOAT_EQ(Laws::reverbWetLevel(0.0f), 0.0f);
    // Half the knob gives a quarter of the wet level.
    EXPECT_FLOAT_EQ(Laws::reverbWetLevel(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Laws::reverbWetLevel(1.0f), 1.0f);
}
} // namespace
