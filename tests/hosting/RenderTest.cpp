/*
 * Renders the fixture's hosted plug-in and judges the output with SignalChecks. A middle-C note at
 * full velocity must give finite audio peaking above -40 dBFS at six rate and block settings and
 * on a mono output. Rendering with no notes must stay below -120 dBFS. Every test prepares the
 * plug-in before it renders.
 */
#include "HostedPluginTest.h"
#include "SignalChecks.h"

#include <array>

namespace
{
constexpr int middleC = 60;
constexpr float fullVelocity = 1.0f;
constexpr float audiblePeak = 0.01f;  // -40 dBFS
constexpr float silentPeak = 1.0e-6f; // -120 dBFS

juce::MidiBuffer noteOnAtStart()
{
    juce::MidiBuffer midi;
    // Channel 1 at sample offset 0, so the note starts in the first block rendered.
    midi.addEvent(juce::MidiMessage::noteOn(1, middleC, fullVelocity), 0);
    return midi;
}

int blocksForSeconds(double seconds, double sampleRate, int blockSize)
{
    // Rounds up so the render covers at least the span asked. For 1 s at 44100 Hz in blocks of 512
    // the quotient is 86.13, so 87 blocks; at 48000 Hz in blocks of 100 it is exactly 480.
    return static_cast<int>(std::ceil(seconds * sampleRate / blockSize));
}

using RenderTest = HostedPluginTest;

TEST_F(RenderTest, NoteOnRendersAudibleFiniteAudioAtCommonSettings)
{
    struct Setting
    {
        double sampleRate;
        int blockSize;
    };
    // An odd block size catches renders that assume powers of two. The rates follow one another as
    // a host changes them between renders; the low ones, below 31 kHz, are where the reverb's
    // filters once ran away.
    constexpr std::array<Setting, 6> settings{
        {{44100.0, 512}, {22050.0, 512}, {48000.0, 64}, {8000.0, 256}, {96000.0, 1024}, {48000.0, 100}}};

    for (const auto& setting : settings)
    {
        SCOPED_TRACE(juce::String(setting.sampleRate) + " Hz, block " + juce::String(setting.blockSize));
        // The same instance is prepared again for each setting without being reloaded, so each
        // render also follows a rate change.
        plugin->prepare(setting.sampleRate, setting.blockSize);
        const auto output =
            plugin->render(blocksForSeconds(1.0, setting.sampleRate, setting.blockSize), noteOnAtStart());

        EXPECT_EQ(output.getNumChannels(), 2);
        EXPECT_EQ(SignalChecks::countNonFinite(output), 0);
        EXPECT_GT(SignalChecks::peak(output), audiblePeak);
    }
}

TEST_F(RenderTest, StaysSilentWithoutNotes)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    plugin->prepare(sampleRate, blockSize);

    const auto output = plugin->render(blocksForSeconds(0.5, sampleRate, blockSize));

    EXPECT_EQ(SignalChecks::countNonFinite(output), 0);
    EXPECT_LT(SignalChecks::peak(output), silentPeak);
}

TEST_F(RenderTest, MonoOutputPlaysTheNote)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;
    // The layout is set before prepare, and the test stops if the plug-in refuses a single output
    // channel.
    ASSERT_TRUE(plugin->setOutputChannels(1));
    plugin->prepare(sampleRate, blockSize);

    const auto output = plugin->render(blocksForSeconds(1.0, sampleRate, blockSize), noteOnAtStart());

    EXPECT_EQ(output.getNumChannels(), 1);
    EXPECT_EQ(SignalChecks::countNonFinite(output), 0);
    EXPECT_GT(SignalChecks::peak(output), audiblePeak);
}
} // namespace
