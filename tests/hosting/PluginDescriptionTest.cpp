/*
 * Checks what a host sees of the built plug-in through JUCE's VST3 host: the description the scan
 * gives, its buses and the output widths it accepts, and the parameters it publishes. Every test
 * works on a fresh instance from the HostedPluginTest fixture. Each parameter is reached three
 * ways, by its index in the instance's list, by the plug-in's own ID and by its name, and all
 * three must give the same object.
 */
#include "HostedPluginTest.h"

#include <array>

namespace
{
// The length limit handed to getName, large enough that each expected name comes back whole rather
// than shortened.
constexpr int maximumNameLength = 1024;

using PluginDescriptionTest = HostedPluginTest;

TEST_F(PluginDescriptionTest, HostSeesTheMakersSynthInstrument)
{
    const auto& description = plugin->getDescription();
    EXPECT_EQ(description.name, "Plaudix");
    EXPECT_EQ(description.manufacturerName, "Morvantile");
    EXPECT_EQ(description.version, "1.5.3");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_EQ(description.category, "Instrument|Synth");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 0);
    EXPECT_EQ(description.numOutputChannels, 2);
}

TEST_F(PluginDescriptionTest, OffersOneStereoOutputBusAndNoInput)
{
    auto& instance = plugin->getInstance();
    EXPECT_EQ(instance.getBusCount(true), 0);
    ASSERT_EQ(instance.getBusCount(false), 1);
    EXPECT_EQ(instance.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(instance.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    // Both event buses exist; the output one is declared but never carries anything.
    EXPECT_TRUE(instance.acceptsMidi());
    EXPECT_TRUE(instance.producesMidi());
}

TEST_F(PluginDescriptionTest, AcceptsMonoAndStereoOutputOnly)
{
    struct Case
    {
        int numChannels;
        bool accepted;
    };
    // The cases run in order on one instance, so each request starts from the layout the previous
    // one left: mono and stereo must be taken, three and four channels refused.
    constexpr std::array<Case, 4> cases{{{1, true}, {2, true}, {3, false}, {4, false}}};

    for (const auto& c : cases)
    {
        EXPECT_EQ(plugin->setOutputChannels(c.numChannels), c.accepted)
            << c.numChannels << " output channels";
        // The instance's channel count is compared only after an accepted request.
        if (c.accepted)
        {
            EXPECT_EQ(plugin->getInstance().getTotalNumOutputChannels(), c.numChannels);
        }
    }
}

TEST_F(PluginDescriptionTest, PublishesTheTenParametersInOrderThenTheHostBypass)
{
    // The VST3 layer hashes each one-character ID to its character code ("0" is 48).
    struct Expected
    {
        const char* pluginId;
        const char* hostId;
        const char* name;
    };
    constexpr std::array<Expected, 10> expected{{{"0", "48", "Tone Freq"},
                                                 {"1", "49", "Tone Gain"},
                                                 {"2", "50", "Decay"},
                                                 {"3", "51", "Repetitions Amount"},
                                                 {"4", "52", "Repetitions Rate"},
                                                 {"5", "53", "Randomness"},
                                                 {"6", "54", "Reverb"},
                                                 {"7", "55", "Gain"},
                                                 {"8", "56", "Source"},
                                                 {"9", "57", "Bypass"}}};

    // JUCE's VST3 client may list its MIDI CC stand-in parameters after these; they are its own.
    const auto& parameters = plugin->getInstance().getParameters();
    // The client layer's bypass is expected right after the ten plug-in parameters, at index 10,
    // so the list must hold at least eleven entries.
    const int hostBypassIndex = static_cast<int>(expected.size());
    ASSERT_GT(parameters.size(), hostBypassIndex);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[(int)i]);
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->getParameterID(), expected[i].hostId) << expected[i].name;
        EXPECT_EQ(hosted->getName(maximumNameLength), expected[i].name);
        // The lookup by ID turns "0" into the published "48" through vst3ParameterIdFor, so this
        // also checks that mapping against the real instance.
        EXPECT_EQ(plugin->findParameterById(expected[i].pluginId), hosted);
        EXPECT_EQ(plugin->findParameterByName(expected[i].name), hosted);
    }

    // The client layer adds its own bypass ('byps') beside the plug-in's "Bypass" parameter.
    auto* hostBypass = plugin->getInstance().getBypassParameter();
    EXPECT_EQ(hostBypass, parameters[hostBypassIndex]);
    auto* hostedBypass = dynamic_cast<juce::HostedAudioProcessorParameter*>(hostBypass);
    ASSERT_NE(hostedBypass, nullptr);
    // Here the ID is the fixed number HostedPlugin names for the client layer, not one derived
    // from a plug-in ID.
    EXPECT_EQ(hostedBypass->getParameterID(), HostedPlugin::clientLayerBypassId());
}
} // namespace
