#include "DataFolders.h"
#include "LoopbackHttpServer.h"
#include "ProcessorTestSupport.h"
#include "ScopedEnvironmentVariable.h"
#include "SettingsKeys.h"
#include "SlowNameLookup.h"

#include <chrono>
#include <functional>
#include <iostream>

namespace
{
using processor_test::kBlock;
using processor_test::kRate;
using processor_test::noteOn;
using processor_test::peakOf;
using processor_test::ProcessorTest;

using LifecycleTest = ProcessorTest;

TEST_F(LifecycleTest, AnswersTheHostsQuestions)
{
    auto& processor = makeProcessor();
    EXPECT_EQ(processor.getName(), "Plaudix");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_TRUE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
}

TEST_F(LifecycleTest, AcceptsMonoOrStereoOutputWithoutInput)
{
    auto& processor = makeProcessor();
    using Set = juce::AudioChannelSet;
    struct Case
    {
        juce::Array<Set> inputs;
        juce::Array<Set> outputs;
        bool supported;
    };
    const Case cases[] = {
        {{}, {Set::stereo()}, true},
        {{}, {Set::mono()}, true},
        {{Set::disabled()}, {Set::stereo()}, true},
        {{}, {Set::createLCR()}, false},
        {{}, {}, false},
        {{Set::mono()}, {Set::stereo()}, false},
        {{Set::stereo()}, {Set::stereo()}, false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ(processor.isBusesLayoutSupported(layout), c.supported)
            << c.inputs.size() << " inputs, " << (c.outputs.isEmpty() ? 0 : c.outputs[0].size())
            << " outputs";
    }
}

TEST_F(LifecycleTest, BuildsTwelveVoicesOnRowZeroAndSixOnTheOthers)
{
    auto& processor = makeProcessor();
    for (int column = 0; column < PlaudixProcessor::kNumColumns; ++column)
        for (int row = 0; row < PlaudixProcessor::kNumRows; ++row)
            EXPECT_EQ(processor.synths[row][column]->getNumVoices(), row == 0 ? 12 : 6);
}

TEST_F(LifecycleTest, StartsWithTheDefaultsAndTheInitialSchedule)
{
    auto& processor = makeProcessor();
    for (auto* parameter : processor.getParameters())
        EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue()) << parameter->getName(50);
    EXPECT_EQ(processor.renderColumn.load(), PlaudixProcessor::kColumn808);
    EXPECT_FALSE(processor.bypassed.load());
    // The schedule is first set by the defaults: 439-sample interval, five repetitions.
    auto& mainVoice = *dynamic_cast<tavir::ClapVoice*>(processor.synths[6][0]->getVoice(0));
    EXPECT_EQ(mainVoice.startDelaySamples.load(), 5 * 439);
}

TEST_F(LifecycleTest, TwoProcessorsShareImagesAndSurviveEitherDestructionOrder)
{
    for (const bool firstGoesFirst : {true, false})
    {
        auto first = std::make_unique<PlaudixProcessor>();
        auto second = std::make_unique<PlaudixProcessor>();
        EXPECT_EQ(first->sharedData, second->sharedData);
        for (auto* p : {first.get(), second.get()})
            p->prepareToPlay(kRate, kBlock);

        auto& survivor = firstGoesFirst ? second : first;
        (firstGoesFirst ? first : second).reset();
        ASSERT_NE(survivor->sharedData, nullptr);
        EXPECT_EQ(survivor->sharedData.use_count(), 1);
        EXPECT_GT(peakOf(render(*survivor, 20, noteOn(60))), 0.01f);
    }
}

// Sends the news request of every instance through the given proxy (curl takes it from the
// environment), so that the feed's own address is never looked up or reached, and switches the
// feed on in the test's data folder.
class NewsThroughProxy
{
public:
    explicit NewsThroughProxy(const std::string& proxyAddress) : proxy{"https_proxy", proxyAddress}
    {
        tavir::GlobalSettings maker;
        maker.loadMakerSettings(true);
        maker.setMakerInt(tavir::SettingsKeys::newsFeedEnabled, 1, true);
    }

private:
    using Variable = plaudix::test::ScopedEnvironmentVariable;
    const Variable proxy;
    const Variable upperCaseProxy{"HTTPS_PROXY", std::nullopt};
    const Variable noProxy{"no_proxy", std::nullopt};
    const Variable upperCaseNoProxy{"NO_PROXY", std::nullopt};
};

long long millisecondsToRemove(std::unique_ptr<PlaudixProcessor>& processor)
{
    const auto start = std::chrono::steady_clock::now();
    processor.reset();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// A host waits while it removes an instance, also one it only scanned. The news request that
// starts with the instance (on half of them) is cancelled, not waited for until it times out.
TEST_F(LifecycleTest, RemovalDuringAHangingNewsRequestReturnsAtOnce)
{
    using plaudix::test::LoopbackHttpServer;
    LoopbackHttpServer server(LoopbackHttpServer::Behaviour::hold);
    ASSERT_TRUE(server.isListening());
    // The loopback server takes the request and never answers.
    const NewsThroughProxy news(server.getBaseAddress().toStdString());

    // A coin decides whether an instance asks; twenty instances that all skip it are one in a million.
    for (int instance = 0; instance < 20; ++instance)
    {
        auto processor = createProcessor();
        if (!processor->notifications.isThreadRunning())
            continue;
        ASSERT_TRUE(server.waitForRequests(1));
        // Far below the request's timeout; the server still holds the connection all this time.
        EXPECT_LT(millisecondsToRemove(processor), 5000);
        return;
    }
    FAIL() << "no instance asked for the news";
}

// A host scanning the plug-in creates and removes instances in a row, and on a network with no way
// out every news request waits in the system's name lookup. No removal waits for it, and the
// process still ends cleanly (leak check included) while a request waits.
TEST_F(LifecycleTest, RemovalsDuringASlowNameLookupReturnAtOnce)
{
    const plaudix::test::SlowNameLookup lookup;
    if (!lookup.isPreloaded())
        GTEST_SKIP() << "needs the slow_getaddrinfo library preloaded (the SlowNameLookup entry)";
    // The proxy's name is what curl looks up.
    const NewsThroughProxy news("http://proxy.invalid:3128");

    // A coin decides whether an instance asks: forty instances of which fewer than three ask are
    // one in ten billion.
    int asked = 0;
    for (int instance = 0; instance < 40 && asked < 3; ++instance)
    {
        auto processor = createProcessor();
        if (processor->notifications.isThreadRunning() && ++asked == 1)
        {
            ASSERT_TRUE(lookup.waitForStarted(1, 20000));
        }

        const auto elapsedMs = millisecondsToRemove(processor);
        std::cout << "instance " << instance << " removed in " << elapsedMs << " ms" << std::endl;
        EXPECT_LT(elapsedMs, 1000);
    }
    EXPECT_EQ(asked, 3);
    // The process ends with the last one's request still waiting.
}

TEST_F(LifecycleTest, SetBypassSilencesTheNextBlockAndResumesAtOnce)
{
    auto& processor = makeProcessor();
    processor.prepareToPlay(kRate, kBlock);
    render(processor, 1, noteOn(60));
    processor.setBypass(true);
    EXPECT_EQ(peakOf(render(processor, 1)), 0.0f);
    processor.setBypass(false);
    EXPECT_GT(peakOf(render(processor, 1)), 0.0f);
}

// A host deactivates and activates the plug-in, or resets it, at the start of a render and on a
// change of rate or block size: what sounded before must not play on into what comes after.
TEST_F(LifecycleTest, NothingSoundsAfterAHostsResetUntilTheNextNote)
{
    struct Case
    {
        const char* hostCall;
        std::function<void(PlaudixProcessor&)> resetBy;
    };
    const Case cases[] = {
        {"reset", [](PlaudixProcessor& processor) { processor.reset(); }},
        {"releaseResources and prepareToPlay",
         [](PlaudixProcessor& processor)
         {
             processor.releaseResources();
             processor.prepareToPlay(kRate, kBlock);
         }},
    };
    constexpr int kBlocksIn250Ms = static_cast<int>(0.25 * kRate) / kBlock;
    // With the default schedule the main hit comes after five repetitions 439 samples apart: a
    // note's last hit starts 2195 samples after it, four blocks later.
    constexpr int kMainHitSample = 5 * 439;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hostCall);
        auto& processor = makeProcessor();
        processor.prepareToPlay(kRate, kBlock);
        // The reverb at full level, so that a tail left in it would be heard.
        set(processor.reverbParam, 1.0f);
        ASSERT_GT(peakOf(render(processor, 2, noteOn(60))), 0.01f) << "a clap sounds when the host resets";

        c.resetBy(processor);
        const float peakAfter = peakOf(render(processor, kBlocksIn250Ms));
        std::cout << c.hostCall << " while a clap sounds: peak of the next 250 ms " << peakAfter << std::endl;
        // The reverb's filters carry a tiny offset against denormals: -120 dBFS is silence.
        EXPECT_LT(peakAfter, 1.0e-6f);

        // Through to its main hit: a reset silences the block after it, not the blocks after that.
        const auto next = render(processor, 8, noteOn(60));
        EXPECT_GT(next.getMagnitude(kMainHitSample, next.getNumSamples() - kMainHitSample), 0.01f)
            << "the next note plays on to its main hit";
    }
}

