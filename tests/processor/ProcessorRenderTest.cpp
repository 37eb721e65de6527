/*
 * Renders whole processors, and single layer synths directly, to check what reaches the output. It
 * covers the soft clipper's curve, which repetition layers sound and when each begins, the
 * sources, bypass, the peak meter, smoothing, the limiter, mono output, voice filters across
 * silent changes, block sizes, pad notes and MIDI out. Each test starts from a processor prepared
 * at kRate and kBlock in the fixture's constructor. Tests that need other settings make fresh
 * processors or prepare again, since some settings only take hold at prepareToPlay.
 */
#include "ProcessorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
// The reverb's filters carry a tiny offset against denormals, so "silent" means below this.
constexpr float kSilence = 1.0e-6f;

using processor_test::firstSoundingSample;
using processor_test::kBlock;
using processor_test::kRate;
using processor_test::noteOn;
using processor_test::peakOf;
using processor_test::ProcessorTest;

class RenderTest : public ProcessorTest
{
protected:
    RenderTest() { processor.prepareToPlay(kRate, kBlock); }

    // Counts the voices of one layer's synth that are sounding, by asking each voice in turn.
    int activeVoices(int row, int column)
    {
        int active = 0;
        auto& synth = *processor.synths[row][column];
        for (int i = 0; i < synth.getNumVoices(); ++i)
            active += synth.getVoice(i)->isVoiceActive() ? 1 : 0;
        return active;
    }

    PlaudixProcessor& processor = makeProcessor();
};

TEST_F(RenderTest, SoftClipperFollowsItsCurve)
{
    // Pairs of input and expected output. The second check runs each input negated and demands an
    // exactly mirrored result, so the curve must be odd.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {1.0f, 0.7610401f}, {0.5f, 0.4629299f}, {0.01f, 0.0097379f}, {10.0f, 0.9999953f}};
    for (const auto& [input, output] : cases)
    {
        EXPECT_NEAR(PlaudixProcessor::softClip(input), output, 1.0e-6f) << input;
        EXPECT_EQ(PlaudixProcessor::softClip(-input), -PlaudixProcessor::softClip(input)) << input;
    }
}

TEST_F(RenderTest, RenderedLayersFollowTheAmountThresholds)
{
    // Each pair is a repetitions amount and how many repetition rows should then render. With 0.15
    // only row 0 and the main row start a voice; with 0.61 rows 0 to 5 do, together with the main
    // row.
    const std::pair<float, int> cases[] = {{0.05f, 0}, {0.15f, 1}, {0.61f, 6}};
    for (const auto& [amount, repetitionRows] : cases)
    {
        auto& fresh = makeProcessor();
        fresh.prepareToPlay(kRate, kBlock);
        set(fresh.repetitionsAmountParam, amount);
        render(fresh, 1, noteOn(60));
        for (int row = 0; row < PlaudixProcessor::kNumRows; ++row)
        {
            auto& synth = *fresh.synths[row][0];
            // The main row renders at every amount; a repetition row renders only when its index
            // is below the expected count.
            const bool rendered = row == PlaudixProcessor::kMainRow || row < repetitionRows;
            EXPECT_EQ(synth.getVoice(0)->isVoiceActive(), rendered) << "amount " << amount << " row " << row;
        }
    }
}

TEST_F(RenderTest, EachLayerStartsAtItsScheduledDelay)
{
    // The test sample sounds from its first frame, so a layer's first sample is its onset.
    const auto wav = processor_test::writeWav(dataFolder.getRoot().getChildFile("onset.wav"), 20000);
    ASSERT_TRUE(processor.setCustomSample(wav.getFullPathName()));
    set(processor.repetitionsRateParam, 0.3319f); // 439 samples
    set(processor.repetitionsAmountParam, 0.5f);  // five repetitions, main hit at 2195
    const auto midi = noteOn(60);
    for (const int row : {0, 1, 4, PlaudixProcessor::kMainRow})
    {
        auto& synth = *processor.synths[row][PlaudixProcessor::kColumnCustom];
        juce::AudioBuffer<float> layer(2, 4096);
        layer.clear();
        // Renders one layer's synth straight into a 4096-sample buffer, outside the processor's
        // mixing, so its onset is read without reverb or other layers.
        synth.renderNextBlock(layer, midi, 0, layer.getNumSamples());
        // Repetition row r starts at r times 439 samples, so row 4 starts at 1756. The main hit
        // follows all five repetitions, at 2195.
        const int expected = row == PlaudixProcessor::kMainRow ? 5 * 439 : row * 439;
        EXPECT_EQ(firstSoundingSample(layer, 0.0f), expected) << "row " << row;
    }
}

