// A host with no X display (a render from the command line, a render server, a headless validation)
// restoring a project whose custom sample has moved. JUCE crashes on any window it opens there, so
// the plug-in opens none and goes on as if each question had been cancelled. The program runs with
// DISPLAY unset, even where ctest runs under xvfb-run.
#include "DialogHost.h"
#include "MessagePump.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace
{
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

constexpr const char* kMissingSample = "/gone/away/Lost.wav";

class NoDisplayTest : public testing::Test, protected plaudix::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "this program must run without an X display";
        ASSERT_FALSE(tavir::DialogHost::canOpenWindows())
            << "an X server answers on :0, where JUCE looks when DISPLAY is unset";
        processor = createProcessor();
    }

    void TearDown() override
    {
        processor.reset();
        pumpMessagesFor(20);
    }

    static int numWindows() { return juce::Desktop::getInstance().getNumComponents(); }

    std::unique_ptr<PlaudixProcessor> processor;
};

TEST_F(NoDisplayTest, StateNamingAMissingSampleIsRestoredOnAnyThreadAndSavedAgain)
{
    const auto state = stateNamingSample(kMissingSample);

    for (const bool onHostThread : {false, true})
    {
        SCOPED_TRACE(onHostThread ? "on a host thread" : "on the message thread");
        processor = createProcessor();
        if (onHostThread)
            std::thread([&] { restoreState(*processor, state); }).join();
        else
            restoreState(*processor, state);
        pumpMessagesFor(300);

        EXPECT_EQ(numWindows(), 0);
        EXPECT_EQ(savedSamplePath(*processor), kMissingSample)
            << "saving the project keeps the sample's path";
    }
}

// The question, the chooser and the message open nothing; the answers come as Cancel's would, later
// on the message thread.
TEST_F(NoDisplayTest, EveryDialogAnswersAsCancelWithoutOpeningAWindow)
{
    juce::StringArray answers;
    processor->withDialogs(
        [this, &answers](tavir::DialogHost& dialogs)
        {
            dialogs.askOkCancel(juce::MessageBoxIconType::WarningIcon, "Sample not found", "Locate it?",
                                [&answers](bool ok) { answers.add(ok ? "OK" : "Cancel"); });
            dialogs.launchChooser(
                processor->locateChooser,
                {"Locate Lost.wav...", juce::File::getSpecialLocation(juce::File::tempDirectory), "*.wav",
                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                [&answers](const juce::FileChooser& chooser)
                { answers.add("chosen: " + chooser.getResult().getFullPathName()); });
            dialogs.showMessage(juce::MessageBoxIconType::WarningIcon, "Load external WAV file",
                                "Error loading the file!");
        });
    EXPECT_TRUE(answers.isEmpty()) << "answered before a person could have";

    EXPECT_TRUE(pumpMessagesUntil([&answers] { return answers.size() == 2; }, 5000));
    pumpMessagesFor(100);
    EXPECT_EQ(answers, juce::StringArray({"Cancel", "chosen: "}));
    EXPECT_EQ(processor->locateChooser, nullptr);
    EXPECT_EQ(numWindows(), 0);
}
} // namespace