TEST_F(LifecycleTest, PrepareFallsBackForNonsenseRatesAndBlockSizes)
{
    auto& processor = makeProcessor();
    processor.prepareToPlay(0.0, 0);
    EXPECT_EQ(processor.sampleRate.load(), 44100.0);
    EXPECT_EQ(processor.blockSize.load(), 256);
}

class GlobalSettingsLoadTest : public ProcessorTest
{
protected:
    void writePluginSettings(const juce::String& attributes)
    {
        tavir::GlobalSettings settings;
        const juce::File file(tavir::getPluginSettingsFile(settings));
        file.getParentDirectory().createDirectory();
        file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Plaudix_GLOBAL_SETTINGS " +
                             attributes + "/>\n");
    }
};

TEST_F(GlobalSettingsLoadTest, ClampsWindowScaleAndImageAdjustments)
{
    struct Case
    {
        const char* attributes;
        double scale;
        float brightness;
        float contrast;
    };
    const Case cases[] = {
        {"WindowSize=\"3.5\" Brightness=\"0.9\" Contrast=\"-0.7\"", 2.0, 0.5f, -0.5f},
        {"WindowSize=\"0.1\" Brightness=\"0.2\"", 0.5, 0.2f, 0.0f},
        {"", 1.0, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        writePluginSettings(c.attributes);
        auto& processor = makeProcessor();
        EXPECT_EQ(processor.windowScale, c.scale) << c.attributes;
        EXPECT_FLOAT_EQ(processor.brightness, c.brightness) << c.attributes;
        EXPECT_FLOAT_EQ(processor.contrast, c.contrast) << c.attributes;
    }
}

TEST_F(GlobalSettingsLoadTest, StoredOptionsApplyOnlyWithUseGlobalSettings)
{
    const juce::String options = "Tuned=\"1\" Velocity=\"1\" Dynamic=\"2\" OneShot=\"0\" RoundRobin=\"0\"";
    writePluginSettings(options);
    auto& ignoring = makeProcessor();
    EXPECT_FALSE(ignoring.tuned.load());
    EXPECT_TRUE(ignoring.oneShot.load());

    writePluginSettings(options + " UseGlobalSettings=\"1\"");
    auto& applying = makeProcessor();
    EXPECT_TRUE(applying.useGlobalSettings.load());
    EXPECT_TRUE(applying.tuned.load());
    EXPECT_TRUE(applying.velocity.load());
    EXPECT_EQ(applying.dynamicCurve.load(), 2);
    EXPECT_FALSE(applying.roundRobin.load());
    // Options read before the synthesisers exist still reach every voice and synthesiser.
    auto& synth = *applying.synths[6][1];
    auto& voice = *dynamic_cast<tavir::ClapVoice*>(synth.getVoice(3));
    EXPECT_FALSE(voice.oneShot.load());
    EXPECT_EQ(voice.dynamicCurve.load(), 2);
    EXPECT_TRUE(voice.tuned.load());
    EXPECT_FALSE(synth.roundRobin.load());
}

TEST_F(GlobalSettingsLoadTest, SaveWritesTheTenKeys)
{
    auto& processor = makeProcessor();
    processor.windowScale = 1.5;
    processor.setTuned(true);
    processor.setDynamicCurve(1);
    processor.customSamplesFolder = "/some/folder";
    processor.saveGlobalSettings();

    tavir::GlobalSettings reader;
    auto* element = reader.loadPluginSettings(true);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->hasTagName("Plaudix_GLOBAL_SETTINGS"));
    for (const char* key : {"WindowSize", "CustomSamplePath", "Brightness", "Contrast", "UseGlobalSettings",
                            "Tuned", "Velocity", "Dynamic", "OneShot", "RoundRobin"})
        EXPECT_TRUE(element->hasAttribute(key)) << key;
    EXPECT_EQ(element->getDoubleAttribute("WindowSize"), 1.5);
    EXPECT_EQ(element->getStringAttribute("Tuned"), "1");
    EXPECT_EQ(element->getIntAttribute("Dynamic"), 1);
    EXPECT_EQ(element->getStringAttribute("CustomSamplePath"), "/some/folder");
}

