#pragma once

#include "HostedPluginTest.h"
#include "MessagePump.h"
#include "XTestInput.h"

#include <X11/keysym.h>

#include <memory>
#include <utility>
#include <vector>

// The plug-in's editor in the host's window on the desktop, opened and closed as a DAW does, its
// size chosen in the plug-in's own options menu by real input. Which sizes a host may set and
// which the plug-in keeps depends on the host the plug-in believes it is in, the process's own
// executable: each host's expectations live in a test executable named after it.
class HostedWindowSizeTest : public HostedPluginTest
{
protected:
    enum class WindowSize
    {
        small,
        standard,
        big
    };

    void SetUp() override
    {
        HostedPluginTest::SetUp();
        if (!input.isAvailable())
            GTEST_SKIP() << "needs an X display with the test extension";
        plugin->prepare(44100.0, 512);
        openEditor();
    }

    void TearDown() override
    {
        closeEditor();
        HostedPluginTest::TearDown();
    }

    void openEditor()
    {
        editor.reset(plugin->getInstance().createEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(input.showOnDesktop(*editor, {50, 50}));
        // The view's attachment happens inside the plug-in, out of sight.
        plaudix::test::pumpMessagesFor(300);
    }

    void closeEditor()
    {
        // The host's deferred calls on the embedded view run before the view goes.
        plaudix::test::pumpMessagesFor(300);
        editor.reset();
        plaudix::test::pumpMessagesFor(50);
    }

    // As a pair, which a failed expectation prints as (width, height).
    std::pair<int, int> editorSize() const { return {editor->getWidth(), editor->getHeight()}; }

    // The host's editor once it has the given size, or its size after a wait.
    std::pair<int, int> editorSizeOnceItIs(std::pair<int, int> expected)
    {
        plaudix::test::pumpMessagesUntil([&] { return editorSize() == expected; }, 5000);
        return editorSize();
    }

    // Options button, then by keys: up from the menu's end past "About" and "Visit Website" to
    // "Window Size", into it, down to the size.
    void chooseWindowSize(WindowSize size)
    {
        const auto scale = editor->getWidth() / 620.0;
        input.click(*editor, {juce::roundToInt(567 * scale), juce::roundToInt(23 * scale)});
        plaudix::test::pumpMessagesFor(300);
        std::vector<unsigned long> keys{XK_Up, XK_Up, XK_Up, XK_Right};
        keys.insert(keys.end(), static_cast<size_t>(size), XK_Down);
        keys.push_back(XK_Return);
        for (const auto key : keys)
        {
            input.tapKey(key);
            plaudix::test::pumpMessagesFor(60);
        }
    }

    // The host setting its window to a size of its own, as it does when its window manager or
    // its layout gives the window that size.
    void hostSetsEditorSize(int width, int height)
    {
        editor->setSize(width, height);
        plaudix::test::pumpMessagesFor(300);
    }

    plaudix::test::XTestInput input;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
