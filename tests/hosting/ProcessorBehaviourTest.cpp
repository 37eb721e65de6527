#include "HostStateChunks.h"
#include "HostedPluginTest.h"
#include "SignalChecks.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
constexpr float audiblePeak = 0.01f;  // -40 dBFS
constexpr float silentPeak = 1.0e-6f; // -120 dBFS
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

juce::MidiBuffer noteOnAt(int samplePosition)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), samplePosition);
    return midi;
}

int blocksFor(double seconds, double rate, int block)
{
    return static_cast<int>(std::ceil(seconds * rate / block));
}

int firstSoundingSample(const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (std::abs(buffer.getSample(c, i)) > silentPeak)
                return i;
    return -1;
}

class ProcessorBehaviourTest : public HostedPluginTest
{
protected:
    void set(const char* id, float value)
    {
        auto* parameter = plugin->findParameterById(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(value);
    }
};

TEST_F(ProcessorBehaviourTest, EveryBuiltInSourcePlaysAClap)
{
    for (const float source : {1.0f, 0.6f, 0.3f}) // "808", "909", "PX2"
    {
        SCOPED_TRACE("Source " + juce::String(source));
        set("8", source);
        plugin->prepare(sampleRate, blockSize);
        const auto output = plugin->render(blocksFor(1.0, sampleRate, blockSize), noteOnAt(0));
        EXPECT_GT(SignalChecks::peak(output), audiblePeak);
        EXPECT_EQ(SignalChecks::countNonFinite(output), 0);
    }
}

TEST_F(ProcessorBehaviourTest, OnsetLandsOnTheNoteWhateverTheRepetitionRate)
{
    // Without repetitions the main hit is not delayed, even at the longest interval; with them the
    // first repetition layer starts with the note.
    constexpr int notePosition = 700;
    for (const float amount : {0.0f, 0.5f})
    {
        SCOPED_TRACE("Repetitions Amount " + juce::String(amount));
        set("3", amount);
        set("4", 1.0f);
        plugin->prepare(sampleRate, blockSize);
        const auto output = plugin->render(4, noteOnAt(notePosition));
        const int onset = firstSoundingSample(output);
        EXPECT_GE(onset, notePosition);
        EXPECT_LE(onset, notePosition + 2); // a sample may open on a zero crossing
    }
}

TEST_F(ProcessorBehaviourTest, AutomatingGainToZeroSilencesTheClap)
{
    plugin->prepare(sampleRate, blockSize);
    set("7", 0.0f);
    plugin->render(2); // the change glides out over 10 ms
    const auto output = plugin->render(blocksFor(1.0, sampleRate, blockSize), noteOnAt(0));
    EXPECT_LT(SignalChecks::peak(output), silentPeak);
}

TEST_F(ProcessorBehaviourTest, BypassParameterSilencesTheClap)
{
    plugin->prepare(sampleRate, blockSize);
    set("9", 1.0f);
    plugin->render(1);
    const auto output = plugin->render(blocksFor(0.5, sampleRate, blockSize), noteOnAt(0));
    EXPECT_EQ(SignalChecks::peak(output), 0.0f);
}

TEST_F(ProcessorBehaviourTest, CommonRatesAndBlockSizesGiveFiniteAudibleOutput)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int block : {1, 64, 512, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, block " + juce::String(block));
            plugin->prepare(rate, block);
            const auto output = plugin->render(blocksFor(0.3, rate, block), noteOnAt(0));
            EXPECT_EQ(SignalChecks::countNonFinite(output), 0);
            EXPECT_GT(SignalChecks::peak(output), audiblePeak);
        }
}

// Hosts reset the plug-in between renders (JUCE's host stops processing, deactivates and activates
// the component) and release and prepare it again on a change of rate or block size.
TEST_F(ProcessorBehaviourTest, ClapsSoundingWhenTheHostResetsDoNotPlayOn)
{
    struct Case
    {
        const char* hostCall;
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"reset", [this] { plugin->getInstance().reset(); }},
        {"releaseResources and prepareToPlay", [this] { plugin->prepare(sampleRate, blockSize); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hostCall);
        plugin->prepare(sampleRate, blockSize);
        ASSERT_GT(SignalChecks::peak(plugin->render(blocksFor(0.02, sampleRate, blockSize), noteOnAt(0))),
                  audiblePeak);
        c.reset();
        const float peak = SignalChecks::peak(plugin->render(blocksFor(0.25, sampleRate, blockSize)));
        std::cout << c.hostCall << " 20 ms into a clap: peak of the next 250 ms " << peak << std::endl;
        EXPECT_LT(peak, silentPeak);
    }
}

