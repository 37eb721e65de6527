/*
 * Tests for PlateReverb that reach straight into its public state (ramps, delay lines, filters,
 * counters) as well as its audio output. Each test builds a reverb with the same setup helper,
 * drives it through `run`, which feeds one mono signal to both inputs block by block, and then
 * checks fields or output samples. Settling runs of silent blocks come before the checks so the
 * parameter ramps reach their targets. The checks cover exact values, state after a size change or
 * reset, the quietness check, and how skipping silence keeps the coefficient counter in step with
 * normal processing.
 */
#include "PlateReverb.h"

#include "SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Default block length for `run`. One block of this length is enough for the mix and decay ramps
// to reach their targets, as several tests expect.
constexpr int kBlockSize = 512;

// The owner's configuration: rate, reset, parameters 0-4, size, parameters 6-8, reset again.
std::unique_ptr<PlateReverb> makeConfiguredReverb(float sampleRate = 44100.0f)
{
    auto reverb = std::make_unique<PlateReverb>();
    reverb->sampleRate = sampleRate;
    // Truncates, so 44100 Hz gives 44 samples per millisecond and 500 Hz gives 0.
    reverb->samplesPerMs = static_cast<int32_t>(sampleRate / 1000.0f);
    // The second reset below follows the parameter writes. Reset keeps finite ramp values, so it
    // does not undo the targets set here.
    reverb->reset();
    reverb->setParameter(PlateReverb::dampingParameter, 0.1f);
    reverb->setParameter(PlateReverb::decayDiffusionParameter, 0.4f);
    reverb->setParameter(PlateReverb::bandwidthParameter, 0.8f);
    reverb->setParameter(PlateReverb::decayParameter, 0.4f);
    reverb->setParameter(PlateReverb::preDelayParameter, 0.0f);
    reverb->setParameter(PlateReverb::sizeParameter, 0.5f);
    reverb->setParameter(PlateReverb::outputGainParameter, 1.0f);
    reverb->setParameter(PlateReverb::mixParameter, 0.35f);
    reverb->setParameter(PlateReverb::lateBalanceParameter, 0.75f);
    reverb->reset();
    return reverb;
}

// Runs a mono signal into both inputs, block by block, and returns the left and right outputs.
struct StereoOutput
{
    // One output buffer per channel, each as long as the input.
    std::vector<float> left, right;
};

StereoOutput run(PlateReverb& reverb, const std::vector<float>& input, int blockSize = kBlockSize)
{
    // Both outputs are sized to the whole input so each block can write straight into its slice.
    StereoOutput out{std::vector<float>(input.size()), std::vector<float>(input.size())};
    for (size_t start = 0; start < input.size(); start += static_cast<size_t>(blockSize))
    {
        // The last block may be shorter. For example, 1200 samples at 512 per block give blocks of
        // 512, 512 and 176.
        const int n = static_cast<int>(std::min(static_cast<size_t>(blockSize), input.size() - start));
        // Both channel pointers point at the same input slice, so left and right receive the
        // identical mono signal.
        const float* in[2] = {input.data() + start, input.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        reverb.process(in, outputs, n);
    }
    return out;
}

// Scans the whole buffer, not just the first `length` samples, so a value stored past the current
// length also counts as sound.
bool isSilent(const ReverbDelayLine& line)
{
    for (float x : line.buffer)
        if (x != 0.0f)
            return false;
    return true;
}
} // namespace

// A zero-length call must touch no state and write no output.
TEST(PlateReverb, ProcessingZeroSamplesChangesNothing)
{
    auto reverb = makeConfiguredReverb();
    // An impulse first leaves the delay lines, ramps and counter in a non-initial state, so an
    // unwanted change would show up.
    run(*reverb, signal_helpers::impulse(1000));
    const float mixBefore = reverb->mixRamp;
    const int32_t writeBefore = reverb->leftDelay1.writeIndex;
    const int32_t counterBefore = reverb->coefficientCounter;

    float sample = 0.25f;
    const float* in[2] = {&sample, &sample};
    // Sentinel values. The outputs must still hold 7 afterwards, which shows that no sample was
    // written.
    float outL = 7.0f, outR = 7.0f;
    float* out[2] = {&outL, &outR};
    reverb->process(in, out, 0);

    EXPECT_EQ(reverb->mixRamp, mixBefore);
    EXPECT_EQ(reverb->leftDelay1.writeIndex, writeBefore);
    EXPECT_EQ(reverb->coefficientCounter, counterBefore);
    EXPECT_EQ(outL, 7.0f);
    EXPECT_EQ(outR, 7.0f);
}

