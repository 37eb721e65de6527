// Every chooser and message box of the window goes through its one dialog seam: a test replaces
// it and sees what the window asked, with no window of its own on the desktop.
#include "DialogHost.h"
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;

// Records each dialog request as its kind and title and never answers it, so the action that asked
// stays waiting and no window reaches the desktop.
class RecordingDialogHost : public tavir::DialogHost
{
public:
    struct Request
    {
        juce::String kind;
        juce::String title;
        // Set only for choosers; messages and questions leave it null, which is what limits the
        // slot check below to choosers.
        const std::unique_ptr<juce::FileChooser>* slot = nullptr;
    };

    RecordingDialogHost() : tavir::DialogHost(nullptr) {}

    // The callback is dropped and the slot left empty, so no chooser is ever made.
    void launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                       ChooserCallback) override
    {
        requests.push_back({"chooser", request.title, &slot});
    }
    void showMessage(juce::MessageBoxIconType, const juce::String& title, const juce::String&) override
    {
        requests.push_back({"message", title});
    }
    void askOkCancel(juce::MessageBoxIconType, const juce::String& title, const juce::String&,
                     AnswerCallback) override
    {
        requests.push_back({"question", title});
    }

    std::vector<Request> requests;
};

class DialogSeamTest : public plaudix::test::EditorFixture
{
};

TEST_F(DialogSeamTest, EveryChooserAndMessageBoxOfTheWindowGoesThroughTheSeam)
{
    struct Case
    {
        const char* what;
        std::function<void(PlaudixPluginWindow&)> action;
        const char* kind;
        const char* title;
    };
    // Each case pairs one action with the single request it must cause; the refused drop names a
    // folder that does not exist, and the failed save aims at a path under /proc, where no file
    // can be made.
    const Case cases[] = {
        {"save button", [](PlaudixPluginWindow& w) { click(buttonOf(w, "Save Preset")); }, "chooser",
         "Save Preset"},
        {"delete button", [](PlaudixPluginWindow& w) { click(buttonOf(w, "Delete Preset")); }, "question",
         "Delete Preset"},
        {"load button", [](PlaudixPluginWindow& w) { click(buttonOf(w, "Load Custom Sample")); }, "chooser",
         "Load external WAV file"},
        {"export item", [](PlaudixPluginWindow& w) { w.exportWavFile(); }, "chooser", "Export WAV File"},
        {"folder item", [](PlaudixPluginWindow& w) { w.chooseCustomSampleFolder(); }, "chooser",
         "Set Custom Sample Folder"},
        {"refused drop", [](PlaudixPluginWindow& w) { w.filesDropped({"/no/such/folder/Clap.wav"}, 10, 10); },
         "message", "Load external WAV file"},
        {"failed save",
         [](PlaudixPluginWindow& w) { w.savePresetTo(juce::File("/proc/plaudix/Preset.mvp")); }, "message",
         "Could not save preset"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh editor per case, whose dialog host is replaced before the action, so no request
        // of an earlier case is counted.
        auto& window = *open().window;
        auto recorder = std::make_unique<RecordingDialogHost>();
        // Taken before the move: the window then owns the recorder, which stays at the same
        // address, so this reference holds until the editor is reset.
        auto& requests = recorder->requests;
        window.setDialogHost(std::move(recorder));

        c.action(window);
        // Lets requests posted to the message thread arrive before they are counted.
        pumpMessagesFor(20);

        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, c.kind);
        EXPECT_EQ(requests[0].title, c.title);
        if (requests[0].slot != nullptr)
        {
            EXPECT_EQ(requests[0].slot, &window.getChooserSlot())
                << "one chooser at a time, in the window's slot";
        }
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
            << "a dialog opened around the seam";
        // Ends the window and its recorder, so requests is not read past this point.
        editor.reset();
    }
}
} // namespace
