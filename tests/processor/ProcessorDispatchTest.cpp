/*
 * Checks that each parameter change reaching the processor's dispatcher lands in the state it
 * drives: voice filters, envelopes and start delays, the master shelf, the render column, the gain
 * and reverb smoother targets and the bypass flag. DispatchTest gets a processor from the
 * ProcessorTest fixture and walks the voices of the synthesiser grid with forEveryVoice. Each test
 * sets a parameter, through set or straight through onParameterChanged, and then reads the atomics
 * the dispatcher wrote, against values worked from the mapping beside each table.
 */
#include "ProcessorTestSupport.h"

#include <cmath>

namespace
{
using processor_test::ProcessorTest;

class DispatchTest : public ProcessorTest
{
protected:
    // Visits every voice of each synthesiser, column by column. With mainRowOnly set, rows start
    // at kMainRow instead of 0. Each voice is cast to ClapVoice, so the check can read that
    // voice's atomics.
    template <typename Check> void forEveryVoice(Check&& check, bool mainRowOnly = false)
    {
        for (int column = 0; column < PlaudixProcessor::kNumColumns; ++column)
            for (int row = mainRowOnly ? PlaudixProcessor::kMainRow : 0; row < PlaudixProcessor::kNumRows;
                 ++row)
            {
                auto& synth = *processor.synths[row][column];
                for (int i = 0; i < synth.getNumVoices(); ++i)
                    check(*dynamic_cast<tavir::ClapVoice*>(synth.getVoice(i)), row, column);
            }
    }

    double masterShelfTargetHz() const
    {
        // The ramp target holds the frequency as a fraction of the sample rate, so multiplying by
        // the rate gives Hz.
        return processor.masterFilter.frequencyRamp.target.load() * processor.sampleRate.load();
    }