TEST(PlateReverb, OwnerConfigurationGivesTheHandWorkedLineLengthsAndRampTargets)
{
    auto reverb = makeConfiguredReverb();
    EXPECT_FLOAT_EQ(reverb->size, 0.525f);
    // 0.15 x 44100 x 0.525 = 3472.875 -> 3472; early lines ignore the size.
    EXPECT_EQ(reverb->leftDelay1.length, 3472);
    // These two lengths do not depend on the size setting. The size-change test relies on that.
    EXPECT_EQ(reverb->earlyLeft.length, 3924);
    EXPECT_EQ(reverb->inputDiffuser1.length, 211);

    // One silent block lets every ramp reach the target set by the configuration.
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f));
    EXPECT_FLOAT_EQ(reverb->mixRamp, 0.35f);
    EXPECT_FLOAT_EQ(reverb->dampingCutoffRamp, 16660.0f);
    EXPECT_FLOAT_EQ(reverb->inputCutoffRamp, 14820.0f);
    EXPECT_FLOAT_EQ(reverb->decayRamp, 0.3248f);
    EXPECT_FLOAT_EQ(reverb->decayDiffusion2, 0.4748f);
}

TEST(PlateReverb, MixRampedToZeroGivesTheInputTimesOutputGain)
{
    auto reverb = makeConfiguredReverb();
    // With output gain 0.5 the dry path is expected to be exactly half the input.
    reverb->setParameter(PlateReverb::outputGainParameter, 0.5f);
    run(*reverb, signal_helpers::impulse(4 * kBlockSize));
    reverb->setParameter(PlateReverb::mixParameter, 0.0f);
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f)); // the ramp reaches 0 over this block

    const auto input = signal_helpers::sine(2 * kBlockSize, 1000.0, 44100.0, 0.8f);
    const auto out = run(*reverb, input);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // Exact equality, not a tolerance. Any leftover wet signal, or a mix ramp short of exactly
        // zero, would fail here even though the tank still rings from the earlier impulse.
        ASSERT_EQ(out.left[i], input[i] * 0.5f) << i;
        ASSERT_EQ(out.right[i], input[i] * 0.5f) << i;
    }
}

TEST(PlateReverb, FullyWetTankOnlyOutputHasNoDryPath)
{
    auto reverb = makeConfiguredReverb();
    // Mix 1 with late balance 1 leaves only the tank in the output, without the dry signal or the
    // early reflections.
    reverb->setParameter(PlateReverb::mixParameter, 1.0f);
    reverb->setParameter(PlateReverb::lateBalanceParameter, 1.0f);
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f)); // let the mix ramp reach 1

    // The tank's shortest path from input to output is far longer than a few samples.
    const auto out = run(*reverb, signal_helpers::impulse(64));
    // Only the left channel is checked. Every one of the first 64 samples must be exactly zero.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out.left[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(PlateReverb, ImpulseResponseIsFiniteBoundedAndDecays)
{
    auto reverb = makeConfiguredReverb();
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f));
    const int seconds = 6;
    // Six seconds of output at 44.1 kHz give 264600 samples per channel.
    const auto out = run(*reverb, signal_helpers::impulse(seconds * 44100));

    ASSERT_TRUE(signal_helpers::allFinite(out.left.data(), static_cast<int>(out.left.size())));
    ASSERT_TRUE(signal_helpers::allFinite(out.right.data(), static_cast<int>(out.right.size())));
    // The peak check covers only the left channel.
    EXPECT_LE(signal_helpers::peak(out.left), 1.0f);

    const int window = 22050;
    // The early window starts one sample in and spans half a second, so sample 0 is left out.
    const double early = signal_helpers::energy(out.left.data() + 1, window);
    // The late window is the last half second, roughly 5.5 to 6 s after the impulse.
    const double late = signal_helpers::energy(out.left.data() + out.left.size() - window, window);
    EXPECT_GT(early, 0.0);
    // The late energy must be more than 60 dB below the early energy.
    EXPECT_LT(late, early * 1e-6);
    // The tail is really a reverb: energy remains well after the dry impulse.
    EXPECT_GT(signal_helpers::energy(out.left.data() + 2000, 4000), 0.0);
    EXPECT_GT(signal_helpers::energy(out.right.data() + 2000, 4000), 0.0);
}