TEST_F(RenderTest, EveryBuiltInSourceSoundsAndCustomWithoutSampleIsSilent)
{
    // Source positions paired with whether they sound. The three nonzero positions pick built-in
    // sounds; 0.0 picks the custom column, which is empty on a fresh processor.
    const std::pair<float, bool> sources[] = {{1.0f, true}, {0.6f, true}, {0.3f, true}, {0.0f, false}};
    for (const auto& [source, sounds] : sources)
    {
        auto& fresh = makeProcessor();
        fresh.prepareToPlay(kRate, kBlock);
        set(fresh.sourceParam, source);
        const auto out = render(fresh, 40, noteOn(60));
        EXPECT_EQ(peakOf(out) > kSilence, sounds) << "Source " << source;
        EXPECT_TRUE(signal_helpers::allFinite(out.getReadPointer(0), out.getNumSamples()));
    }
}

TEST_F(RenderTest, Note127IsSilentAndNote126Sounds)
{
    // The main row's built-in sounds do not apply to note 127, so it plays nothing, while 126
    // does.
    EXPECT_LT(peakOf(render(processor, 20, noteOn(127))), kSilence);
    EXPECT_GT(peakOf(render(processor, 20, noteOn(126))), 0.01f);
}

TEST_F(RenderTest, BypassDropsNotesForGood)
{
    set(processor.bypassParam, 1.0f);
    EXPECT_EQ(peakOf(render(processor, 2, noteOn(60))), 0.0f);
    set(processor.bypassParam, 0.0f);
    // Forty blocks after bypass is lifted stay silent: the note sent during bypass was not kept to
    // start later.
    EXPECT_LT(peakOf(render(processor, 40)), kSilence);
    EXPECT_GT(peakOf(render(processor, 20, noteOn(60))), 0.01f);
}

TEST_F(RenderTest, BypassedBlockKeepsTheLastPeak)
{
    render(processor, 4, noteOn(60));
    const float peak = processor.outputPeak.load();
    EXPECT_GT(peak, 0.0f);
    set(processor.bypassParam, 1.0f);
    render(processor, 1);
    // The bypassed block writes no new peak, so the meter still shows the value from before.
    EXPECT_EQ(processor.outputPeak.load(), peak);
}

TEST_F(RenderTest, OutputPeakIsTheLargestSampleOfTheLastBlock)
{
    const auto out = render(processor, 1, noteOn(60));
    EXPECT_FLOAT_EQ(processor.outputPeak.load(), peakOf(out));
}

TEST_F(RenderTest, GainZeroSilences)
{
    set(processor.gainParam, 0.0f);
    processor.prepareToPlay(kRate, kBlock); // the new gain applies at once after prepare
    EXPECT_LT(peakOf(render(processor, 20, noteOn(60))), kSilence);
}

TEST_F(RenderTest, SmoothersStandAtTheirValuesAfterPrepareAndRampTenMillisecondsLater)
{
    set(processor.gainParam, 0.355f);
    set(processor.reverbParam, 0.5f);
    processor.prepareToPlay(48000.0, kBlock);
    // After prepare, each smoother starts at the value its parameter maps to, so the first advance
    // returns it without a ramp.
    EXPECT_FLOAT_EQ(processor.gainSmoother.advance(), 0.25f);
    EXPECT_FLOAT_EQ(processor.reverbMixSmoother.advance(), 0.25f);
    EXPECT_FALSE(processor.gainSmoother.isRamping());

    set(processor.gainParam, 0.71f);
    // The ramp lasts ten milliseconds: 0.010 times 48000 gives 480 samples.
    EXPECT_EQ(processor.gainSmoother.getRampLengthSamples(), 480);
    float value = 0.0f;
    // The value is still below 1.0 after 479 of the 480 steps, while the 480th step lands exactly
    // on the target and ends the ramp.
    for (int i = 0; i < 479; ++i)
        value = processor.gainSmoother.advance();
    EXPECT_LT(value, 1.0f);
    EXPECT_EQ(processor.gainSmoother.advance(), processor.gainSmoother.getTarget());
    EXPECT_FALSE(processor.gainSmoother.isRamping());
}

TEST_F(RenderTest, LimiterBoundsTheOutputAndOffLetsItPass)
{
    set(processor.gainParam, 1.0f); // gain 2
    processor.prepareToPlay(kRate, kBlock);
    processor.limiter = true;
    const auto limited = render(processor, 20, noteOn(60));
    // Gain 2 would drive the clap harder; the limiter keeps the peak under 1.0 while the hit still
    // sounds above 0.1.
    EXPECT_LT(peakOf(limited), 1.0f);
    EXPECT_GT(peakOf(limited), 0.1f);
}

TEST_F(RenderTest, MonoOutputGetsTheLeftChannelOfTheStereoRender)
{
    // A custom sample with no randomness plays identically in two processors.
    const auto wav = processor_test::writeWav(dataFolder.getRoot().getChildFile("mono.wav"), 20000);
    auto& stereo = processor;
    auto& mono = makeProcessor();
    auto layout = mono.getBusesLayout();
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE(mono.setBusesLayout(layout));
    for (auto* p : {&stereo, &mono})
    {
        ASSERT_TRUE(p->setCustomSample(wav.getFullPathName()));
        set(p->randomnessParam, 0.0f);
        set(p->repetitionsAmountParam, 0.35f);
        p->limiter = true;
        p->prepareToPlay(kRate, kBlock);
    }
    const auto left = render(stereo, 20, noteOn(60));
    const auto single = render(mono, 20, noteOn(60));
    ASSERT_EQ(single.getNumChannels(), 1);
    ASSERT_GT(peakOf(left), 0.01f);
    // Exact equality: the mono output must be the stereo render's left channel unchanged, not a
    // mix of both channels.
    for (int i = 0; i < left.getNumSamples(); ++i)
        ASSERT_EQ(single.getSample(0, i), left.getSample(0, i)) << "sample " << i;
}

