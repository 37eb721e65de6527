#include "ComponentSnapshot.h"
#include "EmbeddedResources.h"
#include "InputTestSupport.h"
#include "MenuWindows.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using framework_ui_test::FocusedWindow;
using plaudix::test::menuItemIn;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;
using plaudix::test::XTestInput;

std::unique_ptr<juce::Drawable> icon(const char* svg, int size)
{
    auto drawable = juce::Drawable::createFromImageData(svg, static_cast<size_t>(size));
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, juce::Colour(tavir::TavirLookAndFeel::darkTextGrey));
    return drawable;
}

// A menu with every kind of entry the options menu uses, shown as the window's controls show
// theirs, then walked with the keys into its sub-menu.
TEST(PopupMenuInputTest, MenusOpenInsideTheWindowAndTheKeysReachASubMenuPastWhatCannotBeChosen)
{
    XTestInput input;
    ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
    FocusedWindow window(440, 340);
    juce::Component target;
    window.addAndMakeVisible(target);
    target.setBounds(20, 20, 60, 30);
    ASSERT_TRUE(window.show(input));

    juce::PopupMenu sizes;
    sizes.addItem(10, juce::translate("100%"), true, true);
    sizes.addItem(11, juce::translate("150%"));
    sizes.addItem(12, juce::translate("200%"));

    juce::PopupMenu menu;
    menu.setLookAndFeel(&window.lookAndFeel);
    menu.addSectionHeader("Velocity");
    menu.addItem(1, "Linear", true, true);
    menu.addItem(2, "Soft");
    menu.addItem(3, "Hard", false, false);
    menu.addSeparator();
    menu.addItem(4, "Export WAV", true, false,
                 icon(EmbeddedResources::download_svg, EmbeddedResources::download_svgSize));
    juce::PopupMenu::Item copy("Copy preset");
    copy.itemID = 5;
    copy.shortcutKeyDescription = "Ctrl+C";
    menu.addItem(copy);
    menu.addSubMenu("Window size", sizes);
    menu.addSeparator();
    menu.addItem(6, "Settings", true, false,
                 icon(EmbeddedResources::settings_svg, EmbeddedResources::settings_svgSize));

    int chosen = -1;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withStandardItemHeight(24),
                       [&chosen](int result) { chosen = result; });

    // The menu is a child of the target's parent, the window, with items 24 high and separators a
    // tenth of that.
    const auto menus = window.openMenus();
    ASSERT_EQ(menus.size(), 1);
    const auto* items = menus.getFirst();
    ASSERT_EQ(items->getNumChildComponents(), 10);
    const auto* linear = menuItemIn(*items, "Linear");
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->getHeight(), 24);
    // The separator stands right after "Hard".
    const auto* separator =
        items->getChildComponent(items->getIndexOfChildComponent(menuItemIn(*items, "Hard")) + 1);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getHeight(), 2);

    // Down skips the header, the disabled item and the separator: Linear, Soft, Export, Copy,
    // Window size; right opens the sub-menu on its first item.
    input.moveTo(window, {430, 330});
    for (int i = 0; i < 5; ++i)
        input.tapKey(XK_Down);
    input.tapKey(XK_Right);
    ASSERT_TRUE(pumpMessagesUntil([&window] { return window.openMenus().size() == 2; }, 3000));
    pumpMessagesFor(50);

    const auto picture = plaudix::test::snapshotOf(window);
    plaudix::test::saveArtefact(plaudix::test::snapshotOf(window, 2.0f), "popup-menu");

    // The highlighted item of the sub-menu sits on the darker panel grey.
    const auto* subMenu = window.openMenus()[1];
    const auto* hundred = menuItemIn(*subMenu, "100%");
    ASSERT_NE(hundred, nullptr);
    const auto first = hundred->getBounds() + subMenu->getPosition();
    EXPECT_EQ(picture.getPixelAt(first.getX() + 8, first.getY() + 5), juce::Colour(0xFFC6C6C6));
    // The menu's own panel is the light grey.
    const auto panel = menus.getFirst()->getBounds();
    EXPECT_EQ(picture.getPixelAt(panel.getX() + 3, panel.getCentreY()), juce::Colour(0xFFD2D2D2));
    // Menus ask for a see-through window, so that on a desktop that composites windows their
    // rounded corners show the window behind them. This display composites nothing, so JUCE makes
    // every menu opaque here and no picture can tell.
    EXPECT_EQ(window.lookAndFeel.findColour(juce::PopupMenu::backgroundColourId).getAlpha(), 0);

    input.tapKey(XK_Return);
    EXPECT_TRUE(pumpMessagesUntil([&chosen] { return chosen != -1; }, 3000));
    EXPECT_EQ(chosen, 10);
    EXPECT_TRUE(window.openMenus().isEmpty());
}
} // namespace
