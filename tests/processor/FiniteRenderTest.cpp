#include "ProcessorTestSupport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using processor_test::kBlock;
using processor_test::noteOn;
using processor_test::peakOf;
using processor_test::ProcessorTest;

// The claps of the settings below peak between 0.5 and 1.4 at every rate; an unstable filter
// passes this within a few dozen samples on its way to infinity.
constexpr float kLoudestSane = 4.0f;
constexpr float kAudible = 0.05f;
// -80 dBFS: every block of two claps at the settings below peaks above -66 dBFS.
constexpr float kStillSounding = 1.0e-4f;
constexpr float kSilence = 1.0e-6f;

// A setting as a host leaves it: normalised values of some parameters, the rest at their defaults.
struct Setting
{
    const char* name;
    std::vector<std::pair<tavir::TavirParameterFloat * PlaudixProcessor::*, float>> values;
};

const Setting kSettings[] = {
    {"defaults (Tone Freq at 0)", {}},
    {"Reverb and Decay at full",
     {{&PlaudixProcessor::reverbParam, 1.0f}, {&PlaudixProcessor::decayParam, 1.0f}}},
    {"Tone Freq at 1", {{&PlaudixProcessor::toneFreqParam, 1.0f}}},
    // The wet level is then 0, which still turns a non-finite reverb output into NaN.
    {"Reverb at 0", {{&PlaudixProcessor::reverbParam, 0.0f}}},
};

// FNV-1a over the bits of every sample, channel by channel.
std::uint64_t fingerprint(const juce::AudioBuffer<float>& buffer)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float sample = buffer.getSample(c, i);
            std::uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (!signal_helpers::allFinite(buffer.getReadPointer(c), buffer.getNumSamples()))
            return false;
    return true;
}

class FiniteRenderTest : public ProcessorTest
{
protected:
    // The setting on top of the defaults, then a host's preparation at the rate, with voices that
    // play the same claps every run.
    static void prepare(PlaudixProcessor& processor, const Setting& setting, double rate)
    {
        for (auto* parameter : processor.getParameters())
            set(parameter, parameter->getDefaultValue());
        for (const auto& [parameter, value] : setting.values)
            set(processor.*parameter, value);
        processor.prepareToPlay(rate, kBlock);
        seedVoices(processor, 7000);
    }

    // Two claps, at the start and half way through.
    static juce::AudioBuffer<float> renderTwoClaps(PlaudixProcessor& processor, double rate, double seconds)
    {
        const int halfBlocks = std::max(1, static_cast<int>(seconds * rate / 2.0) / kBlock);
        const auto first = render(processor, halfBlocks, noteOn(60));
        const auto second = render(processor, halfBlocks, noteOn(64));
        juce::AudioBuffer<float> both(2, 2 * halfBlocks * kBlock);
        for (int c = 0; c < 2; ++c)
        {
            both.copyFrom(c, 0, first, c, 0, first.getNumSamples());
            both.copyFrom(c, first.getNumSamples(), second, c, 0, second.getNumSamples());
        }
        return both;
    }

    // Finite, never louder than claps are, and sounding from the first block to the last: a block
    // dropped as non-finite is silence.
    static void expectSaneClaps(const juce::AudioBuffer<float>& out)
    {
        ASSERT_TRUE(allFinite(out));
        EXPECT_LT(peakOf(out), kLoudestSane);
        EXPECT_GT(peakOf(out), kAudible);
        for (int start = 0; start < out.getNumSamples(); start += kBlock)
            ASSERT_GT(out.getMagnitude(start, kBlock), kStillSounding) << "block at sample " << start;
    }
};

// Pinned before the reverb's filters were bounded: where they were stable (44.1 kHz and up), the
// bound must not change a single sample. Each setting follows the last on one processor, with the
// host's release and preparation between.
TEST_F(FiniteRenderTest, OutputAtTheUsualRatesIsUnchangedSampleForSample)
{
    struct Case
    {
        double rate;
        std::uint64_t expected[std::size(kSettings)];
    };
    const Case cases[] = {
        {44100.0, {0x80322f5e9416ed66, 0xb1a234ed1457b894, 0x793db19b7c4cbfb1, 0x607c063d54e76929}},
        {48000.0, {0xaa1cc1ef8a436c94, 0xa728ae14afdd23a5, 0x0a23ad86ac0c5c34, 0x40de35c9190e92a5}},
    };
    for (const auto& c : cases)
    {
        auto& processor = makeProcessor();
        for (size_t s = 0; s < std::size(kSettings); ++s)
        {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << kSettings[s].name);
            processor.releaseResources();
            prepare(processor, kSettings[s], c.rate);
            const auto out = renderTwoClaps(processor, c.rate, 2.0);
            ASSERT_GT(peakOf(out), kAudible);
            EXPECT_EQ(fingerprint(out), c.expected[s]);
        }
    }
}

