// A preset or project whose custom sample has moved, opened while the editor is on the screen: the
// "Sample not found" question, the chooser that locates the file and what the user is told about
// it all open through the window's dialog seam, the window names the located sample, and they all
// go with the editor when the host closes it.
#include "DialogHost.h"
#include "EditorFixture.h"
#include "ComponentSearch.h"
#include "FileChooserAnswers.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

// The window's seam with JUCE's own chooser, which the test works as a user would; the question is
// answered OK at once and every message is kept instead of shown.
class AnsweringDialogHost : public tavir::DialogHost
{
public:
    explicit AnsweringDialogHost(juce::Component& window) : tavir::DialogHost(&window) {}

    void launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                       ChooserCallback onChosen) override
    {
        requests.add("chooser: " + request.title);
        chooserSlot = &slot;
        tavir::DialogHost::launchChooser(slot, request, std::move(onChosen));
    }
    void showMessage(juce::MessageBoxIconType, const juce::String& title,
                     const juce::String& message) override
    {
        requests.add("message: " + title + ": " + message);
    }
    void askOkCancel(juce::MessageBoxIconType, const juce::String& title, const juce::String& question,
                     AnswerCallback onAnswer) override
    {
        requests.add("question: " + title + ": " + question);
        onAnswer(true);
    }

    juce::StringArray requests;
    const std::unique_ptr<juce::FileChooser>* chooserSlot = nullptr;
};

class SampleNotFoundTest : public OnScreenEditorTest<>
{
protected:
    void SetUp() override
    {
        OnScreenEditorTest::SetUp();
        // The samples folder, where a moved sample would be found without a question, is empty.
        processor->setCustomSamplesFolder(folder().getChildFile("Samples").getFullPathName());
    }

    juce::File folder() const { return fixture.dataFolder.getRoot(); }

    // A preset naming Lost.wav in a folder that has gone.
    juce::File presetWithMissingSample()
    {
        juce::XmlElement element("Plaudix_SETTINGS");
        element.setAttribute("WaveFile", "/gone/away/Lost.wav");
        const auto preset = folder().getChildFile("lost.mvp");
        EXPECT_TRUE(element.writeTo(preset));
        return preset;
    }

    // The question about the preset's sample, over the editor.
    void askAboutTheMissingSample()
    {
        processor->loadPresetFromFile(presetWithMissingSample());
        ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::AlertWindow>() != nullptr; }, 5000));
    }

    void answerOk()
    {
        auto* question = openModal<juce::AlertWindow>();
        ASSERT_NE(question, nullptr);
        auto* ok = findButtonWithText(*question, "OK");
        ASSERT_NE(ok, nullptr);
        ok->triggerClick();
        ASSERT_TRUE(
            pumpMessagesUntil([] { return openModal<juce::FileChooserDialogBox>() != nullptr; }, 5000));
    }

    // Loads the preset with the window's seam replaced and picks file in the locate chooser.
    AnsweringDialogHost& locate(const juce::File& file)
    {
        auto& w = *show(1.0, false).window;
        auto answering = std::make_unique<AnsweringDialogHost>(w);
        auto& dialogs = *answering;
        w.setDialogHost(std::move(answering));

        processor->loadPresetFromFile(presetWithMissingSample());
        EXPECT_TRUE(chooseInFileChooser(file));
        pumpMessagesFor(20);
        return dialogs;
    }

    // Locates a file that write puts where the chooser picks it, and expects it refused for reason,
    // told through the window's seam, with the custom source left silent.
    void expectLocatedFileRefused(const std::function<bool(const juce::File&)>& write, const char* reason)
    {
        const auto located = folder().getChildFile("Elsewhere").getChildFile("Lost.wav");
        ASSERT_TRUE(located.getParentDirectory().createDirectory());
        ASSERT_TRUE(write(located));

        const auto& dialogs = locate(located);

        const juce::StringArray expected{
            "question: Sample not found: The sample \"Lost.wav\" doesn't exist.\n\n"
            "Original path: /gone/away/Lost.wav\n\nDo you want to locate it?",
            "chooser: Locate Lost.wav...",
            juce::String("message: Load external WAV file: Error loading the file!\n") + reason};
        EXPECT_EQ(dialogs.requests.joinIntoString("\n---\n"), expected.joinIntoString("\n---\n"));
        EXPECT_EQ(dialogs.chooserSlot, &processor->locateChooser) << "the processor keeps its own chooser";
        EXPECT_EQ(
            processor->synths[PlaudixProcessor::kMainRow][PlaudixProcessor::kColumnCustom]->getNumSounds(),
            0);
    }
};