TEST(PlateReverb, SizeChangeClearsTheTankButKeepsEarlyReflectionsAndDiffusers)
{
    auto reverb = makeConfiguredReverb();
    // Three thousand samples are enough for the impulse to reach the tank, so leftDelay1 holds
    // non-zero values before the resize.
    run(*reverb, signal_helpers::impulse(3000));
    ASSERT_FALSE(isSilent(reverb->leftDelay1));

    // No processing happens between this call and the checks. The clearing and the write-index
    // reset must come from setParameter itself.
    reverb->setParameter(PlateReverb::sizeParameter, 1.0f);
    for (const auto* line :
         {&reverb->leftAllpass1, &reverb->leftAllpass2, &reverb->rightAllpass1, &reverb->rightAllpass2,
          &reverb->leftDelay1, &reverb->leftDelay2, &reverb->rightDelay1, &reverb->rightDelay2})
    {
        EXPECT_TRUE(isSilent(*line));
        EXPECT_EQ(line->writeIndex, 0);
    }
    // An early-reflection line and a diffuser are expected to keep their contents through the size
    // change.
    EXPECT_FALSE(isSilent(reverb->earlyLeft));
    EXPECT_FALSE(isSilent(reverb->inputDiffuser3));
    // 0.15 x 44100 x 1.0
    EXPECT_EQ(reverb->leftDelay1.length, 6615);
}

// The same, heard: two plates ring from one impulse, and one of them is resized. Listening to the
// tank alone, the resized one falls silent at once (its shortest way from the tank's input to its
// output, leftDelay1's third tap, is 6615 - 5336 - 1 = 1278 samples long at size 1) while the other
// still rings; listening to the early reflections alone, the two stay the same.
TEST(PlateReverb, SizeChangeSilencesTheTankAtOnceWhileTheEarlyReflectionsSoundOn)
{
    // First pass listens to the tank alone, the second to the early reflections alone.
    for (const float lateBalance : {1.0f, 0.0f})
    {
        SCOPED_TRACE(lateBalance == 1.0f ? "tank only" : "early reflections only");
        auto kept = makeConfiguredReverb();
        // Two reverbs with identical setup and input, so any difference in output comes only from
        // the resize.
        auto resized = makeConfiguredReverb();
        for (auto* reverb : {kept.get(), resized.get()})
        {
            reverb->setParameter(PlateReverb::mixParameter, 1.0f);
            reverb->setParameter(PlateReverb::lateBalanceParameter, lateBalance);
            run(*reverb, signal_helpers::impulse(2 * kBlockSize, kBlockSize));
        }

        resized->setParameter(PlateReverb::sizeParameter, 1.0f);
        // The 1200 silent samples are fewer than the 1278-sample shortest path of the resized
        // plate, so nothing new can reach its output within this run.
        const auto input = signal_helpers::constant(1200, 0.0f);
        const auto keptOut = run(*kept, input);
        const auto resizedOut = run(*resized, input);
        if (lateBalance == 1.0f)
        {
            EXPECT_GT(signal_helpers::peak(keptOut.left), 1.0e-3f);
            EXPECT_GT(signal_helpers::peak(keptOut.right), 1.0e-3f);
            // Near-zero bounds rather than exact zero.
            EXPECT_LT(signal_helpers::peak(resizedOut.left), 1.0e-12f);
            EXPECT_LT(signal_helpers::peak(resizedOut.right), 1.0e-12f);
        }
        else
        {
            EXPECT_GT(signal_helpers::peak(keptOut.left), 1.0e-3f);
            // Whole-vector equality: the early reflections must be sample-for-sample unaffected by
            // the resize.
            EXPECT_EQ(resizedOut.left, keptOut.left);
            EXPECT_EQ(resizedOut.right, keptOut.right);
        }
    }
}

