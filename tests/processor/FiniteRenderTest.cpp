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

// A clap at full velocity peaks near 0.7 on each of up to seven layers, boosted by up to 12 dB by
// the tone filter, and the reverb at full adds about as much again: far below this. An unstable
// filter passes it within a few dozen samples on its way to infinity.
constexpr float kLoudestSane = 16.0f;
constexpr float kAudible = 0.05f;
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

    static void expectSaneClaps(const juce::AudioBuffer<float>& out)
    {
        ASSERT_TRUE(allFinite(out));
        EXPECT_LT(peakOf(out), kLoudestSane);
        EXPECT_GT(peakOf(out), kAudible);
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

} // namespace