    // The fixture owns the processor, so this reference stays valid for the whole test.
    PlaudixProcessor& processor = makeProcessor();
};

TEST_F(DispatchTest, ToneFreqMovesVoiceFiltersAndTheMasterShelf)
{
    struct Case
    {
        float value;
        double voiceHz;
        double masterHz;
    };
    // 500 * 24^v on the voices; the shelf stays at 100 Hz up to 0.25, then 100 * 2.5^v.
    const Case cases[] = {
        {0.0f, 500.0, 100.0},
        {1.0f, 12000.0, 250.0},
        {0.25f, 1106.68, 100.0},
        {0.2501f, 1107.03, 125.755},
    };
    // Example: 0.25 gives 500 × 24^0.25 ≈ 500 × 2.2134 = 1106.68 Hz on the voices. Just above
    // 0.25, the shelf leaves 100 Hz for 100 × 2.5^v, about 125.75 Hz.
    for (const auto& c : cases)
    {
        // Straight to the dispatcher: the logarithmic range's round trip moves 0.25 by an ulp.
        processor.onParameterChanged("Tone Freq", c.value);
        forEveryVoice(
            [&](tavir::ClapVoice& voice, int, int)
            {
                EXPECT_NEAR(voice.filterFrequencyHz.load(), c.voiceHz, c.voiceHz * 1.0e-4);
                // The first modulation slot carries the raw normalised value, not the Hz.
                EXPECT_FLOAT_EQ(voice.modulation[0].load(), c.value);
            });
        EXPECT_NEAR(masterShelfTargetHz(), c.masterHz, 0.01) << "Tone Freq " << c.value;
    }
}

TEST_F(DispatchTest, ToneGainSetsThreeToTwelveDecibelsOnEveryVoice)
{
    // Gain in dB is 3 + 9v, so 0.5 gives 7.5 dB.
    for (const auto& [value, gainDb] : {std::pair{0.0f, 3.0}, std::pair{1.0f, 12.0}, std::pair{0.5f, 7.5}})
    {
        set(processor.toneGainParam, value);
        forEveryVoice([gainDb = gainDb](tavir::ClapVoice& voice, int, int)
                      { EXPECT_NEAR(voice.voiceFilter.gainRamp.target.load(), gainDb, 1.0e-5); });
    }
}

TEST_F(DispatchTest, DecayAt48kHzSetsTheMainLayersOnly)
{
    processor.prepareToPlay(48000.0, processor_test::kBlock);
    set(processor.repetitionsRateParam, 0.5f); // interval 720 samples, repetition decay 2880
    set(processor.decayParam, 0.5f);
    forEveryVoice(
        [](tavir::ClapVoice& voice, int row, int)
        {
            // The repetition rows decay at four intervals, 4 × 720 = 2880. Only the main row takes
            // the Decay value.
            const float expected = row == PlaudixProcessor::kMainRow ? 60000.0f : 2880.0f;
            EXPECT_FLOAT_EQ(voice.ampEnvelope.decayRate.load(), expected) << "row " << row;
        });
}

TEST_F(DispatchTest, RepetitionScheduleAt44kHz)
{
    set(processor.repetitionsRateParam, 0.3319f); // 0.3319 * 0.03 * 44100 = 439.1 -> 439
    set(processor.repetitionsAmountParam, 0.5f);  // five repetition layers
    forEveryVoice(
        [](tavir::ClapVoice& voice, int row, int)
        {
            if (row == PlaudixProcessor::kMainRow)
            {
                // The main hit waits for all five layers: 5 × 439 = 2195 samples.
                EXPECT_EQ(voice.startDelaySamples.load(), 5 * 439);
            }
            else
            {
                // Repetition row n starts n intervals after the note, so row 1 starts at 439. Its
                // decay is again four intervals: 4 × 439 = 1756.
                EXPECT_EQ(voice.startDelaySamples.load(), row * 439) << "row " << row;
                EXPECT_FLOAT_EQ(voice.ampEnvelope.decayRate.load(), 1756.0f);
            }
        });
}

TEST_F(DispatchTest, LayerCountFollowsTheAmountThresholds)
{
    set(processor.repetitionsRateParam, 1.0f); // 1323 samples
    struct Case
    {
        float amount;
        int layers;
    };
    // Every case fits floor(amount × 10) layers, capped at six. So 0.05 gives none and 0.6 and 1.0
    // both give six.
    for (const auto& c : {Case{0.0f, 0}, Case{0.05f, 0}, Case{0.1f, 1}, Case{0.15f, 1}, Case{0.5f, 5},
                          Case{0.6f, 6}, Case{1.0f, 6}})
    {
        set(processor.repetitionsAmountParam, c.amount);
        // Row 6, column 0 holds the main voice here. Its delay is the layer count times the
        // 1323-sample interval.
        auto& mainVoice = *dynamic_cast<tavir::ClapVoice*>(processor.synths[6][0]->getVoice(0));
        EXPECT_EQ(mainVoice.startDelaySamples.load(), c.layers * 1323) << "amount " << c.amount;
    }
}

TEST_F(DispatchTest, ZeroRateStartsEveryLayerWithTheNote)
{
    set(processor.repetitionsRateParam, 0.0f);
    forEveryVoice(
        [](tavir::ClapVoice& voice, int row, int)
        {
            EXPECT_EQ(voice.startDelaySamples.load(), 0);
            if (row != PlaudixProcessor::kMainRow)
            {
                // A zero interval also zeroes the repetition layers' decay rate.
                EXPECT_EQ(voice.ampEnvelope.decayRate.load(), 0.0f);
            }
        });
}

TEST_F(DispatchTest, SourceQuartersSelectTheColumn)
{
    // Each quarter of the range picks one column, from 3 at the bottom to 0 at the top. An exact
    // boundary (0.25, 0.75) belongs to the lower quarter.
    const std::pair<float, int> cases[] = {{0.0f, 3},  {0.25f, 3},      {0.2500001f, 2}, {0.5f, 2},
                                           {0.75f, 1}, {0.7500001f, 0}, {1.0f, 0}};
    for (const auto& [value, column] : cases)
    {
        set(processor.sourceParam, value);
        EXPECT_EQ(processor.renderColumn.load(), column) << "Source " << value;
    }
}

TEST_F(DispatchTest, GainAndReverbSetTheirSmootherTargets)
{
    // The pairs tie Gain's default 0.71 to unity and its top to 2.
    const std::pair<float, float> gains[] = {{0.71f, 1.0f}, {0.355f, 0.25f}, {1.0f, 2.0f}, {0.0f, 0.0f}};
    for (const auto& [value, target] : gains)
    {
        set(processor.gainParam, value);
        EXPECT_NEAR(processor.gainSmoother.getTarget(), target, 1.0e-6f) << "Gain " << value;
    }
    // The reverb's wet level is the square of the value: 0.5 gives 0.25.
    for (const auto& [value, wet] : {std::pair{0.25f, 0.0625f}, std::pair{0.5f, 0.25f}})
    {
        set(processor.reverbParam, value);
        EXPECT_FLOAT_EQ(processor.reverbMixSmoother.getTarget(), wet);
    }
}

TEST_F(DispatchTest, RandomnessReachesEveryVoice)
{
    set(processor.randomnessParam, 0.37f);
    forEveryVoice([](tavir::ClapVoice& voice, int, int) { EXPECT_FLOAT_EQ(voice.randomness.load(), 0.37f); });
}

TEST_F(DispatchTest, BypassSwitchesOnFromHalf)
{
    // Bypass switches on from 0.5 inclusive; 0.49 stays off.
    for (const auto& [value, bypassed] :
         {std::pair{0.5f, true}, std::pair{0.49f, false}, std::pair{1.0f, true}})
    {
        set(processor.bypassParam, value);
        EXPECT_EQ(processor.bypassed.load(), bypassed) << "Bypass " << value;
    }
}

TEST_F(DispatchTest, UnknownNamesChangeNothing)
{
    // Names the dispatcher does not know, including the empty one, must leave the column and the
    // bypass flag as they were.
    const int column = processor.renderColumn.load();
    processor.onParameterChanged("Volume", 0.0f);
    processor.onParameterChanged("", 0.0f);
    EXPECT_EQ(processor.renderColumn.load(), column);
    EXPECT_FALSE(processor.bypassed.load());
}

TEST_F(DispatchTest, NameComparisonIgnoresCase)
{
    // Matched without regard to case, 0.4 falls in the second quarter, which is column 2.
    processor.onParameterChanged("sOURCE", 0.4f);
    EXPECT_EQ(processor.renderColumn.load(), 2);
}

TEST_F(DispatchTest, OptionSettersReachEveryVoice)
{
    // Each setter must reach every voice, and the processor's own copies too.
    processor.setTuned(true);
    processor.setVelocity(true);
    processor.setDynamicCurve(2);
    processor.setOneShot(false);
    forEveryVoice(
        [](tavir::ClapVoice& voice, int, int)
        {
            EXPECT_TRUE(voice.tuned.load());
            EXPECT_TRUE(voice.velocitySensitive.load());
            EXPECT_EQ(voice.dynamicCurve.load(), 2);
            EXPECT_FALSE(voice.oneShot.load());
        });
    EXPECT_TRUE(processor.tuned.load());
    EXPECT_EQ(processor.dynamicCurve.load(), 2);
}
} // namespace