// A clap every half second, "Tone Gain" moved between two of them. The built-in family steps
// through its nine samples, so each clap is compared with the one that plays the same sample nine
// claps later; with no randomness they differ only by the samples' slight random detune.
TEST_F(ProcessorBehaviourTest, ClapsAfterAToneGainChangePlayTheNewGain)
{
    constexpr size_t kClapsPerRound = 9;
    const int clapSamples = static_cast<int>(0.5 * sampleRate);
    const int blocksPerRound = static_cast<int>(kClapsPerRound) * clapSamples / blockSize + 1;
    juce::MidiBuffer claps;
    for (int clap = 0; clap < 2 * static_cast<int>(kClapsPerRound); ++clap)
        claps.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), clap * clapSamples);
    const auto clapPeaks = [&](const juce::AudioBuffer<float>& rendered)
    {
        std::vector<float> peaks;
        for (int start = 0; start + clapSamples <= rendered.getNumSamples(); start += clapSamples)
            peaks.push_back(rendered.getMagnitude(start, clapSamples));
        return peaks;
    };

    for (const auto& [from, to] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}})
    {
        SCOPED_TRACE("Tone Gain " + juce::String(from) + " to " + juce::String(to));
        set("5", 0.0f); // no randomness
        set("1", from);
        plugin->prepare(sampleRate, blockSize);
        plugin->render(blocksPerRound, claps);
        set("1", to);
        const auto peaks = clapPeaks(plugin->render(2 * blocksPerRound, claps));
        ASSERT_GE(peaks.size(), 2 * kClapsPerRound);

        std::cout << "Tone Gain " << from << " to " << to << ", clap peaks after the change:";
        for (const float peak : peaks)
            std::cout << " " << peak;
        std::cout << std::endl;
        for (size_t clap = 0; clap < kClapsPerRound; ++clap)
            EXPECT_NEAR(peaks[clap], peaks[clap + kClapsPerRound], 0.05f * peaks[clap + kClapsPerRound])
                << "clap " << clap + 1 << " after the change";
    }
}

TEST_F(ProcessorBehaviourTest, ParametersShowTheirDefaultTexts)
{
    const char* texts[] = {"500Hz", "0.00dB", "1.00sec", "6", "9.96ms", "10%", "5%", "0.0dB", "808", "off"};
    for (int i = 0; i < 10; ++i)
    {
        auto* parameter = plugin->findParameterById(juce::String(i));
        ASSERT_NE(parameter, nullptr) << i;
        EXPECT_EQ(parameter->getText(parameter->getDefaultValue(), 128), texts[i]) << "parameter " << i;
    }
}

// A host reads a text typed into its own field with the plug-in's getValueForText and sets what it
// got. Whatever the text, the next clap of a built-in source is finite and the next save holds only
// values in 0..1. Bypass is left alone: it would silence what is listened for.
TEST_F(ProcessorBehaviourTest, TypedNanOrInfinityNeitherBreaksTheClapNorReachesTheSavedState)
{
    constexpr int kBypassId = 9;
    plugin->prepare(sampleRate, blockSize);
    for (const char* text : {"nan", "inf", "-inf", "1e40"})
    {
        SCOPED_TRACE(text);
        for (int id = 0; id < kBypassId; ++id)
        {
            auto* parameter = plugin->findParameterById(juce::String(id));
            ASSERT_NE(parameter, nullptr) << id;
            parameter->setValue(parameter->getValueForText(text));
        }
        const auto output = plugin->render(blocksFor(0.3, sampleRate, blockSize), noteOnAt(0));
        EXPECT_EQ(SignalChecks::countNonFinite(output), 0);

        const auto saved = presetElementOf(plugin->getState());
        ASSERT_NE(saved, nullptr);
        for (int id = 0; id <= kBypassId; ++id)
        {
            const auto key = plugin->findParameterById(juce::String(id))->getName(128).removeCharacters(" ");
            const double stored = saved->getDoubleAttribute(key, -1.0);
            EXPECT_TRUE(stored >= 0.0 && stored <= 1.0)
                << key << "=\"" << saved->getStringAttribute(key) << "\"";
        }
    }
}
} // namespace