TEST(PlateReverb, PreDelayFollowsItsTargetAndZeroMeansOneSample)
{
    auto reverb = makeConfiguredReverb();
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f));
    // With pre-delay parameter 0 the line length is 0, and its write index stays at 0.
    EXPECT_EQ(reverb->preDelay.length, 0);
    EXPECT_EQ(reverb->preDelay.writeIndex, 0);

    reverb->setParameter(PlateReverb::preDelayParameter, 1.0f);
    // One block lets the pre-delay ramp reach its target length.
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f));
    EXPECT_EQ(reverb->preDelay.length, 8820); // 200 ms at 44.1 kHz
}

// Heard through the tank alone: the full pre-delay (8820 samples) makes the tail start 8819 samples
// later than no pre-delay does, which delays by one sample.
TEST(PlateReverb, FullPreDelayStartsTheTailTwoHundredMillisecondsLater)
{
    // Returns the first sample index where either channel exceeds 1e-9, or -1 if none does within
    // 12000 samples.
    const auto tailStart = [](float preDelay)
    {
        auto reverb = makeConfiguredReverb();
        reverb->setParameter(PlateReverb::mixParameter, 1.0f);
        reverb->setParameter(PlateReverb::lateBalanceParameter, 1.0f);
        reverb->setParameter(PlateReverb::preDelayParameter, preDelay);
        run(*reverb, signal_helpers::constant(kBlockSize, 0.0f)); // the ramps reach their targets
        const auto out = run(*reverb, signal_helpers::impulse(12000));
        for (size_t i = 0; i < out.left.size(); ++i)
            if (std::abs(out.left[i]) > 1.0e-9f || std::abs(out.right[i]) > 1.0e-9f)
                return static_cast<int>(i);
        return -1;
    };

    const int withoutPreDelay = tailStart(0.0f);
    // A positive start also shows that the tank has some latency even without pre-delay.
    ASSERT_GT(withoutPreDelay, 0);
    EXPECT_EQ(tailStart(1.0f) - withoutPreDelay, 8819);
}

TEST(PlateReverb, FirstMillisecondUsesThousandHertzCoefficients)
{
    // Built without the setup helper or a reset, so this tests the coefficients as constructed.
    auto reverb = std::make_unique<PlateReverb>();
    // Expected coefficient, computed with the same sine formula the filter coefficient is compared
    // against.
    const float thousandHz = static_cast<float>(2.0 * std::sin(3.141592654 * 1000.0 / 176400.0));
    EXPECT_NEAR(reverb->inputFilterLeft.coefficient, thousandHz, 1e-7);

    // One 44-sample block, after which the coefficient must still be the constructed value.
    run(*reverb, signal_helpers::constant(44, 0.0f), 44);
    EXPECT_NEAR(reverb->inputFilterLeft.coefficient, thousandHz, 1e-7);
    // A single further sample is expected to update the coefficient to a larger value.
    run(*reverb, signal_helpers::constant(1, 0.0f), 1);
    EXPECT_GT(reverb->inputFilterLeft.coefficient, thousandHz);
}

TEST(PlateReverb, ProcessesInPlace)
{
    auto separate = makeConfiguredReverb();
    auto inPlace = makeConfiguredReverb();
    // The reference reverb processes separate input and output buffers; its output is the expected
    // result.
    const auto input = signal_helpers::sine(kBlockSize, 440.0, 44100.0, 0.5f);
    const auto expected = run(*separate, input);

    // Here the same vectors serve as both input and output. Exact equality with the reference
    // means each input sample is read before its output sample overwrites it.
    std::vector<float> left = input, right = input;
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {left.data(), right.data()};
    inPlace->process(in, out, kBlockSize);
    EXPECT_EQ(left, expected.left);
    EXPECT_EQ(right, expected.right);
}

