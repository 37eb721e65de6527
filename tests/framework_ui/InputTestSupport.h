#pragma once

#include "ControlTestSupport.h"
#include "MessagePump.h"
#include "XTestInput.h"

#include <TavirLookAndFeel.h>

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
    juce::Array<juce::Component*> openMenus()
    {
        juce::Array<juce::Component*> menus;
        for (auto* child : getChildren())
            if (child->getName() == "menu" && child->isVisible())
                menus.add(child);
        return menus;
    }

    tavir::TavirLookAndFeel lookAndFeel;
};

inline double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Checks that a bubble (or box, or action button) closing on a timer of delayMs closes no
// sooner than delayMs after since (taken before the event that started the timer) and does
// close. Timers never run early, so the lower bound holds on a slow machine too; the period is
// read while the timer still runs.
template <typename Closed>
void expectClosesAfter(juce::Timer& timer, int delayMs, double since, Closed&& closed)
{
    if (timer.isTimerRunning())
    {
        EXPECT_EQ(timer.getTimerInterval(), delayMs);
    }
    ASSERT_TRUE(plaudix::test::pumpMessagesUntil(closed, 5000)) << "never closed";
    EXPECT_GE(nowMs() - since, delayMs - 2.0);
}
} // namespace framework_ui_test
