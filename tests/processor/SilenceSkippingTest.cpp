#include "ProcessorTestSupport.h"

#include <functional>

namespace
{
using processor_test::kBlock;
using processor_test::kRate;
using processor_test::noteOn;
using processor_test::peakOf;
using processor_test::ProcessorTest;

// -150 dBFS: the most that skipping may change any output sample by.
constexpr float kMaxDifference = 3.1622777e-8f;

using Configure = std::function<void(PlaudixProcessor&)>;

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}

// Two processors set up alike: one skips silent blocks, the other (the reference) renders every
// block in full. Every voice of both draws the same random numbers, so both play the same claps.
class SilenceSkippingTest : public ProcessorTest
{
protected:
    struct Rendered
    {
        juce::AudioBuffer<float> skipping, reference;
        int skippedBlocks = 0;
        int firstSkippedBlock = -1;
    };

    // Makes a fresh pair, configured alike and prepared.
    void prepareBoth(const Configure& configure = {}, double sampleRate = kRate, int blockSize = kBlock)
    {
        skipping = &makeProcessor();
        reference = &makeProcessor();
        reference->silenceSkippingEnabled = false;
        rate = sampleRate;
        block = blockSize;
        for (auto* processor : {skipping, reference})
        {
            if (configure)
                configure(*processor);
            processor->prepareToPlay(rate, blockSize);
            seedVoices(*processor, 1000);
        }
    }

    void both(const Configure& change)
    {
        change(*skipping);
        change(*reference);
    }

    // Renders numBlocks blocks on both with `midi` in the first block, counting the blocks that
    // the skipping processor skipped.
    Rendered renderBoth(int numBlocks, const juce::MidiBuffer& firstBlockMidi = {})
    {
        Rendered out{juce::AudioBuffer<float>(2, numBlocks * block),
                     juce::AudioBuffer<float>(2, numBlocks * block)};
        juce::AudioBuffer<float> buffer(2, block);
        for (int b = 0; b < numBlocks; ++b)
        {
            const bool wasSkipping = skipping->skippingSilence.load();
            for (auto [processor, target] : {std::pair{skipping, &out.skipping}, {reference, &out.reference}})
            {
                auto midi = b == 0 ? firstBlockMidi : juce::MidiBuffer();
                processor->processBlock(buffer, midi);
                for (int c = 0; c < 2; ++c)
                    target->copyFrom(c, b * block, buffer, c, 0, block);
            }
            if (wasSkipping && skipping->skippingSilence.load())
            {
                ++out.skippedBlocks;
                if (out.firstSkippedBlock < 0)
                    out.firstSkippedBlock = b;
            }
        }
        return out;
    }

    int blocksIn(double seconds) const { return static_cast<int>(seconds * rate) / block; }

    // Renders silence until the skipping processor skips (at most ten seconds), comparing as it goes.
    void renderUntilSkipping()
    {
        for (int b = 0; b < blocksIn(10.0) && !skipping->skippingSilence.load(); ++b)
        {
            const auto out = renderBoth(1);
            ASSERT_LT(largestDifference(out.skipping, out.reference), kMaxDifference);
        }
        ASSERT_TRUE(skipping->skippingSilence.load()) << "the tail never died away";
    }

    // A loud setting: every layer, the longest decay, the most tone gain, gain 2 and all reverb.
    static void loud(PlaudixProcessor& p)
    {
        for (auto* parameter :
             {p.repetitionsAmountParam, p.decayParam, p.toneGainParam, p.gainParam, p.reverbParam})
            set(parameter, 1.0f);
    }

    PlaudixProcessor* skipping = nullptr;
    PlaudixProcessor* reference = nullptr;
    double rate = kRate;
    int block = kBlock;
};