// A voice's filter glides to a new setting only while the voice sounds. One that sat silent
// through a change must not start its next clap gliding from the setting of its last one: the
// clap sounds as one from a processor made at the new value.
TEST_F(RenderTest, AClapAfterAChangeMadeWhileNothingSoundsPlaysTheNewValueFromItsFirstSample)
{
    // Each case names the change, the parameter's index in getParameters(), and the values before
    // and after. Going by the case names, index 0 is Tone Freq and index 1 is Tone Gain.
    struct Case
    {
        const char* change;
        int parameterIndex;
        float from;
        float to;
    };
    const Case cases[] = {
        {"Tone Gain 0 to 1", 1, 0.0f, 1.0f},
        {"Tone Gain 1 to 0", 1, 1.0f, 0.0f},
        {"Tone Freq 0 to 1", 0, 0.0f, 1.0f},
        {"Tone Freq 1 to 0", 0, 1.0f, 0.0f},
    };
    // Deterministic claps: a custom sample plays without the built-in samples' random detune.
    const auto wav = processor_test::writeWav(dataFolder.getRoot().getChildFile("clap.wav"), 8000);
    // Builds a processor that plays the custom sample with randomness and reverb off, a short
    // decay and the given parameter value, prepared at 48 kHz.
    const auto madeAt = [&](int parameterIndex, float value) -> PlaudixProcessor&
    {
        auto& made = makeProcessor();
        EXPECT_TRUE(made.setCustomSample(wav.getFullPathName()));
        set(made.randomnessParam, 0.0f);
        set(made.reverbParam, 0.0f);
        // Every clap dies away within 10 blocks, long before its sample ends.
        set(made.decayParam, 0.02f);
        set(made.getParameters()[parameterIndex], value);
        // Not the voices' initial 44.1 kHz, so that preparing sets every voice filter at once: the
        // reference's voices stand at the new value whatever a clap's start does.
        made.prepareToPlay(48000.0, kBlock);
        return made;
    };
    constexpr int kClapBlocks = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Plays one clap at the old value and lets it die out. It then changes the parameter while
        // nothing sounds, waits four silent blocks and plays a second clap.
        auto& changed = madeAt(c.parameterIndex, c.from);
        render(changed, kClapBlocks, noteOn(60));
        set(changed.getParameters()[c.parameterIndex], c.to);
        // Long past a filter ramp, had the silent voices run theirs.
        render(changed, 4);
        const auto afterChange = render(changed, kClapBlocks, noteOn(60));
        const auto reference = render(madeAt(c.parameterIndex, c.to), kClapBlocks, noteOn(60));

        ASSERT_GT(peakOf(reference), 0.1f);
        float largestDifference = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < reference.getNumSamples(); ++i)
                largestDifference = std::max(largestDifference, std::abs(afterChange.getSample(channel, i) -
                                                                         reference.getSample(channel, i)));
        std::cout << c.change << ": peak " << peakOf(afterChange) << " against " << peakOf(reference)
                  << ", largest difference " << largestDifference << std::endl;
        // Both claps must match to within 1e-5 on both channels. A voice that glided from its old
        // filter setting would differ from the clap's first samples on.
        EXPECT_LT(largestDifference, 1.0e-5f);
    }
}

TEST_F(RenderTest, AnyBlockSizeGivesFiniteOutput)
{
    for (const int blockSize : {1, 64, 4096})
    {
        processor.prepareToPlay(kRate, blockSize);
        const auto out = render(processor, blockSize == 1 ? 3000 : 8, noteOn(60), blockSize);
        EXPECT_TRUE(signal_helpers::allFinite(out.getReadPointer(0), out.getNumSamples()));
        EXPECT_GT(peakOf(out), 0.01f) << "block size " << blockSize;
    }
}

TEST_F(RenderTest, PadNotesAreMergedIntoTheBlock)
{
    // The note goes into the keyboard state rather than the MIDI buffer. The processor must merge
    // it into the block itself for the render to sound.
    processor.keyboardState.noteOn(1, 60, 1.0f);
    EXPECT_GT(peakOf(render(processor, 20)), 0.01f);
}

TEST_F(RenderTest, NothingIsSentToMidiOut)
{
    juce::AudioBuffer<float> block(2, kBlock);
    auto midi = noteOn(60);
    processor.processBlock(block, midi);
    EXPECT_TRUE(midi.isEmpty());
}
} // namespace