// Every rate from 8 kHz up, at every setting, on one processor prepared for each straight after the
// last, far apart, with no release or reset between: what one rate leaves in the filters and the
// reverb must not upset the next.
TEST_F(FiniteRenderTest, ClapsAreFiniteAndBoundedAtEveryRateOneAfterAnother)
{
    const double rates[] = {48000.0, 8000.0,  192000.0, 11025.0, 44100.0, 22050.0, 384000.0,
                            16000.0, 96000.0, 24000.0,  30000.0, 88200.0, 32000.0};
    auto& processor = makeProcessor();
    for (const auto& setting : kSettings)
    {
        for (const double rate : rates)
        {
            SCOPED_TRACE(testing::Message() << setting.name << " at " << rate << " Hz");
            prepare(processor, setting, rate);
            expectSaneClaps(renderTwoClaps(processor, rate, 0.5));
        }
    }
}

// Whatever is left non-finite where nothing has heard it yet goes with the host's preparation: the
// claps after it are those of a processor that held zeros there instead.
TEST_F(FiniteRenderTest, PreparingAgainLeavesNothingNonFiniteBehind)
{
    const auto leave = [](PlaudixProcessor& processor, float value)
    {
        processor.plateReverb.feedbackToLeft = value;
        processor.plateReverb.feedbackToRight = -value;
        processor.plateReverb.dampingLeft.band = value;
        processor.plateReverb.leftDelay2.buffer[7] = value;
        processor.masterFilter.z2[1] = value;
    };
    auto& poisoned = makeProcessor();
    auto& reference = makeProcessor();
    for (auto* processor : {&poisoned, &reference})
    {
        prepare(*processor, kSettings[0], 48000.0);
        render(*processor, 4, noteOn(60));
    }
    const std::pair<double, float> cases[] = {{22050.0, std::numeric_limits<float>::quiet_NaN()},
                                              {48000.0, std::numeric_limits<float>::infinity()}};
    for (const auto& [rate, value] : cases)
    {
        SCOPED_TRACE(testing::Message() << value << " left, prepared again at " << rate << " Hz");
        leave(poisoned, value);
        leave(reference, 0.0f);
        poisoned.prepareToPlay(rate, kBlock);
        reference.prepareToPlay(rate, kBlock);
        const auto out = renderTwoClaps(poisoned, rate, 1.0);
        expectSaneClaps(out);
        EXPECT_EQ(fingerprint(out), fingerprint(renderTwoClaps(reference, rate, 1.0)));
    }
}

// The last line of defence, for whatever no one foresaw: a block that would reach the host
// non-finite reaches it as silence, and the filters, voices and reverb start clean, so the next
// clap sounds as ever.
TEST_F(FiniteRenderTest, ANonFiniteBlockReachesTheHostAsSilenceAndTheEngineStartsClean)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* where;
        std::function<void(PlaudixProcessor&)> poison;
    };
    const Case cases[] = {
        {"the master filter", [=](PlaudixProcessor& p) { p.masterFilter.z1[0] = nan; }},
        {"the reverb's input filter", [](PlaudixProcessor& p)
         { p.plateReverb.inputFilterRight.low = std::numeric_limits<float>::infinity(); }},
        {"every voice filter of the source",
         [=](PlaudixProcessor& p)
         {
             for (auto& row : p.synths)
                 for (int i = 0; i < row[0]->getNumVoices(); ++i)
                     if (auto* voice = dynamic_cast<tavir::ClapVoice*>(row[0]->getVoice(i)))
                         voice->voiceFilter.z1[0] = voice->voiceFilter.z1[1] = nan;
         }},
    };
    auto& processor = makeProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        prepare(processor, kSettings[0], 48000.0);
        ASSERT_GT(peakOf(render(processor, 8, noteOn(60))), kAudible);

        c.poison(processor);
        const auto poisoned = render(processor, 1);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ(poisoned.getSample(channel, i), 0.0f) << "channel " << channel << " sample " << i;
        EXPECT_EQ(processor.outputPeak.load(), 0.0f);

        // The clap that sounded has stopped with its tails.
        EXPECT_LT(peakOf(render(processor, 4)), kSilence);
        expectSaneClaps(renderTwoClaps(processor, 48000.0, 1.0));
    }
}

// The export renders with the live render's voices, filter and reverb: the same rule holds there,
// and what it leaves is clean for the live render.
TEST_F(FiniteRenderTest, ANonFiniteExportRenderIsSilenceAndLeavesTheEngineClean)
{
    auto& processor = makeProcessor();
    prepare(processor, kSettings[0], 48000.0);
    processor.masterFilter.z1[1] = std::numeric_limits<double>::infinity();

    juce::AudioBuffer<float> exported(2, 48000);
    exported.clear();
    auto midi = noteOn(60);
    processor.renderClapsOffline(exported, midi, exported.getNumSamples());
    EXPECT_TRUE(allFinite(exported));
    EXPECT_EQ(peakOf(exported), 0.0f);

    expectSaneClaps(renderTwoClaps(processor, 48000.0, 1.0));
}
} // namespace
