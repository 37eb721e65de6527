/*
 * Exercises tavir::TavirButton inside a 300 x 200 panel that uses the custom look-and-feel. The
 * tests cover how it sizes itself from its images and image scale, how it mirrors a bound
 * parameter, how the wheel toggles it, its lock menu and what each menu result does, and how the
 * embedded artwork paints in both states. The fixture owns one button that the tests bind to the
 * host's bypass parameter, with a click counter and an action recorder attached as listeners.
 * Tests that need other setups make fresh buttons on the same panel. Menu results go straight to
 * the static handleMenuResult, and the expected action messages are awaited before they are
 * compared.
 */
#include "ComponentSnapshot.h"
#include "ControlTestSupport.h"
#include "EmbeddedResources.h"
#include "MouseEvents.h"
#include "ParameterHost.h"
#include "TavirButton.h"
#include "TavirLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using framework_ui_test::ClickCounter;
using framework_ui_test::describeMenu;
using framework_ui_test::kDownColour;
using framework_ui_test::kNormalColour;
using framework_ui_test::ParameterHost;
using framework_ui_test::solidImage;
using plaudix::test::ActionRecorder;

// Members are destroyed in reverse order, so the recorder, counter and button go before the panel,
// and the look-and-feel goes last.
class TavirButtonTest : public testing::Test
{
protected:
    // The button is placed on the panel before any setup, so setup can find a parent for the
    // padlock. Both listeners are registered here once, for every test.
    TavirButtonTest()
    {
        panel.setLookAndFeel(&lookAndFeel);
        panel.setSize(300, 200);
        panel.addAndMakeVisible(button);
        button.addListeners(&clicks, &messages);
    }

    // Closes any menu a test left open and pumps pending messages before teardown. It then
    // detaches the look-and-feel from the panel while both still exist.
    ~TavirButtonTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        plaudix::test::pumpMessagesFor(10);
        panel.setLookAndFeel(nullptr);
    }

    // Binds the fixture button to bypass at (10, 20), with square normal and down images of
    // imageSize pixels in the two test colours.
    void setupBound(int imageSize = 40)
    {
        button.setupWithParameter(host.bypass, solidImage(imageSize, imageSize, kNormalColour),
                                  solidImage(imageSize, imageSize, kDownColour), 10, 20);
    }

    // Reads only the centre pixel of a snapshot, so the check shows which of the two images was
    // drawn and ignores edges and corners.
    juce::Colour paintedColour()
    {
        const auto image = plaudix::test::snapshotOf(button);
        return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
    }

    // Declared first so it outlives the panel; the destructor has already cleared the panel's
    // pointer to it.
    tavir::TavirLookAndFeel lookAndFeel;
    ParameterHost host;
    juce::Component panel;
    tavir::TavirButton button;
    ClickCounter clicks;
    ActionRecorder messages;
};

