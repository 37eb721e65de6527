/*
 * Drives three framework buttons with real X input through the XTest extension: a toggle bound to
 * a parameter, a momentary action button and a toggle bound to nothing. SetUp adds the three
 * buttons to a focused window, connects one click counter and one action-message recorder to all
 * of them, gives them images and positions, and then shows the window. Every test needs a display
 * that offers the test extension. The tests check which presses open the lock menu and which
 * toggle or trigger, how long the action button stays lit, that choosing from the lock menu locks
 * the bound button, and that a tap gives exactly one result however its events arrive.
 */
#include "ComponentSnapshot.h"
#include "EmbeddedResources.h"
#include "InputTestSupport.h"
#include "ParameterHost.h"
#include "TavirButton.h"
#include "WindowManagerGrab.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
using framework_ui_test::ClickCounter;
using framework_ui_test::expectClosesAfter;
using framework_ui_test::FocusedWindow;
using framework_ui_test::kDownColour;
using framework_ui_test::kNormalColour;
using framework_ui_test::ParameterHost;
using framework_ui_test::solidImage;
using plaudix::test::pumpMessagesFor;
using plaudix::test::pumpMessagesUntil;
using plaudix::test::XTestInput;

// The window's three kinds of button: a toggle bound to a parameter, a momentary action button
// and a toggle bound to nothing, each with 2x images, in the lower right of the window so that
// their menus open away from the pointer.
class ButtonInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without such a display, SetUp fails fatally and the test body does not run.
        ASSERT_TRUE(input.isAvailable()) << "no X display with the test extension";
        for (auto* b : {&bound, &action, &unbound})
        {
            window.addAndMakeVisible(*b);
            // All three buttons share one counter and one recorder, so each case sets
            // clicks.clicks back to 0 before acting.
            b->addListeners(&clicks, &messages);
        }
        const auto normal = solidImage(60, 60, kNormalColour);
        const auto down = solidImage(60, 60, kDownColour);
        // The bound button gets the embedded bypass images. The other two get plain 60 x 60
        // squares whose two colours paintedColour can tell apart.
        bound.setupWithParameter(
            host.bypass,
            framework_ui_test::loadImageResource(EmbeddedResources::bypass_off_2x_png,
                                                 EmbeddedResources::bypass_off_2x_pngSize),
            framework_ui_test::loadImageResource(EmbeddedResources::bypass_on_2x_png,
                                                 EmbeddedResources::bypass_on_2x_pngSize),
            170, 120);
        bound.halveBounds();
        action.setup(normal, down, 210, 120, nullptr);
        action.halveBounds();
        // A null parameter gives the third kind of button, a toggle tied to nothing.
        unbound.setupWithParameter(nullptr, normal, down, 250, 120);
        unbound.halveBounds();
        ASSERT_TRUE(window.show(input));
    }

    juce::Colour paintedColour(tavir::TavirButton& button)
    {
        // Samples the button's own snapshot at (15, 15), the same point the tests click, to tell
        // the normal image from the down image.
        return plaudix::test::snapshotOf(button).getPixelAt(15, 15);
    }

    ParameterHost host;
    FocusedWindow window{300, 200};
    tavir::TavirButton bound, action, unbound;
    ClickCounter clicks;
    plaudix::test::ActionRecorder messages;
    XTestInput input;
};