TEST_F(SilenceSkippingTest, HitThenTenSecondsOfSilenceMatchesTheFullRender)
{
    struct Case
    {
        const char* name;
        Configure configure;
        double rate;
    };
    const Case cases[] = {
        {"defaults", {}, kRate},
        {"loud", loud, kRate},
        {"loud at 96 kHz with the soft clipper",
         [](PlaudixProcessor& p)
         {
             loud(p);
             p.limiter = true;
         },
         96000.0},
        {"highest shelf and no reverb",
         [](PlaudixProcessor& p)
         {
             set(p.toneFreqParam, 1.0f);
             set(p.reverbParam, 0.0f);
         },
         kRate},
    };
    for (const auto& c : cases)
    {
        prepareBoth(c.configure, c.rate);
        const auto out = renderBoth(blocksIn(11.0), noteOn(60));
        EXPECT_GT(peakOf(out.reference), 0.1f) << c.name;
        EXPECT_LT(largestDifference(out.skipping, out.reference), kMaxDifference) << c.name;
        EXPECT_GT(out.skippedBlocks, 0) << c.name;
    }
}

TEST_F(SilenceSkippingTest, NoteAfterSilenceMatchesTheFullRender)
{
    // Right after skipping begins the reference still holds the most of what was dropped.
    for (const double silenceSeconds : {0.0, 10.0})
    {
        prepareBoth(loud);
        renderBoth(1, noteOn(60));
        ASSERT_NO_FATAL_FAILURE(renderUntilSkipping());
        const auto silence = renderBoth(blocksIn(silenceSeconds));
        EXPECT_LT(largestDifference(silence.skipping, silence.reference), kMaxDifference);
        const auto out = renderBoth(blocksIn(3.0), noteOn(62, 100));
        EXPECT_GT(peakOf(out.reference), 0.1f) << silenceSeconds;
        EXPECT_LT(largestDifference(out.skipping, out.reference), kMaxDifference) << silenceSeconds;
    }
}

TEST_F(SilenceSkippingTest, ParameterChangeDuringSilenceIsHeardOnTheNextNote)
{
    struct Case
    {
        const char* name;
        Configure change;
    };
    const Case cases[] = {
        {"Gain", [](PlaudixProcessor& p) { set(p.gainParam, 0.3f); }},
        {"Tone Freq", [](PlaudixProcessor& p) { set(p.toneFreqParam, 0.9f); }},
        {"Reverb", [](PlaudixProcessor& p) { set(p.reverbParam, 1.0f); }},
        {"Tone Gain, Decay and Repetitions",
         [](PlaudixProcessor& p)
         {
             set(p.toneGainParam, 0.0f);
             set(p.decayParam, 0.1f);
             set(p.repetitionsRateParam, 0.2f);
         }},
    };
    // The 10 ms ramps last 441 samples: the note comes in the middle of them or long after.
    constexpr int kSmallBlock = 64;
    for (const auto& c : cases)
        for (const int blocksBeforeNote : {3, 200})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", note after " << blocksBeforeNote << " blocks");
            prepareBoth({}, kRate, kSmallBlock);
            renderBoth(1, noteOn(60));
            ASSERT_NO_FATAL_FAILURE(renderUntilSkipping());
            both(c.change);
            EXPECT_EQ(renderBoth(blocksBeforeNote).skippedBlocks, blocksBeforeNote);

            // Skipped blocks move the ramps exactly as rendered ones do.
            for (const auto smoother :
                 {&PlaudixProcessor::gainSmoother, &PlaudixProcessor::reverbMixSmoother})
            {
                EXPECT_EQ((skipping->*smoother).getCurrentValue(), (reference->*smoother).getCurrentValue());
                EXPECT_EQ((skipping->*smoother).remaining.load(), (reference->*smoother).remaining.load());
            }
            const auto& filter = skipping->masterFilter;
            const auto& referenceFilter = reference->masterFilter;
            EXPECT_EQ(filter.frequency.load(), referenceFilter.frequency.load());
            EXPECT_EQ(filter.frequencyRamp.remaining.load(), referenceFilter.frequencyRamp.remaining.load());
            for (const auto coefficients :
                 {&tavir::BiquadFilter::b0, &tavir::BiquadFilter::b1, &tavir::BiquadFilter::b2,
                  &tavir::BiquadFilter::a1, &tavir::BiquadFilter::a2})
                EXPECT_EQ((filter.*coefficients)[0], (referenceFilter.*coefficients)[0]);

            const auto out = renderBoth(blocksIn(2.0), noteOn(60));
            EXPECT_GT(peakOf(out.reference), 0.01f);
            EXPECT_LT(largestDifference(out.skipping, out.reference), kMaxDifference);
        }
}

