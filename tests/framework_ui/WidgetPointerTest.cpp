#include "AboutWindow.h"
#include "DesktopLauncher.h"
#include "MessagePump.h"
#include "NotificationWindow.h"
#include "TavirLookAndFeelScope.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

// The panels under a real pointer: which component a click reaches depends on JUCE's hit tests and
// mouse listeners, and hovering on the pointer's real movement.
namespace
{
using namespace plaudix::test;

class WidgetPointerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension"; }

    // A click, then time for JUCE to deliver it.
    void clickAt(juce::Component& component, juce::Point<int> at)
    {
        input.click(component, at);
        input.sync();
    }

    TavirLookAndFeelScope lookAndFeel;
    XTestInput input;
};

TEST_F(WidgetPointerTest, AboutWindowTakesClicksThroughItsLabelsAndFromItsBubble)
{
    AboutWindow window;
    window.setSize(620, 485);
    ASSERT_TRUE(input.showOnDesktop(window));
    window.showWindow(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.getAlpha() == 1.0f; }, 3000));

    tavir::TavirBubble* bubble = nullptr;
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<tavir::TavirBubble*>(child))
            bubble = b;
    ASSERT_NE(bubble, nullptr);

    for (int i = 0; i < 4; ++i)
        clickAt(window, {310, 120});
    ASSERT_TRUE(pumpMessagesUntil([&] { return bubble->isVisible() && bubble->getAlpha() == 1.0f; }, 3000));

    // The bubble's own handler and the window both see this click; it hides the bubble only.
    clickAt(*bubble, {105, 19});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !bubble->isVisible(); }, 3000));
    pumpMessagesFor(50);
    EXPECT_TRUE(window.isVisible());

    // The title label lets the click through to the window, which closes.
    clickAt(window, {310, 170});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !window.isVisible(); }, 3000));
}

TEST_F(WidgetPointerTest, NotificationEntriesFollowThePointerAndKeepTheirClicks)
{
    std::vector<juce::StringArray> launches;
    tavir::DesktopLauncher::ScopedLaunchOverride recorder(
        [&launches](const juce::StringArray& arguments)
        {
            launches.push_back(arguments);
            return juce::Result::ok();
        });

    tavir::NotificationWindow window(300);
    window.setSize(620, 485);
    window.setAnchor(546, 16);
    window.addEntry("Update", "A new version.", "https://morvantile.example/account", "update");
    window.addEntry("No link", "Nothing to open.", "#", "status");
    ASSERT_TRUE(input.showOnDesktop(window));
    window.showNotifications(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.getAlpha() == 1.0f; }, 3000));

    auto* viewport = dynamic_cast<juce::Viewport*>(window.getChildComponent(0));
    ASSERT_NE(viewport, nullptr);
    auto* list = viewport->getViewedComponent();
    auto* first = dynamic_cast<tavir::NotificationList::NotificationEntry*>(list->getChildComponent(0));
    auto* second = dynamic_cast<tavir::NotificationList::NotificationEntry*>(list->getChildComponent(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    input.moveTo(*first, {150, 30});
    EXPECT_TRUE(pumpMessagesUntil([&] { return first->hovered; }, 3000));
    input.moveTo(*second, {150, 30});
    EXPECT_TRUE(pumpMessagesUntil([&] { return second->hovered && !first->hovered; }, 3000));

    // A click on an entry opens its link (if any) and leaves the panel open.
    clickAt(*second, {150, 30});
    clickAt(*first, {150, 30});
    ASSERT_TRUE(pumpMessagesUntil([&] { return launches.size() == 1; }, 3000));
    EXPECT_EQ(launches[0], juce::StringArray({"xdg-open", "https://morvantile.example/account"}));
    EXPECT_TRUE(window.isVisible());

    // The dark sheet around the panel closes it.
    clickAt(window, {40, 300});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !window.isVisible(); }, 3000));
}
} // namespace