TEST_F(SampleNotFoundTest, UnreadableLocatedFileIsReportedThroughTheWindowsSeam)
{
    expectLocatedFileRefused([](const juce::File& file) { return file.replaceWithText("not a wave file"); },
                             "\"Lost.wav\" cannot be read as a WAV file");
}

// 16-bit PCM under a header that says float reads as floats far beyond any recording.
TEST_F(SampleNotFoundTest, LocatedFileFarBeyondFullScaleIsReportedThroughTheWindowsSeam)
{
    expectLocatedFileRefused(
        [](const juce::File& file)
        {
            const auto bytes = encodePcm16UnderFloatHeader(decayingTone(4410, 44100.0), 44100.0);
            return file.replaceWithData(bytes.getData(), bytes.getSize());
        },
        "\"Lost.wav\" holds samples far beyond full scale, so it cannot be a recording");
}

// Longer than the 6 s the load button takes: a located sample may be.
TEST_F(SampleNotFoundTest, LocatedSampleIsNamedOverTheLoadButton)
{
    const auto located = folder().getChildFile("Elsewhere").getChildFile("Lost.wav");
    ASSERT_TRUE(located.getParentDirectory().createDirectory());
    ASSERT_EQ(writeDecayingToneWav(located, 8 * 44100, 44100.0), located);

    const auto& dialogs = locate(located);

    EXPECT_EQ(dialogs.requests.size(), 2) << dialogs.requests.joinIntoString("\n");
    EXPECT_EQ(processor->getCustomSamplePath(), located.getFullPathName());
    EXPECT_TRUE(pumpMessagesUntil([this] { return sampleLabelOf(window()).getText() == "Lost"; }, 5000))
        << "the label reads \"" << sampleLabelOf(window()).getText() << "\"";
}

// A host closes the editor while a dialog stands over it (a person left it unanswered, or the host
// closes the project): every dialog goes with the editor, answered as Cancel answers it, the
// processor's own question and chooser included. A dialog left open would answer for a window that
// has gone, and one still open when the host removes the last instance would be deleted by JUCE's
// shut-down.
TEST_F(SampleNotFoundTest, EveryDialogOverTheEditorGoesWithItAnsweredAsCancel)
{
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // The title of the dialog in front once it is open.
        const char* inFront;
    };
    const Case cases[] = {
        {"the Sample not found question", [this] { askAboutTheMissingSample(); }, "Sample not found"},
        {"the chooser that locates the sample",
         [this]
         {
             askAboutTheMissingSample();
             answerOk();
         },
         "Locate Lost.wav..."},
        {"the message that the located file cannot be read",
         [this]
         {
             askAboutTheMissingSample();
             answerOk();
             const auto unreadable = folder().getChildFile("Lost.wav");
             ASSERT_TRUE(unreadable.replaceWithText("not a wave file"));
             ASSERT_TRUE(chooseInFileChooser(unreadable));
             ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::AlertWindow>() != nullptr; }, 5000));
         },
         "Load external WAV file"},
        {"the Save Preset chooser", [this] { window().savePresetAs(); }, "Save Preset"},
        {"the export chooser asking whether to overwrite a file",
         [this]
         {
             const auto taken = folder().getChildFile("Taken.wav");
             ASSERT_TRUE(taken.replaceWithText("an earlier export"));
             window().exportWavFile();
             ASSERT_TRUE(typeIntoFileChooser(taken, "Save"));
             ASSERT_TRUE(pumpMessagesUntil([] { return openModal<juce::AlertWindow>() != nullptr; }, 5000));
         },
         "File already exists"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        show(1.0, false);
        ASSERT_NO_FATAL_FAILURE(c.open());
        auto* modal = juce::ModalComponentManager::getInstance();
        ASSERT_GT(modal->getNumModalComponents(), 0);
        ASSERT_EQ(modal->getModalComponent(0)->getName(), c.inFront);

        editor.reset();
        EXPECT_EQ(modal->getNumModalComponents(), 0) << "a dialog outlived the editor";
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0) << "a window outlived the editor";
        EXPECT_EQ(processor->locateChooser, nullptr);

        // The answers come as a person's would, a moment later: Cancel opens nothing.
        pumpMessagesFor(100);
        EXPECT_EQ(modal->getNumModalComponents(), 0);
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
        EXPECT_EQ(processor->locateChooser, nullptr);

        // Whatever a failed case left open, the next case starts without it.
        processor->locateChooser.reset();
        while (modal->getNumModalComponents() > 0)
            modal->getModalComponent(0)->exitModalState(0);
        pumpMessagesFor(20);
    }
}
} // namespace
