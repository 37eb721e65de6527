// The plug-in's editor as a DAW shows it, worked by real pointer and key events: the plug-in reads
// live input (right clicks, the keyboard), and what it does is seen only as a host sees it, in the
// audio and the saved state.
#include "ComponentSnapshot.h"
#include "HostStateChunks.h"
#include "HostedEditorTest.h"
#include "SignalChecks.h"

#include <X11/keysym.h>

namespace
{
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

class HostedEditorInputTest : public HostedEditorTest
{
protected:
    // Keys into a menu of the plug-in's, which the host cannot see open: each is given its time.
    void keys(std::initializer_list<unsigned long> symbols)
    {
        for (const auto symbol : symbols)
        {
            input.tapKey(symbol);
            pumpMessagesFor(60);
        }
    }

    // The lock list of the plug-in's state once it reads expected, or what it reads after a wait.
    juce::String lockTextOnceItIs(const juce::String& expected)
    {
        pumpMessagesUntil([&] { return lockText() == expected; }, 5000);
        return lockText();
    }

    juce::String lockText()
    {
        const auto xml = presetElementOf(plugin->getState());
        return xml == nullptr ? juce::String("(no state)") : xml->getStringAttribute("ParameterLock");
    }
};

TEST_F(HostedEditorInputTest, PadLocksAndRandomiserByRealInput)
{
    EXPECT_LT(SignalChecks::peak(plugin->render(4)), 1.0e-6f) << "silent before any click";

    // A click in the pad area plays a clap in the next block.
    clickAt(at(301, 400));
    EXPECT_GT(SignalChecks::peak(plugin->render(8)), 1.0e-3f);

    // The Gain knob's menu: down to "Parameter Lock", right into it, Return on "Lock".
    const auto gainKnob = at(550, 262);
    clickAt(gainKnob, plaudix::test::XTestInput::right);
    keys({XK_Down, XK_Down, XK_Right, XK_Return});
    EXPECT_EQ(lockTextOnceItIs("Gain|Bypass"), "Gain|Bypass");

    // "Lock All" from the same menu, then the randomiser changes nothing.
    clickAt(gainKnob, plaudix::test::XTestInput::right);
    keys({XK_Down, XK_Down, XK_Right, XK_Down, XK_Return});
    const juce::String allLocked =
        "Tone Freq|Tone Gain|Decay|Source|Reverb|Repetitions Amount|Repetitions Rate|Randomness|Gain|Bypass";
    EXPECT_EQ(lockTextOnceItIs(allLocked), allLocked);
    juce::Array<float> before;
    for (auto* parameter : plugin->getInstance().getParameters())
        before.add(parameter->getValue());
    clickAt(at(497, 22));
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(plugin->getInstance().getParameters()[i]->getValue(), before[i]) << "every knob is locked";

    // "Unlock All", and the randomiser moves the knobs.
    clickAt(gainKnob, plaudix::test::XTestInput::right);
    keys({XK_Down, XK_Down, XK_Right, XK_Down, XK_Down, XK_Return});
    EXPECT_EQ(lockTextOnceItIs("Bypass"), "Bypass");
    auto* decay = plugin->findParameterByName("Decay");
    ASSERT_NE(decay, nullptr);
    const float decayBefore = decay->getValue();
    clickAt(at(497, 22));
    pumpMessagesUntil([&] { return decay->getValue() != decayBefore; }, 5000);
    EXPECT_NE(decay->getValue(), decayBefore);
}

// Two instances of the plug-in side by side, as a DAW shows them. When the host closes one's
// editor, the menu open in the other's closes too: JUCE's VST3 layer dismisses every open menu of
// the plug-in's module whenever any of its editors closes, whichever editor the menu belongs to.
TEST_F(HostedEditorInputTest, ClosingOneInstancesEditorClosesTheMenuOpenInAnother)
{
    ASSERT_NO_FATAL_FAILURE(openSecondInstance());

    // The pointer rests on the options button throughout, so that only the menu changes the picture.
    const auto options = at(567, 23);
    input.moveTo(options);
    input.sync();
    pumpMessagesFor(300);
    const auto area = editor->getScreenBounds();
    const auto closed = input.screenshot(area);
    // How many pixels of the editor differ from its picture without the menu; the picture is kept
    // as an artefact under name.
    const auto differenceFromClosed = [&](const char* name)
    {
        const auto now = input.screenshot(area);
        plaudix::test::saveArtefact(now, name);
        return plaudix::test::countDifferingPixels(closed, now, closed.getBounds(), 8);
    };
    clickAt(options);
    // The button's down image goes out a moment after the release.
    pumpMessagesFor(300);
    ASSERT_GT(differenceFromClosed("hosted-options-menu-open"), 5000) << "the options menu shows";

    secondEditor.reset();
    pumpMessagesFor(300);
    EXPECT_LT(differenceFromClosed("hosted-options-menu-after-other-editor-closed"), 60)
        << "the menu closed with the other editor";
}
} // namespace