TEST_F(GlobalSettingsLoadTest, CustomSamplesFolderDefaultsToTheSamplesFolder)
{
    auto& processor = makeProcessor();
    EXPECT_EQ(processor.customSamplesFolder, processor.globalSettings.getSamplesFolder().getFullPathName());
    EXPECT_TRUE(juce::File(processor.customSamplesFolder).isDirectory());
}
TEST_F(GlobalSettingsLoadTest, ApplyingTheGlobalNoteOptionsReadsTheStoreAgainAndTouchesNothingElse)
{
    auto& processor = makeProcessor();
    processor.windowScale = 0.75;
    processor.customSamplesFolder = "/kept/folder";
    processor.limiter = true;

    // Another instance saved its options, an adjustment and a scale after this one loaded.
    writePluginSettings("Tuned=\"1\" Velocity=\"1\" Dynamic=\"1\" OneShot=\"0\" RoundRobin=\"0\" "
                        "Brightness=\"0.3\" Contrast=\"0.2\" WindowSize=\"2\" CustomSamplePath=\"/other\"");
    processor.applyGlobalNoteOptions();

    EXPECT_TRUE(processor.tuned.load());
    EXPECT_TRUE(processor.velocity.load());
    EXPECT_EQ(processor.dynamicCurve.load(), 1);
    EXPECT_FALSE(processor.oneShot.load());
    EXPECT_FALSE(processor.roundRobin.load());
    auto& synth = *processor.synths[2][0];
    EXPECT_FALSE(synth.roundRobin.load());
    EXPECT_TRUE(dynamic_cast<tavir::ClapVoice&>(*synth.getVoice(0)).tuned.load());

    EXPECT_EQ(processor.windowScale, 0.75);
    EXPECT_EQ(processor.brightness, 0.0f);
    EXPECT_EQ(processor.contrast, 0.0f);
    EXPECT_EQ(processor.customSamplesFolder, "/kept/folder");
    EXPECT_TRUE(processor.limiter.load());
}

TEST_F(GlobalSettingsLoadTest, SavingTheWindowScaleKeepsWhatAnotherInstanceSavedMeanwhile)
{
    auto& processor = makeProcessor();
    processor.windowScale = 3.0;

    writePluginSettings("Tuned=\"1\" Brightness=\"0.25\" UseGlobalSettings=\"1\" WindowSize=\"1\"");
    ASSERT_TRUE(processor.saveWindowScale());

    tavir::GlobalSettings reader;
    auto* element = reader.loadPluginSettings(true);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getDoubleAttribute("WindowSize"), 2.0) << "clamped to 2";
    EXPECT_EQ(element->getStringAttribute("Tuned"), "1");
    EXPECT_EQ(element->getDoubleAttribute("Brightness"), 0.25);
    EXPECT_EQ(element->getStringAttribute("UseGlobalSettings"), "1");
    EXPECT_FALSE(element->hasAttribute("OneShot")) << "no other key of this instance is written";
}
} // namespace
