#include "HostedPluginTest.h"
#include "MessagePump.h"
#include "SignalChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// A validation pass in the spirit of the public plug-in validators: the built Plaudix.vst3 is
// driven through JUCE's VST3 host at every common rate and block size, with every parameter
// automated, its state moved between instances, parameters set from several threads, buses and
// programs queried, instances made and destroyed in numbers and its editor opened and closed.
class ValidationTest : public HostedPluginTest
{
protected:
    static std::unique_ptr<HostedPlugin> loadAnother()
    {
        juce::String error;
        auto another = HostedPlugin::load(HostedPlugin::builtBundle(), error);
        EXPECT_NE(another, nullptr) << error;
        return another;
    }

    // The plug-in's own parameters, its "Bypass" included, without the client layer's bypass: the
    // two share a name, so the client layer's is told by its ID.
    std::vector<juce::AudioProcessorParameter*> pluginParameters() const
    {
        std::vector<juce::AudioProcessorParameter*> result;
        for (auto* parameter : plugin->getInstance().getParameters())
        {
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
            if (hosted == nullptr || hosted->getParameterID() != HostedPlugin::clientLayerBypassId())
                result.push_back(parameter);
        }
        return result;
    }
};

// Every rate and block size: a note in the first block, every parameter moving while it sounds.
// Block size 1 renders a shorter stretch, since each block is a full trip through the host.
TEST_F(ValidationTest, EveryRateAndBlockSizePlaysFiniteNonDenormalAudioUnderAutomation)
{
    const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    const int blockSizes[] = {1, 32, 250, 512, 1024, 4096};
    const auto parameters = pluginParameters();
    auto* source = plugin->findParameterByName("Source");
    auto* gain = plugin->findParameterByName("Gain");
    auto* bypass = plugin->findParameterById("9");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(bypass, nullptr);
    const auto automated = [&parameters](juce::AudioProcessorParameter* parameter)
    { return std::find(parameters.begin(), parameters.end(), parameter) != parameters.end(); };
    ASSERT_TRUE(automated(bypass)) << "the plug-in's own Bypass is automated too";
    ASSERT_FALSE(automated(plugin->getInstance().getBypassParameter()));

    for (const double rate : rates)
    {
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, blocks of " + juce::String(blockSize));
            plugin->prepare(rate, blockSize);
            for (auto* parameter : parameters)
                parameter->setValue(parameter->getDefaultValue());
            source->setValue(1.0f); // a built-in family, so the clap must sound

            const double seconds = blockSize == 1 ? 0.004 : 0.15;
            const int numBlocks = std::max(1, static_cast<int>(seconds * rate / blockSize));
            const int blocksPerAutomationStep = std::max(1, static_cast<int>(0.01 * rate / blockSize));
            juce::MidiBuffer firstBlock;
            firstBlock.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);

            float loudest = 0.0f;
            int nonFinite = 0;
            int denormals = 0;
            for (int block = 0; block < numBlocks; ++block)
            {
                // Automation between blocks every 10 ms, as a host delivers it, for every parameter
                // but the two that would legitimately silence the note. "Bypass" joins in once the
                // note has started, since a bypassed block drops its notes.
                for (size_t p = 0; p < parameters.size() && block % blocksPerAutomationStep == 0; ++p)
                    if (parameters[p] != source && parameters[p] != gain &&
                        (parameters[p] != bypass || block > 0))
                        parameters[p]->setValue(
                            std::fmod(0.37f * static_cast<float>(static_cast<size_t>(block) + 3 * p), 1.0f));

                const auto output = plugin->render(1, block == 0 ? firstBlock : juce::MidiBuffer());
                loudest = std::max(loudest, SignalChecks::peak(output));
                nonFinite += SignalChecks::countNonFinite(output);
                denormals += SignalChecks::countDenormals(output);
            }

            EXPECT_EQ(nonFinite, 0);
            EXPECT_EQ(denormals, 0);
            EXPECT_GT(loudest, 1.0e-3f) << "the note should sound";
        }
    }
}

TEST_F(ValidationTest, RandomisedStateRestoresIntoAFreshInstanceWithIdenticalValuesAndBytes)
{
    // The plug-in's ten parameters by their own IDs; the client layer's MIDI CC and bypass
    // parameters are not part of the plug-in's state.
    const auto ownParameters = [](HostedPlugin& hosted)
    {
        std::vector<juce::AudioProcessorParameter*> result;
        for (int id = 0; id < 10; ++id)
            result.push_back(hosted.findParameterById(juce::String(id)));
        return result;
    };

    juce::Random random(20240611);
    const auto original = ownParameters(*plugin);
    for (auto* parameter : original)
    {
        ASSERT_NE(parameter, nullptr);
        // A switch holds only its two ends; the host's view would keep an in-between value.
        const float value = parameter->isBoolean() || parameter->getNumSteps() == 2
                                ? (random.nextBool() ? 1.0f : 0.0f)
                                : random.nextFloat();
        parameter->setValueNotifyingHost(value);
    }

    const auto state = plugin->getState();
    auto fresh = loadAnother();
    ASSERT_NE(fresh, nullptr);
    fresh->setState(state);

    const auto restored = ownParameters(*fresh);
    for (size_t i = 0; i < original.size(); ++i)
    {
        ASSERT_NE(restored[i], nullptr);
        EXPECT_NEAR(restored[i]->getValue(), original[i]->getValue(), 1.0e-6f) << original[i]->getName(64);
    }

    EXPECT_EQ(fresh->getState(), state) << "re-saved state differs from the one restored";
}

