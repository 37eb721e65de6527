#pragma once

#include "ControlTestSupport.h"
#include "MenuWindows.h"
#include "MessagePump.h"
#include "TavirLookAndFeel.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

namespace framework_ui_test
{
// Stands in for the editor's window on the test's own display: the framework's look-and-feel,
// a dark panel, and the keyboard focus (a menu closes itself when no window of the process has
// it, and keys go where the focus is).
class FocusedWindow : public Backdrop
{
public:
    FocusedWindow(int width, int height)
    {
        setLookAndFeel(&lookAndFeel);
        setSize(width, height);
        setWantsKeyboardFocus(true);
    }

    ~FocusedWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        plaudix::test::pumpMessagesFor(20);
        setLookAndFeel(nullptr);
    }

    bool show(plaudix::test::XTestInput& input)
    {
        if (!input.showOnDesktop(*this, {40, 40}))
            return false;
        grabKeyboardFocus();
        return plaudix::test::pumpMessagesUntil([this] { return hasKeyboardFocus(true); }, 3000);
    }

    // The menu windows open on this window, in the order they opened (a sub-menu after its menu).
    juce::Array<juce::Component*> openMenus() const { return plaudix::test::menuWindowsIn(*this); }

    tavir::TavirLookAndFeel lookAndFeel;
};

// Checks that a bubble (or box, or action button) that closes on a timer runs it at delayMs and
// does close. The period is read while the timer still runs; the time it took is not checked:
// JUCE's timer thread counts a new timer down from its own last wake-up, so a timer may run a
// little early.
template <typename Closed> void expectClosesAfter(juce::Timer& timer, int delayMs, Closed&& closed)
{
    if (timer.isTimerRunning())
    {
        EXPECT_EQ(timer.getTimerInterval(), delayMs);
    }
    EXPECT_TRUE(plaudix::test::pumpMessagesUntil(closed, 5000)) << "never closed";
}
} // namespace framework_ui_test