// Bounds are the image size divided by the image scale, placed at the given top-left, and
// halveBounds halves them again. The padlock stays 13 x 13 and 2 pixels in from the button's
// corner in every halved or bound row.
TEST_F(TavirButtonTest, ImagesSizeThePlaceAndTheLockIcon)
{
    enum class Setup
    {
        action,
        actionHalved,
        bound,
        boundHalved
    };
    struct Case
    {
        Setup setup;
        int imageScale, imageWidth, imageHeight;
        juce::Rectangle<int> bounds;
    };
    // Worked rows: a 41 x 41 image at scale 2 gives 20 x 20, so the odd pixel is dropped. A 40 x
    // 30 image at scale 3 gives 13 x 10. A 62 x 50 image, bound and halved, gives 31 x 25.
    const Case cases[] = {
        {Setup::action, 1, 141, 179, {10, 20, 141, 179}},
        {Setup::actionHalved, 1, 40, 41, {10, 20, 20, 20}},
        {Setup::bound, 1, 141, 179, {10, 20, 141, 179}},
        {Setup::bound, 2, 41, 41, {10, 20, 20, 20}},
        {Setup::bound, 3, 40, 30, {10, 20, 13, 10}},
        {Setup::bound, 7, 40, 30, {10, 20, 40, 30}}, // an unusable scale counts as 1
        {Setup::boundHalved, 1, 62, 50, {10, 20, 31, 25}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(static_cast<int>(c.setup)) + " scale " + juce::String(c.imageScale));
        // A fresh button per row, so an image scale or setup from an earlier row cannot carry
        // over. It joins the panel before setup so its padlock can go on the panel.
        tavir::TavirButton fresh;
        panel.addAndMakeVisible(fresh);
        // The scale is set before setup, so setup itself must apply it when sizing the button.
        fresh.setImageScale(c.imageScale);
        const auto normal = solidImage(c.imageWidth, c.imageHeight, kNormalColour);
        const auto down = solidImage(c.imageWidth, c.imageHeight, kDownColour);

        if (c.setup == Setup::action || c.setup == Setup::actionHalved)
            fresh.setup(normal, down, 10, 20, nullptr);
        else
            fresh.setupWithParameter(host.bypass, normal, down, 10, 20);
        // halveBounds runs after setup and must leave the padlock at (12, 22), 2 pixels inside the
        // button's corner at (10, 20).
        if (c.setup == Setup::actionHalved || c.setup == Setup::boundHalved)
            fresh.halveBounds();

        EXPECT_EQ(fresh.getBounds(), c.bounds);
        // Only the plain action setup is exempt from the padlock checks. A halved action setup
        // with no parameter is still expected to put its padlock on the panel.
        if (c.setup != Setup::action)
        {
            EXPECT_EQ(fresh.getPadlock().getParentComponent(), &panel);
            EXPECT_EQ(fresh.getPadlock().getBounds(), juce::Rectangle<int>(12, 22, 13, 13));
        }
    }

    // Without a parent the icon sits on the button itself.
    tavir::TavirButton loose;
    // The 2-pixel inset is then measured from the button's own origin, so the icon is at (2, 2)
    // whatever the (5, 5) position is.
    loose.setupWithParameter(host.bypass, solidImage(40, 40, kNormalColour), solidImage(40, 40, kDownColour),
                             5, 5);
    EXPECT_EQ(loose.getPadlock().getParentComponent(), &loose);
    EXPECT_EQ(loose.getPadlock().getBounds(), juce::Rectangle<int>(2, 2, 13, 13));
}

// Binding takes the parameter's name as the title, turns on click-toggling and allows locking.
// updateFromParameter turns the button on only when the value is strictly above 0.5: the 0.5 row
// stays off and the 0.5001 row turns on. The painted centre follows the state, showing the down
// image when on.
TEST_F(TavirButtonTest, ShowsTheDownImageWhileTheParameterIsAboveHalf)
{
    setupBound();
    EXPECT_TRUE(button.canLock());
    EXPECT_EQ(button.getTitle(), "Bypass");
    EXPECT_TRUE(button.getClickingTogglesState());

    struct Case
    {
        float parameterValue;
        bool on;
    };
    const Case cases[] = {{1.0f, true}, {0.5f, false}, {0.5001f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameterValue);
        // The value is set on the parameter and then pulled explicitly, so the check does not rely
        // on any parameter listener updating the button.
        host.bypass->setValueNotifyingHost(c.parameterValue);
        button.updateFromParameter();
        EXPECT_EQ(button.getToggleState(), c.on);
        EXPECT_TRUE(plaudix::test::coloursNear(paintedColour(), c.on ? kDownColour : kNormalColour, 2));
    }
    EXPECT_EQ(clicks.clicks, 0) << "pulling the parameter in is no click";

    // Unbound: no locks, no title, nothing to pull.
    tavir::TavirButton unbound;
    unbound.setupWithParameter(nullptr, solidImage(40, 40, kNormalColour), solidImage(40, 40, kDownColour), 0,
                               0);
    // Set without notification, so the check afterwards sees only what updateFromParameter does to
    // a button with a null parameter.
    unbound.setToggleState(true, juce::dontSendNotification);
    unbound.updateFromParameter();
    EXPECT_TRUE(unbound.getToggleState());
    EXPECT_FALSE(unbound.canLock());
    EXPECT_TRUE(unbound.getTitle().isEmpty());
}