TEST_F(ValidationTest, ParametersSetFromSeveralThreadsAtOnceEndInRange)
{
    plugin->prepare(48000.0, 256);
    auto& instance = plugin->getInstance();
    std::atomic<bool> stop{false};

    std::vector<std::thread> setters;
    for (int t = 0; t < 3; ++t)
        setters.emplace_back(
            [&, t]
            {
                juce::Random random(t + 1);
                const auto parameters = instance.getParameters();
                while (!stop.load())
                    parameters[random.nextInt(parameters.size())]->setValue(random.nextFloat());
            });

    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 62, 0.8f), 0);
    int nonFinite = 0;
    for (int block = 0; block < 200; ++block)
        nonFinite +=
            SignalChecks::countNonFinite(plugin->render(1, block % 20 == 0 ? notes : juce::MidiBuffer()));

    stop = true;
    for (auto& setter : setters)
        setter.join();

    EXPECT_EQ(nonFinite, 0);
    for (auto* parameter : instance.getParameters())
    {
        EXPECT_GE(parameter->getValue(), 0.0f);
        EXPECT_LE(parameter->getValue(), 1.0f);
    }
}

TEST_F(ValidationTest, BusLayoutsAndProgramListAreConsistent)
{
    auto& instance = plugin->getInstance();
    EXPECT_EQ(instance.getTotalNumInputChannels(), 0);

    for (const int channels : {1, 2})
    {
        ASSERT_TRUE(plugin->setOutputChannels(channels)) << channels;
        EXPECT_EQ(instance.getTotalNumOutputChannels(), channels);
        plugin->prepare(44100.0, 128);
        juce::MidiBuffer notes;
        notes.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        const auto output = plugin->render(40, notes);
        EXPECT_GT(SignalChecks::peak(output), 1.0e-3f) << channels;
        instance.releaseResources();
    }
    for (const int channels : {3, 6})
        EXPECT_FALSE(plugin->setOutputChannels(channels)) << channels;

    // The plug-in has one program; the VST3 client layer publishes a program list only for more
    // than one, so a host sees none or, should that change, only named ones.
    EXPECT_LE(instance.getNumPrograms(), 1);
    for (int program = 0; program < instance.getNumPrograms(); ++program)
        EXPECT_TRUE(instance.getProgramName(program).isNotEmpty()) << program;
    instance.setCurrentProgram(0);
    EXPECT_EQ(instance.getCurrentProgram(), 0);
}

TEST_F(ValidationTest, InstancesCanBeCreatedAndDestroyedRepeatedlyAndSeveralAtOnce)
{
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<HostedPlugin>> several;
        for (int i = 0; i < 3; ++i)
        {
            several.push_back(loadAnother());
            ASSERT_NE(several.back(), nullptr);
            several.back()->prepare(44100.0, 512);
        }

        juce::MidiBuffer notes;
        notes.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        for (auto& instance : several)
            EXPECT_GT(SignalChecks::peak(instance->render(20, notes)), 1.0e-3f);

        // Destroyed out of creation order, as hosts close tracks in any order.
        several.erase(several.begin() + 1);
        several.clear();
    }
}

// The editor opens in a real window, is shown while the plug-in plays, and closes; repeatedly, and
// with two instances' editors open at once.
TEST_F(ValidationTest, EditorOpensAndClosesRepeatedlyWhilePlaying)
{
    auto& instance = plugin->getInstance();
    ASSERT_TRUE(instance.hasEditor());
    plugin->prepare(44100.0, 512);
    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);

    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_GT(editor->getWidth(), 0);
        EXPECT_GT(editor->getHeight(), 0);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        EXPECT_GT(SignalChecks::peak(plugin->render(10, notes)), 1.0e-3f);
        // Deleting the host's editor detaches the plug-in's view before the window goes, as hosts do.
        editor.reset();
    }

    // Several open at once, closed in another order.
    std::unique_ptr<juce::AudioProcessorEditor> first(instance.createEditor());
    auto second = loadAnother();
    ASSERT_NE(second, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> other(second->getInstance().createEditor());
    for (auto* editor : {first.get(), other.get()})
    {
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
    }
    first.reset();
    other.reset();
}
// The host shows the plug-in's own editor at 620 x 485, keeps it while the host automates
// and plays (the editor's refresh runs meanwhile), and resizes it with the aspect ratio kept.
TEST_F(ValidationTest, EditorIsThePlugInsOwnAt620By485AndFollowsHostResizes)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    auto& instance = plugin->getInstance();
    plugin->prepare(44100.0, 512);
    auto* decay = plugin->findParameterByName("Decay");
    ASSERT_NE(decay, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 620);
    EXPECT_EQ(editor->getHeight(), 485);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);

    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    for (int step = 0; step < 10; ++step)
    {
        decay->beginChangeGesture();
        decay->setValueNotifyingHost(static_cast<float>(step) / 10.0f);
        decay->endChangeGesture();
        EXPECT_GT(SignalChecks::peak(plugin->render(4, step == 0 ? notes : juce::MidiBuffer())), 0.0f);
        plaudix::test::pumpMessagesFor(60);
    }

    editor->setSize(930, 728);
    plaudix::test::pumpMessagesUntil([&] { return editor->getWidth() == 930 && editor->getHeight() == 728; },
                                     5000);
    EXPECT_EQ(editor->getWidth(), 930);
    EXPECT_EQ(editor->getHeight(), 728);
    // JUCE's host answers each resize of the embedded view with a deferred call on its embedding
    // object; a host that closes the window the moment it resized it would run that call on a
    // deleted object, so the window is closed once those calls are through, as a user would.
    plaudix::test::pumpMessagesFor(500);
    editor.reset();
    plaudix::test::pumpMessagesFor(50);
}
} // namespace
