// The host's run loop is the plug-in's message loop: JUCE's host, like Ardour, hands all plug-in
// views one run loop, which watches the plug-in's file descriptors (its X connection, its message
// queue) and calls the plug-in when one is readable. Nothing else makes the plug-in draw or take
// input, so these cases watch the screen and the host's side only.
#include "ComponentSnapshot.h"
#include "HostedEditorTest.h"
#include "ShownWindows.h"
#include "SignalChecks.h"

namespace
{
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class HostedRunLoopTest : public HostedEditorTest
{
protected:
    // Takes pictures of area until the number of pixels that differ from reference satisfies done
    // or timeoutMs have passed, and returns that number; the last picture is kept as an artefact
    // under name.
    template <typename Done>
    int differingPixelsOnce(Done&& done, juce::Rectangle<int> area, const juce::Image& reference,
                            int timeoutMs, const char* name)
    {
        juce::Image now;
        int differing = 0;
        pumpMessagesUntil(
            [&]
            {
                now = input.screenshot(area);
                differing = plaudix::test::countDifferingPixels(reference, now, reference.getBounds(), 8);
                return done(differing);
            },
            timeoutMs);
        plaudix::test::saveArtefact(now, name);
        return differing;
    }
};

// A DAW deleting a track removes the instance's editor and then the instance. Every other editor of
// the plug-in must go on drawing and taking input: removing one view once detached the plug-in from
// the run loop that all views share.
TEST_F(HostedRunLoopTest, RemovingAnotherInstanceLeavesThisEditorDrawingAndTakingClicks)
{
    ASSERT_NO_FATAL_FAILURE(openSecondInstance());

    secondEditor.reset();
    pumpMessagesFor(300);
    second.reset();
    pumpMessagesFor(300);

    // Host automation turns the Decay knob on screen, with the pointer away from the editor.
    input.moveTo({10, 700});
    input.sync();
    auto* decay = plugin->findParameterByName("Decay");
    ASSERT_NE(decay, nullptr);
    const auto knob = juce::Rectangle<int>(90, 90).withCentre(at(332, 125));
    const auto knobBefore = input.screenshot(knob);
    decay->setValueNotifyingHost(decay->getValue() < 0.5f ? 1.0f : 0.0f);
    const auto turned = [](int differing) { return differing > 200; };
    EXPECT_GT(differingPixelsOnce(turned, knob, knobBefore, 3000, "hosted-knob-after-other-instance-removed"),
              200)
        << "the knob follows the host's automation";

    // A click on the pads plays a clap in the next blocks.
    EXPECT_LT(SignalChecks::peak(plugin->render(4)), 1.0e-6f) << "silent before the click";
    clickAt(at(301, 400));
    EXPECT_GT(SignalChecks::peak(plugin->render(8)), 1.0e-3f) << "the click reached the plug-in";
}

// A person cancels a dialog of the plug-in's over its editor and leaves the pointer where it is:
// the editor shows itself again where the dialog was, at once. The chooser's window goes while the
// plug-in handles a message, not an X event, and the round trip with which it goes reads the
// editor's Expose events off the X connection before the host's loop could see them.
TEST_F(HostedRunLoopTest, EditorRedrawsWhereACancelledDialogWasWithoutPointerMotion)
{
    input.moveTo({10, 700});
    input.sync();
    pumpMessagesFor(300);
    const auto area = editor->getScreenBounds();
    const auto before = input.screenshot(area);

    clickAt(at(433, 23));
    juce::Rectangle<int> dialog;
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return !(dialog = shownWindowNamed("Save Preset")).isEmpty(); }, 5000))
        << "the save chooser opens";
    pumpMessagesFor(500);
    const auto open = input.screenshot(area);
    plaudix::test::saveArtefact(open, "hosted-save-chooser-open");
    ASSERT_GT(plaudix::test::countDifferingPixels(before, open, before.getBounds(), 8), 50000)
        << "the chooser covers the editor";

    // In the chooser's window of 600 x 500 at scale 1.
    const juce::Point<int> cancelButton{467, 476};
    clickAt(dialog.getTopLeft() + cancelButton);
    ASSERT_TRUE(pumpMessagesUntil([] { return shownWindowNamed("Save Preset").isEmpty(); }, 5000))
        << "Cancel closes the chooser";
    const auto redrawn = [](int differing) { return differing < 2000; };
    EXPECT_LT(differingPixelsOnce(redrawn, area, before, 1000, "hosted-editor-after-chooser-cancelled"), 2000)
        << "pixels of the editor still differ from its picture before the chooser opened";
}
} // namespace