TEST_F(SilenceSkippingTest, ReverbTailIsNeverCutWhileAboveTheThreshold)
{
    // Nothing changes before the first skipped block, and from there on the full render's output
    // stays below -150 dBFS.
    prepareBoth(loud);
    const auto out = renderBoth(blocksIn(8.0), noteOn(60));
    ASSERT_GT(out.firstSkippedBlock, 0);
    const int firstSkipped = out.firstSkippedBlock * block;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < firstSkipped; ++i)
            ASSERT_EQ(out.skipping.getSample(c, i), out.reference.getSample(c, i)) << i;
        EXPECT_LT(out.reference.getMagnitude(c, firstSkipped, out.reference.getNumSamples() - firstSkipped),
                  kMaxDifference);
    }

    // A tail that the output does not carry (no reverb in the mix) is still there when the mix
    // comes back: the dry clap has long ended, so the output is the reverb alone.
    prepareBoth(
        [](PlaudixProcessor& p)
        {
            loud(p);
            set(p.reverbParam, 0.0f);
        });
    const auto dry = renderBoth(blocksIn(2.5), noteOn(60));
    EXPECT_LT(dry.reference.getMagnitude(blocksIn(2.0) * block, blocksIn(0.5) * block), kMaxDifference);
    both([](PlaudixProcessor& p) { set(p.reverbParam, 1.0f); });
    const auto wet = renderBoth(blocksIn(1.0));
    EXPECT_GT(peakOf(wet.reference), 1.0e-6f);
    EXPECT_LT(largestDifference(wet.skipping, wet.reference), kMaxDifference);
}

TEST_F(SilenceSkippingTest, LayersLeftSoundingPlayOnWhenTheyAreRenderedAgain)
{
    // A layer that stops being rendered keeps its voices where they stood; rendering it again
    // brings them back, so the skipping must end then.
    struct Case
    {
        const char* name;
        Configure leave;
        Configure comeBack;
    };
    const Case cases[] = {
        {"Source", [](PlaudixProcessor& p) { set(p.sourceParam, 0.6f); },
         [](PlaudixProcessor& p) { set(p.sourceParam, 1.0f); }},
        {"Repetitions Amount", [](PlaudixProcessor& p) { set(p.repetitionsAmountParam, 0.0f); },
         [](PlaudixProcessor& p) { set(p.repetitionsAmountParam, 1.0f); }},
    };
    for (const auto& c : cases)
    {
        prepareBoth(
            [](PlaudixProcessor& p)
            {
                set(p.sourceParam, 1.0f);
                set(p.repetitionsAmountParam, 1.0f);
                set(p.repetitionsRateParam, 1.0f);
            },
            kRate, 256);
        renderBoth(1, noteOn(60));
        both(c.leave);
        ASSERT_NO_FATAL_FAILURE(renderUntilSkipping());
        both(c.comeBack);
        const auto out = renderBoth(blocksIn(1.0));
        EXPECT_GT(peakOf(out.reference), 0.01f) << c.name;
        EXPECT_LT(largestDifference(out.skipping, out.reference), kMaxDifference) << c.name;
    }
}

TEST_F(SilenceSkippingTest, ExportLeavesItsTailToTheLiveRender)
{
    prepareBoth(loud);
    renderBoth(1, noteOn(60));
    ASSERT_NO_FATAL_FAILURE(renderUntilSkipping());

    const auto folder = dataFolder.getRoot();
    skipping->renderBounce(folder.getChildFile("skipping.wav"));
    reference->renderBounce(folder.getChildFile("reference.wav"));
    for (const char* name : {"skipping.wav", "reference.wav"})
        ASSERT_TRUE(folder.getChildFile(name).existsAsFile()) << name;
    EXPECT_TRUE(
        folder.getChildFile("skipping.wav").hasIdenticalContentTo(folder.getChildFile("reference.wav")));

    const auto out = renderBoth(blocksIn(1.0));
    EXPECT_GT(peakOf(out.reference), 1.0e-5f);
    EXPECT_LT(largestDifference(out.skipping, out.reference), kMaxDifference);
}
} // namespace
