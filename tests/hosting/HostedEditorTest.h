#pragma once

#include "HostedPluginTest.h"
#include "MessagePump.h"
#include "XTestInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The plug-in's editor shown by JUCE's host as a DAW shows it, on a desktop worked by real pointer
// and key events. The plug-in reads its input on an X connection of its own, which the host's run
// loop serves; what it made of it shows to the host only in its audio, its state and the screen.
class HostedEditorTest : public HostedPluginTest
{
protected:
    // Where no state can say a step is through, the test gives the plug-in this long.
    static constexpr int kPlugInTakesInputMs = 100;

    void SetUp() override
    {
        HostedPluginTest::SetUp();
        if (!input.isAvailable())
            GTEST_SKIP() << "needs an X display with the test extension";
        plugin->prepare(44100.0, 512);
        editor = showEditorOf(*plugin, {50, 50});
        ASSERT_NE(editor, nullptr);
        // A DAW gives its plug-in window the keyboard; JUCE's host passes it on to the embedded
        // view when the host's editor takes it.
        editor->setWantsKeyboardFocus(true);
        editor->toFront(true);
        editor->grabKeyboardFocus();
        // The focus hand-over happens inside the plug-in, out of sight.
        plaudix::test::pumpMessagesFor(300);
    }

    void TearDown() override
    {
        // The host's deferred calls on the embedded view run before the view goes.
        plaudix::test::pumpMessagesFor(300);
        secondEditor.reset();
        second.reset();
        editor.reset();
        plaudix::test::pumpMessagesFor(50);
        HostedPluginTest::TearDown();
    }

    // Opens the editor of an instance on the desktop at topLeft; null if it has none.
    std::unique_ptr<juce::AudioProcessorEditor> showEditorOf(HostedPlugin& instance, juce::Point<int> topLeft)
    {
        std::unique_ptr<juce::AudioProcessorEditor> shown(instance.getInstance().createEditor());
        if (shown != nullptr)
        {
            EXPECT_TRUE(input.showOnDesktop(*shown, topLeft));
        }
        // The view's attachment happens inside the plug-in, out of sight.
        plaudix::test::pumpMessagesFor(300);
        return shown;
    }

    // A second instance with its editor open beside the first, as a DAW shows two tracks' instruments.
    void openSecondInstance()
    {
        juce::String error;
        second = HostedPlugin::load(HostedPlugin::builtBundle(), error);
        ASSERT_NE(second, nullptr) << error;
        secondEditor = showEditorOf(*second, {700, 50});
        ASSERT_NE(secondEditor, nullptr);
    }

    // A point of the plug-in's window, in its unscaled coordinates (the editor opens at scale 1).
    juce::Point<int> at(int x, int y) const { return editor->getScreenPosition() + juce::Point<int>(x, y); }

    void clickAt(juce::Point<int> screen,
                 plaudix::test::XTestInput::Button button = plaudix::test::XTestInput::left)
    {
        input.moveTo(screen);
        input.pressButton(button);
        input.releaseButton(button);
        input.sync();
        plaudix::test::pumpMessagesFor(kPlugInTakesInputMs);
    }

    plaudix::test::XTestInput input;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostedPlugin> second;
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor;
};