// A positive deltaY or a negative deltaX turns the button on. A negative deltaY or a positive
// deltaX turns it off. A change counts as one click, and a move toward the state the button
// already has changes nothing and counts none.
TEST_F(TavirButtonTest, WheelTurnsOnUpOrLeftAndOffDownOrRight)
{
    struct Case
    {
        bool onBefore;
        float deltaY, deltaX;
        bool onAfter;
        int clicks;
    };
    // Deltas of 0.01 or less in size change nothing, while 0.02 does. When the axes disagree, the
    // up-or-left reading wins: (0.02, 0.5) turns an off button on, and (-0.02, -0.5) leaves an on
    // button on.
    const Case cases[] = {
        {false, 0.01f, 0.0f, false, 0},   {false, 0.02f, 0.5f, true, 1},  {false, 0.0f, -0.02f, true, 1},
        {true, -0.02f, 0.0f, false, 1},   {true, 0.0f, 0.02f, false, 1},  {true, 0.5f, 0.0f, true, 0},
        {true, -0.005f, 0.005f, true, 0}, {true, -0.02f, -0.5f, true, 0},
    };

    setupBound();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.deltaY) + ", " + juce::String(c.deltaX));
        // The state is set without notification and the counter is reset, so each row's click
        // count comes only from the wheel call.
        button.setToggleState(c.onBefore, juce::dontSendNotification);
        clicks.clicks = 0;

        juce::MouseWheelDetails wheel{};
        wheel.deltaX = c.deltaX;
        wheel.deltaY = c.deltaY;
        // The wheel handler reads nothing but the wheel, so a direct call shows what it does.
        button.mouseWheelMove(plaudix::test::leftPressAt(button, {5, 5}), wheel);

        EXPECT_EQ(button.getToggleState(), c.onAfter);
        EXPECT_EQ(clicks.clicks, c.clicks);
    }
}

// Only a bound button gets a menu: Lock or Unlock depending on the current state, a separator,
// then Lock All and Unlock All, with IDs 1 to 4 that handleMenuResult reads. Results 1 and 2 set
// the lock and the icon and send LockParameterUpdate. Results 3 and 4 only send their message.
// Result 0, a dismissed menu, does nothing.
TEST_F(TavirButtonTest, LockMenuAndItsResults)
{
    struct Case
    {
        bool bound, locked;
        const char* menu;
    };
    const Case menus[] = {
        {true, false, "1 Lock (icon) | --- | 3 Lock All | 4 Unlock All"},
        {true, true, "2 Unlock (icon) | --- | 3 Lock All | 4 Unlock All"},
        {false, false, ""},
    };
    for (const auto& c : menus)
    {
        SCOPED_TRACE(c.menu);
        tavir::TavirButton fresh;
        panel.addAndMakeVisible(fresh);
        // An unbound fresh button is expected to build an empty menu.
        fresh.setupWithParameter(c.bound ? host.bypass : nullptr, solidImage(40, 40, kNormalColour),
                                 solidImage(40, 40, kDownColour), 0, 0);
        fresh.setLocked(c.locked);
        fresh.showPopupMenu();
        EXPECT_EQ(describeMenu(fresh.getMenu()), c.menu);
        // Each menu is closed and pending messages are pumped before the next row, so only one
        // menu is ever open.
        juce::PopupMenu::dismissAllActiveMenus();
        plaudix::test::pumpMessagesFor(10);
    }

    struct Result
    {
        int result;
        bool lockedBefore, locked, iconShown;
        const char* message;
    };
    // lockedBefore is the opposite of the outcome for results 1 and 2, so a change is visible. For
    // 3 and 4 it equals the outcome, which shows those results leave the flag alone.
    const Result results[] = {
        {1, false, true, true, "LockParameterUpdate"},
        {2, true, false, false, "LockParameterUpdate"},
        {3, false, false, false, "LockParameterAll"},
        {4, true, true, true, "unLockParameterAll"},
        {0, false, false, false, nullptr},
    };

    // 2x images: the icon stays 13 x 13, 2 pixels inside the corner.
    button.setupWithParameter(host.bypass, solidImage(40, 40, kNormalColour), solidImage(40, 40, kDownColour),
                              10, 20);
    button.halveBounds();
    for (const auto& c : results)
    {
        SCOPED_TRACE(c.result);
        // The lock is set first and the recorder cleared afterwards, so only messages caused by
        // handleMenuResult are compared.
        button.setLocked(c.lockedBefore);
        messages.messages.clear();

        tavir::TavirButton::handleMenuResult(c.result, &button);
        // Waits until one message has arrived, or confirms none has, before the flags and messages
        // are checked.
        framework_ui_test::waitForActionMessages(messages, c.message != nullptr ? 1 : 0);

        EXPECT_EQ(button.isLocked(), c.locked);
        EXPECT_EQ(button.isPadlockShown(), c.iconShown);
        // Showing or hiding the padlock must not move it from its place beside the halved button.
        EXPECT_EQ(button.getPadlock().getBounds(), juce::Rectangle<int>(12, 22, 13, 13));
        EXPECT_EQ(messages.messages, framework_ui_test::messagesOrNone(c.message));
    }

    framework_ui_test::expectLockIconFollowsVisibility(button);
}