TEST(PlateReverb, RatesBeyondTheLineCapacityStayInsideEveryLine)
{
    // At these rates, size 1 and full pre-delay ask for lines longer than a line can hold.
    for (float rate : {700000.0f, 2.0e6f})
    {
        auto reverb = makeConfiguredReverb(rate);
        reverb->setParameter(PlateReverb::sizeParameter, 1.0f);
        reverb->setParameter(PlateReverb::preDelayParameter, 1.0f);
        auto input = signal_helpers::sine(8 * kBlockSize, 1000.0, rate, 0.5f);
        // An impulse on top of the sine, so the tank is excited from the first sample.
        input[0] = 1.0f;
        const auto out = run(*reverb, input);
        EXPECT_TRUE(signal_helpers::allFinite(out.left.data(), static_cast<int>(out.left.size())));

        for (const auto* line :
             {&reverb->leftDelay1, &reverb->preDelay, &reverb->earlyLeft, &reverb->rightAllpass2})
        {
            // Length may reach the capacity. Write and tap indices must stay strictly below it.
            EXPECT_LE(line->length, ReverbDelayLine::kCapacitySamples);
            EXPECT_LT(line->writeIndex, ReverbDelayLine::kCapacitySamples);
            for (int tap = 0; tap < line->numTaps; ++tap)
                EXPECT_LT(line->tapIndex[static_cast<size_t>(tap)], ReverbDelayLine::kCapacitySamples);
        }
        // At 700000 Hz, 0.15 x 700000 x 1.0 = 105000 samples are asked for, and the length is
        // expected to equal the capacity exactly.
        EXPECT_EQ(reverb->leftDelay1.length, ReverbDelayLine::kCapacitySamples);
    }
}

// A reset keeps the ramps and the cross-over values, but never a non-finite one: it would come back
// after every later reset.
TEST(PlateReverb, ResetLeavesNothingNonFiniteAndKeepsFiniteCarriedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto reverb = makeConfiguredReverb();
    run(*reverb, signal_helpers::impulse(kBlockSize));
    // One finite and one NaN feedback value check both halves of the rule in a single reset.
    reverb->feedbackToLeft = 0.25f;
    reverb->feedbackToRight = nan;
    reverb->mixRamp = -inf;
    reverb->inputCutoffRamp = nan;
    // A finite ramp value, which must survive the reset unchanged.
    reverb->dampingCutoffRamp = 16660.0f;
    reverb->preDelayRamp = inf;
    reverb->decayRamp = nan;
    // These two have no direct check after the reset. The finite-output check that follows covers
    // them.
    reverb->dampingRight.band = inf;
    reverb->rightDelay2.buffer[3] = nan;

    reverb->reset();
    EXPECT_EQ(reverb->feedbackToLeft, 0.25f);
    EXPECT_EQ(reverb->dampingCutoffRamp, 16660.0f);
    for (const float carried : {reverb->feedbackToRight, reverb->mixRamp, reverb->inputCutoffRamp,
                                reverb->preDelayRamp, reverb->decayRamp})
        EXPECT_EQ(carried, 0.0f);

    // From there the ramps head for their targets as after construction.
    const auto out = run(*reverb, signal_helpers::impulse(4 * kBlockSize));
    ASSERT_TRUE(signal_helpers::allFinite(out.left.data(), static_cast<int>(out.left.size())));
    ASSERT_TRUE(signal_helpers::allFinite(out.right.data(), static_cast<int>(out.right.size())));
    EXPECT_FLOAT_EQ(reverb->mixRamp, 0.35f);
    EXPECT_FLOAT_EQ(reverb->decayRamp, 0.3248f);
}

