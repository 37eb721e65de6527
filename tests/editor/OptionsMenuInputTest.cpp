// The options menu and the panels it and the bell open, as a user sees them on a real X window:
// screenshots at 1x and 2x for eyes, and the checks that a user's pointer can reach them.
#include "ComponentSnapshot.h"
#include "ReferenceImages.h"
#include "EditorFixture.h"
#include "MessagePump.h"
#include "PlaudixEditor.h"
#include "ProcessorFixture.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

namespace
{
using namespace plaudix::test;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;

// The editor shown at the scale of the case.
class OptionsMenuInputTest : public plaudix::test::OnScreenEditorTest<::testing::TestWithParam<double>>
{
protected:
    void SetUp() override
    {
        OnScreenEditorTest::SetUp();
        if (!HasFatalFailure())
            show(GetParam(), false); // the pictures do not depend on the save every opening ends in
    }

    void screenshot(const juce::String& name)
    {
        EXPECT_TRUE(waitUntilWindowAtRest()) << name;
        EXPECT_TRUE(plaudix::test::matchesReference(plaudix::test::snapshotOf(*editor),
                                                    name + (GetParam() == 1.0 ? "-1x" : "-2x")));
    }
};

TEST_P(OptionsMenuInputTest, OptionsMenuOpensWithItsSettingsSubMenu)
{
    auto& w = *editor->window;
    processor->setVelocity(true);
    input.click(buttonOf(w, "Options"), buttonOf(w, "Options").getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 1; }, 5000));
    auto* mainMenu = menuWindows()[0];
    EXPECT_GE(mainMenu->getY(), buttonOf(w, "Options").getY()) << "opens at the options button";

    // Hovering "Settings" opens its sub-menu beside the menu.
    auto* settingsEntry = menuItemIn(*mainMenu, "Settings");
    ASSERT_NE(settingsEntry, nullptr);
    input.moveTo(*settingsEntry, settingsEntry->getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([this] { return menuWindows().size() == 2; }, 5000));
    screenshot("options-menu-settings");

    const auto sub = menuWindows()[1]->getBoundsInParent();
    EXPECT_TRUE(w.getLocalBounds().contains(sub)) << "the sub-menu stays inside the window";
}

TEST_P(OptionsMenuInputTest, AboutWindowOverTheEditorClosesOnAClick)
{
    auto& w = *editor->window;
    partOf<AboutWindow>(w).showWindow(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<AboutWindow>(w).getAlpha() >= 1.0f; }, 3000));
    screenshot("about-window");

    input.click(partOf<AboutWindow>(w), {40, 40});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<AboutWindow>(w).isVisible(); }, 3000));
}

TEST_P(OptionsMenuInputTest, NotificationWindowHangsBelowTheBell)
{
    auto& w = *editor->window;
    input.click(buttonOf(w, "Notifications"), buttonOf(w, "Notifications").getLocalBounds().getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));
    screenshot("notification-window");
    EXPECT_EQ(partOf<tavir::TavirTopNotificationAmount>(w).getCount(), 0);

    input.click(partOf<tavir::NotificationWindow>(w), {40, 300});
    EXPECT_TRUE(pumpMessagesUntil([&] { return !partOf<tavir::NotificationWindow>(w).isVisible(); }, 3000));
}

INSTANTIATE_TEST_SUITE_P(Scales, OptionsMenuInputTest, ::testing::Values(1.0, 2.0),
                         [](const ::testing::TestParamInfo<double>& scale)
                         { return scale.param == 1.0 ? "1x" : "2x"; });
} // namespace