// Builds a sheet of six halved buttons from three embedded off/on image pairs, each shown off then
// on, laid out left to right with 10-pixel gaps. Each button must differ between its states in
// more pixels than its width, at a tolerance of 16 per channel. The sheet is saved at 2x.
TEST_F(TavirButtonTest, ArtworkInBothStates)
{
    framework_ui_test::Backdrop sheet;
    sheet.setSize(340, 110);
    sheet.setLookAndFeel(&lookAndFeel);
    struct Pair
    {
        juce::Image off, on;
        bool halve;
    };
    const Pair pairs[] = {
        {framework_ui_test::loadImageResource(EmbeddedResources::button_off_png,
                                              EmbeddedResources::button_off_pngSize),
         framework_ui_test::loadImageResource(EmbeddedResources::button_on_png,
                                              EmbeddedResources::button_on_pngSize),
         true},
        {framework_ui_test::loadImageResource(EmbeddedResources::bypass_off_2x_png,
                                              EmbeddedResources::bypass_off_2x_pngSize),
         framework_ui_test::loadImageResource(EmbeddedResources::bypass_on_2x_png,
                                              EmbeddedResources::bypass_on_2x_pngSize),
         true},
        {framework_ui_test::loadImageResource(EmbeddedResources::random_off_2x_png,
                                              EmbeddedResources::random_off_2x_pngSize),
         framework_ui_test::loadImageResource(EmbeddedResources::random_on_2x_png,
                                              EmbeddedResources::random_on_2x_pngSize),
         true},
    };

    // The OwnedArray keeps every button alive until the sheet has been saved, then deletes them
    // before the sheet itself is destroyed.
    juce::OwnedArray<tavir::TavirButton> buttons;
    int x = 10;
    for (const auto& pair : pairs)
        for (const bool on : {false, true})
        {
            auto* b = buttons.add(new tavir::TavirButton());
            sheet.addAndMakeVisible(b);
            b->setupWithParameter(host.bypass, pair.off, pair.on, x, 10);
            b->halveBounds();
            b->setToggleState(on, juce::dontSendNotification);
            // x advances by the halved width plus the 10-pixel gap, so the next button sits just
            // to the right.
            x += b->getWidth() + 10;

            const auto image = plaudix::test::snapshotOf(*b);
            // The button is toggled, snapped and toggled back, so it keeps the state it was placed
            // in for the saved sheet.
            b->setToggleState(!on, juce::dontSendNotification);
            EXPECT_GT(plaudix::test::countDifferingPixels(image, plaudix::test::snapshotOf(*b),
                                                          image.getBounds(), 16),
                      image.getWidth())
                << "the two states look alike";
            b->setToggleState(on, juce::dontSendNotification);
        }

    // The last one locked, as the lock menu leaves it.
    tavir::TavirButton::handleMenuResult(1, buttons.getLast());
    plaudix::test::saveArtefact(plaudix::test::snapshotOf(sheet, 2.0f), "button-states");
    // Detached before the local sheet is destroyed, while the fixture's look-and-feel still
    // exists.
    sheet.setLookAndFeel(nullptr);
}
} // namespace