TEST(PlateReverb, QuietnessCheckSeesAnythingTheReverbCouldStillPlay)
{
    // The limit is compared against magnitudes. Each planted value below is negative.
    constexpr float kLimit = 1.0e-10f;
    auto reverb = makeConfiguredReverb();
    run(*reverb, signal_helpers::constant(kBlockSize, 0.0f));
    // After a silent block the freshly configured reverb must count as quiet.
    EXPECT_TRUE(reverb->isQuieterThan(kLimit));

    // One value just over the limit, at the last place each line reads, or in a filter or the
    // cross-over.
    std::vector<float*> places;
    for (auto* line :
         {&reverb->inputDiffuser1, &reverb->inputDiffuser2, &reverb->inputDiffuser3, &reverb->inputDiffuser4,
          &reverb->leftAllpass1, &reverb->leftAllpass2, &reverb->rightAllpass1, &reverb->rightAllpass2,
          &reverb->leftDelay1, &reverb->leftDelay2, &reverb->rightDelay1, &reverb->rightDelay2,
          &reverb->earlyLeft, &reverb->earlyRight})
        places.push_back(&line->buffer[static_cast<size_t>(line->length - 1)]);
    for (auto* filter :
         {&reverb->inputFilterLeft, &reverb->inputFilterRight, &reverb->dampingLeft, &reverb->dampingRight})
    {
        places.push_back(&filter->low);
        places.push_back(&filter->band);
    }
    places.push_back(&reverb->feedbackToLeft);
    places.push_back(&reverb->feedbackToRight);
    for (size_t i = 0; i < places.size(); ++i)
    {
        *places[i] = -2.0f * kLimit;
        EXPECT_FALSE(reverb->isQuieterThan(kLimit)) << "place " << i;
        // Clears the planted value before the next place is tried, so each place is tested alone.
        reverb->silence();
        EXPECT_TRUE(reverb->isQuieterThan(kLimit)) << "place " << i;
    }

    // A pre-delay shortened after a hit leaves the hit behind its new length, where a longer
    // pre-delay would read it again.
    reverb->setParameter(PlateReverb::preDelayParameter, 0.5f);
    run(*reverb, signal_helpers::constant(2 * kBlockSize, 0.0f));
    run(*reverb, signal_helpers::impulse(kBlockSize));
    reverb->setParameter(PlateReverb::preDelayParameter, 0.0f);
    // Eight seconds of silence let the tank fade, leaving the stranded impulse as the only sound
    // still stored.
    run(*reverb, signal_helpers::constant(8 * 44100, 0.0f));
    // Pre-delay parameter 0 gives a length of 0, so the impulse now sits past the length and is
    // never read.
    ASSERT_EQ(reverb->preDelay.length, 0);
    // The quietness check must still report the stranded impulse, since a later longer pre-delay
    // would play it.
    EXPECT_FALSE(reverb->isQuieterThan(kLimit));
    reverb->silence();
    // After silence() the reverb must pass even a 1e-30 limit, so every stored value has to be
    // cleared.
    EXPECT_TRUE(reverb->isQuieterThan(1.0e-30f));
}

TEST(PlateReverb, SkippingSilenceMovesTheCoefficientCounterAsProcessingDoes)
{
    struct Case
    {
        float rate;
        int offset;
        int skipped;
    };
    // Offsets and counts are spread around the 44-sample step at 44.1 kHz: skips below, at and
    // above it, a long skip, and 500 Hz, where samples per millisecond is 0.
    for (const auto& c : {Case{44100.0f, 0, 1}, Case{44100.0f, 0, 43}, Case{44100.0f, 7, 44},
                          Case{44100.0f, 7, 45}, Case{44100.0f, 30, 1000}, Case{500.0f, 3, 10}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.offset << " + " << c.skipped);
        auto processed = makeConfiguredReverb(c.rate);
        auto skipping = makeConfiguredReverb(c.rate);
        for (auto* reverb : {processed.get(), skipping.get()})
        {
            // The first block ramps from zero; the second brings the cutoffs to their targets.
            EXPECT_FALSE(reverb->isSteady());
            // The offset shifts where the counter stands within its period before the skip.
            run(*reverb, signal_helpers::constant(2 * kBlockSize + c.offset, 0.0f));
            EXPECT_TRUE(reverb->isSteady());
        }
        // The skipped count is processed as a single block.
        run(*processed, signal_helpers::constant(c.skipped, 0.0f), c.skipped);
        // Skipping only advances the counter. The exact comparison with the processed copy checks
        // that it lands on the same value.
        skipping->skipSilentSamples(c.skipped);
        EXPECT_EQ(skipping->coefficientCounter, processed->coefficientCounter);
        EXPECT_TRUE(skipping->isSteady());

        // A new decay target makes the ramps move again, so the reverb must no longer report
        // itself steady.
        skipping->setParameter(PlateReverb::decayParameter, 0.5f);
        EXPECT_FALSE(skipping->isSteady());
    }
}
