#pragma once

#include "ComponentSnapshot.h"
#include "HostedPluginTest.h"
#include "MessagePump.h"
#include "XTestInput.h"

#include <X11/keysym.h>

#include <algorithm>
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

    // The host giving the plug-in's window a size without asking its view, as a host whose own
    // window will not take the view's size does: its window, then the plug-in's X window inside it,
    // which the host's embedding component (its one child) resizes on the server.
    void hostImposesSize(int width, int height)
    {
        editor->setSize(width, height);
        ASSERT_EQ(editor->getNumChildComponents(), 1);
        editor->getChildComponent(0)->setSize(width, height);
        plaudix::test::pumpMessagesFor(300);
    }

    // Where the plug-in's window shows in a grab of the host's window: the smallest area holding
    // every pixel that is not the editor's own fill. The grip's corner is left out: it
    // stands at the editor's corner, over its fill where the window is narrower than the editor.
    static juce::Rectangle<int> shownWindowArea(const juce::Image& grab)
    {
        constexpr int gripCorner = 24;
        juce::Rectangle<int> shown;
        for (int y = 0; y < grab.getHeight(); ++y)
            for (int x = 0; x < grab.getWidth(); ++x)
            {
                const bool inGripCorner =
                    x >= grab.getWidth() - gripCorner && y >= grab.getHeight() - gripCorner;
                if (!inGripCorner &&
                    !plaudix::test::coloursNear(grab.getPixelAt(x, y), juce::Colour(0xFF2C2C2D), 3))
                    shown = shown.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : shown.getUnion({x, y, 1, 1});
            }
        return shown;
    }

    // The whole window, in its own proportions, as large as the host's window allows, centred in it.
    void expectWholeWindowCentred(const juce::String& when)
    {
        const double width = editor->getWidth();
        const double height = editor->getHeight();
        const double scale = std::min(width / 620.0, height / 485.0);
        const auto grab = input.screenshot(editor->getScreenBounds());
        plaudix::test::saveArtefact(grab, "hosted-window-" + juce::String(editor->getWidth()) + "x" +
                                              juce::String(editor->getHeight()));
        const auto shown = shownWindowArea(grab);
        EXPECT_NEAR(shown.getWidth(), 620.0 * scale, 2.0) << when << ", shown " << shown.toString();
        EXPECT_NEAR(shown.getHeight(), 485.0 * scale, 2.0) << when << ", shown " << shown.toString();
        EXPECT_NEAR(shown.getX(), width - shown.getRight(), 2.0) << when << ", shown " << shown.toString();
        EXPECT_NEAR(shown.getY(), height - shown.getBottom(), 2.0) << when << ", shown " << shown.toString();
    }

    plaudix::test::XTestInput input;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