TEST_F(ButtonInputTest, PressesRouteByButtonModifierAndHand)
{
    struct Case
    {
        const char* what;
        tavir::TavirButton* button;
        bool leftHanded;
        XTestInput::Button mouseButton;
        int mods;
        bool menu;
        int clicks;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // When left-handed, the bound button swaps its buttons: the left button opens the menu and the
    // right button toggles. A ctrl-click with the left button opens a menu only on the bound
    // button. The action and unbound buttons ignore the right button.
    const Case cases[] = {
        {"bound: left click toggles", &bound, false, XTestInput::left, 0, false, 1},
        {"bound: right click opens the menu", &bound, false, XTestInput::right, 0, true, 0},
        {"bound: ctrl-click opens the menu", &bound, false, XTestInput::left, ctrl, true, 0},
        {"bound, left-handed: left click opens the menu", &bound, true, XTestInput::left, 0, true, 0},
        {"bound, left-handed: right click toggles", &bound, true, XTestInput::right, 0, false, 1},
        {"action: left click triggers", &action, false, XTestInput::left, 0, false, 1},
        {"action: ctrl-click does nothing", &action, false, XTestInput::left, ctrl, false, 0},
        {"action: right click does nothing", &action, false, XTestInput::right, 0, false, 0},
        {"unbound: right click does nothing", &unbound, false, XTestInput::right, 0, false, 0},
        {"unbound: left click toggles", &unbound, false, XTestInput::left, 0, false, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& button = *c.button;
        // Each case sets handedness explicitly, because a left-handed setting from an earlier case
        // would otherwise carry over.
        button.setLeftHanded(c.leftHanded);
        const bool wasOn = button.getToggleState();
        clicks.clicks = 0;

        input.click(button, {15, 15}, c.mouseButton, juce::ModifierKeys(c.mods));
        // Pumping for 20 ms lets the press, the release and any menu opening be handled before
        // anything is counted.
        pumpMessagesFor(20);

        EXPECT_EQ(window.openMenus().size(), c.menu ? 1 : 0);
        EXPECT_EQ(clicks.clicks, c.clicks);
        // The action button is left out of this check because it is momentary: its toggle state
        // only shows whether it is lit.
        if (&button != &action)
        {
            EXPECT_EQ(button.getToggleState(), c.clicks > 0 ? !wasOn : wasOn);
        }

        juce::PopupMenu::dismissAllActiveMenus();
        // Before the next case, the test waits up to 2000 ms for menus to close and for the action
        // button's light to go out, so neither carries into the next case's counts.
        pumpMessagesUntil([this] { return !action.getToggleState() && window.openMenus().isEmpty(); }, 2000);
    }
    // No routing case sends an action message. Only choosing a lock menu item does, as the lock
    // test shows.
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ButtonInputTest, ActionButtonShowsItsDownImageUntilShortlyAfterTheRelease)
{
    EXPECT_TRUE(plaudix::test::coloursNear(paintedColour(action), kNormalColour, 2));

    input.moveTo(action, {15, 15});
    input.pressButton(XTestInput::left);
    EXPECT_EQ(clicks.clicks, 1) << "an action triggers on the press";
    EXPECT_TRUE(action.getToggleState());
    EXPECT_TRUE(plaudix::test::coloursNear(paintedColour(action), kDownColour, 2));
    // Held longer than the light outlasts a release: it must not go out while held.
    pumpMessagesFor(200);
    EXPECT_TRUE(action.getToggleState()) << "lit while held";

    input.releaseButton(XTestInput::left);
    expectClosesAfter(action, 80, [this] { return !action.getToggleState(); });
    EXPECT_TRUE(plaudix::test::coloursNear(paintedColour(action), kNormalColour, 2));
    EXPECT_EQ(clicks.clicks, 1) << "nothing more on the release";

    // The wheel turns a bound button on and off through its listener, once per change.
    clicks.clicks = 0;
    input.wheel(bound, {15, 15}, 1);
    EXPECT_TRUE(bound.getToggleState());
    input.wheel(bound, {15, 15}, 1);
    // Turning the wheel up on a button that is already on changes nothing. So only two changes
    // reach the listener: the first turn up and the turn down.
    input.wheel(bound, {15, 15}, -1);
    EXPECT_FALSE(bound.getToggleState());
    EXPECT_EQ(clicks.clicks, 2);
}

TEST_F(ButtonInputTest, LockMenuLocksABoundButtonDrawnAtTwiceItsSize)
{
    // This 16 x 16 area at the button's top-left covers the spot where the padlock (172, 122, 13 x
    // 13) must appear.
    const juce::Rectangle<int> corner(170, 120, 16, 16);
    const auto unlockedCorner = plaudix::test::snapshotOf(window, corner);
    input.click(bound, {15, 15}, XTestInput::right);
    ASSERT_EQ(window.openMenus().size(), 1) << "the menu opens inside the window";
    // Down highlights the first menu item and Return chooses it. That item is the one that locks
    // the parameter.
    input.tapKey(XK_Down);
    pumpMessagesFor(50);
    // The saved area is the menu and the button together, with a 10-pixel margin, drawn at 2x.
    const auto shown = window.openMenus().getFirst()->getBounds().getUnion(bound.getBounds()).expanded(10);
    plaudix::test::saveArtefact(plaudix::test::snapshotOf(window, shown, 2.0f), "button-lock-menu");
    input.tapKey(XK_Return);
    ASSERT_TRUE(pumpMessagesUntil([this] { return window.openMenus().isEmpty(); }, 3000));

    // The lock arrives as an action message, and waiting for it lets the lock state be read
    // reliably.
    framework_ui_test::waitForActionMessages(messages, 1);
    EXPECT_TRUE(bound.isLocked());
    EXPECT_TRUE(bound.isPadlockShown());
    EXPECT_EQ(bound.getPadlock().getBounds(), juce::Rectangle<int>(172, 122, 13, 13));
    EXPECT_EQ(messages.messages, juce::StringArray("LockParameterUpdate"));
    // The icon is drawn over the button.
    const auto lockedCorner = plaudix::test::snapshotOf(window, corner);
    // More than 40 of the corner's 256 pixels must differ, with 30 passed as the tolerance.
    EXPECT_GT(plaudix::test::countDifferingPixels(unlockedCorner, lockedCorner, lockedCorner.getBounds(), 30),
              40);
}

// A tap (move, press and release at once) is one click, one toggle or one menu however its events
// reach JUCE: straight from the server, or held by a window manager that focuses on click and
// passed on while JUCE handles the move.
TEST_F(ButtonInputTest, ATapIsOneClickOrOneMenuHoweverItsEventsArrive)
{
    struct Case
    {
        const char* what;
        tavir::TavirButton* button;
        XTestInput::Button mouseButton;
        int mods;
        bool menu;
    };
    const Case cases[] = {
        {"action: a tap triggers once", &action, XTestInput::left, 0, false},
        {"bound: a tap toggles once", &bound, XTestInput::left, 0, false},
        {"bound: a right tap opens one menu", &bound, XTestInput::right, 0, true},
        {"bound: a ctrl-tap opens one menu", &bound, XTestInput::left, juce::ModifierKeys::ctrlModifier,
         true},
    };

    // Every way of delivering a tap's events is tried with all four cases.
    for (const auto arrival : plaudix::test::tapArrivals)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + ", " + plaudix::test::describe(arrival));
            auto& button = *c.button;
            const bool wasOn = button.getToggleState();
            clicks.clicks = 0;

            // Each tap comes from a rest on the window beside the buttons.
            input.moveTo(window, {20, 20});
            plaudix::test::tap(input, arrival, button, {15, 15}, c.mouseButton, juce::ModifierKeys(c.mods));
            pumpMessagesFor(30);

            EXPECT_EQ(window.openMenus().size(), c.menu ? 1 : 0);
            // A tap counts as exactly one click unless it opens a menu, in which case it counts as
            // none.
            EXPECT_EQ(clicks.clicks, c.menu ? 0 : 1);
            if (&button == &bound)
            {
                EXPECT_EQ(bound.getToggleState(), c.menu ? wasOn : !wasOn);
            }

            juce::PopupMenu::dismissAllActiveMenus();
            pumpMessagesUntil([this] { return !action.getToggleState() && window.openMenus().isEmpty(); },
                              2000);
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}
} // namespace
